// The Qt 6 Widgets toolkit: brings up the application object on the program's own
// terms, makes windows (window.cpp) and runs the event loop until the core says stop.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QScreen>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window.h"

namespace pel::platform {
namespace qt {
namespace {

QtMessageHandler g_previous_handler = nullptr;

// Qt ends with abort() when no platform plugin can start, typically because no
// display can be reached. Say so plainly and leave with status 1 instead.
void startup_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Qt's first line says what failed; the rest is advice meant for Qt developers.
        std::fprintf(stderr, "pelidrome: cannot open any window: %s\n", qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_previous_handler)
        g_previous_handler(type, context, message);
}

// In a Wayland session Qt would take Wayland, where no client may put a hidden window
// back where it was, raise and activate a window of its own accord, or choose its
// title-bar icon and buttons; the atlas's window rules need all four. So where an X
// server is named (XWayland, in such a session) the atlas takes X, and Wayland only
// if X can't be reached. A platform that the user chose still wins.
bool prefer_x()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

class QtToolkit final : public Toolkit {
public:
    QtToolkit()
    {
        if (QApplication::instance())
            return;  // a test harness brought its own
        // The core scales by the dpi itself. Qt's own factor from the screen's dpi stays off;
        // the factors a desktop sets for Qt (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) and a
        // Wayland output's scale still apply, and the windows draw under them in screen pixels.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        g_previous_handler = qInstallMessageHandler(startup_message_handler);
        // The user's arguments are not Qt's business: Qt sees the program name alone,
        // and the platform choice above.
        if (prefer_x())
            argc_ = 3;
        app_ = std::make_unique<QApplication>(argc_, argv_);
        qInstallMessageHandler(g_previous_handler);
        // The core decides when the program ends, hidden windows included.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    ~QtToolkit() override
    {
        // Windows released from inside their own events wait for deferred deletion;
        // whatever the core still holds goes with the application.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (app_) {
            const auto widgets = QApplication::topLevelWidgets();
            for (QWidget* w : widgets) {
                if (qobject_cast<WindowWidget*>(w))
                    delete w;
            }
        }
        app_.reset();
    }

    // Screen pixels to the inch: Qt reports the dpi of its own pixels, and the ratio of
    // screen pixels to its own (above 1 under a desktop's scale factor).
    int dpi() const override { return qRound(logical_dpi() * scale()); }

    std::unique_ptr<Window> create_window(const WindowSpec& spec, WindowEvents& events) override
    {
        return std::make_unique<QtWindow>(new WindowWidget(spec, events, scale()));
    }

    int run() override
    {
        if (quit_requested_) {
            quit_requested_ = false;
            return 0;
        }
        const int status = QApplication::exec();
        quit_requested_ = false;
        return status;
    }

    void quit() override
    {
        // Remembered too, so that a quit that comes before the loop runs still counts.
        quit_requested_ = true;
        QCoreApplication::exit(0);
    }

private:
    static qreal logical_dpi()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->logicalDotsPerInch() : 96.0;
    }
    static qreal scale()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->devicePixelRatio() : 1.0;
    }

    int argc_ = 1;
    char name_[10] = "pelidrome";
    char platform_option_[10] = "-platform";
    char platforms_[12] = "xcb;wayland";  // in order of preference
    char* argv_[4] = {name_, platform_option_, platforms_, nullptr};
    std::unique_ptr<QApplication> app_;
    bool quit_requested_ = false;
};

}  // namespace
}  // namespace qt

std::unique_ptr<Toolkit> make_toolkit()
{
    return std::make_unique<qt::QtToolkit>();
}

}  // namespace pel::platform
