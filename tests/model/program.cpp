// Drives the registry and the Qt backend the way a user would: through the top-level
// widget (or the child under the pointer), QWidget::close, showMinimized and keys.
#include "tests/model/program.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "platform/toolkit.h"

namespace pel::model {

std::string Action::describe() const {
    const std::string w = window_name(window);
    switch (kind) {
        case Click: {
            std::string s = "click " + w + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (auto c = control_at(window, x, y)) s += " on " + std::string(layout(window).controls[*c].name);
            return s;
        }
        case Close: return "close " + w;
        case Minimise: return "minimise " + w;
        case Restore: return "restore " + w;
        case Press: return std::string("press ") + key_name(key) + " in " + w;
        case Move: return "move " + w + " to (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "?";
}

// The Qt toolkit, with a note of whether the registry asked it to stop the loop.
class Program::RecordingToolkit final : public platform::Toolkit {
public:
    RecordingToolkit() : inner_(platform::make_toolkit()) {}
    int dpi() const override { return inner_->dpi(); }
    std::unique_ptr<platform::Window> create_window(const platform::WindowSpec& spec,
                                                    platform::WindowEvents& events) override {
        return inner_->create_window(spec, events);
    }
    int run() override { return inner_->run(); }
    void quit() override {
        quit_called = true;
        inner_->quit();
    }
    bool quit_called = false;

private:
    std::unique_ptr<platform::Toolkit> inner_;
};

namespace {

bool is_program_window(const QWidget* w, Win* which = nullptr) {
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        if (w->objectName() == QLatin1String(window_name(static_cast<Win>(i)))) {
            if (which) *which = static_cast<Win>(i);
            return true;
        }
    }
    return false;
}

void flush_deletions() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QWidget* widget_of(Win w) {
    QWidget* found = nullptr;
    for (QWidget* tw : QApplication::topLevelWidgets()) {
        Win which;
        if (is_program_window(tw, &which) && which == w && tw->isVisible()) found = tw;
    }
    return found;
}

struct KeyChord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

KeyChord chord(Key k) {
    switch (k) {
        case Key::AltM: return {Qt::Key_M, Qt::AltModifier};
        case Key::Return: return {Qt::Key_Return, Qt::NoModifier};
        case Key::Enter: return {Qt::Key_Enter, Qt::KeypadModifier};
        case Key::Space: return {Qt::Key_Space, Qt::NoModifier};
        case Key::Escape: return {Qt::Key_Escape, Qt::NoModifier};
        case Key::Tab: return {Qt::Key_Tab, Qt::NoModifier};
    }
    return {Qt::Key_unknown, Qt::NoModifier};
}

}  // namespace

int live_program_widgets() {
    flush_deletions();
    int n = 0;
    for (QWidget* tw : QApplication::topLevelWidgets())
        if (is_program_window(tw)) ++n;
    return n;
}

Program::Program() : toolkit_(std::make_unique<RecordingToolkit>()) {
    registry_ = std::make_unique<Registry>(*toolkit_);
    Show(Win::frmMain);
    settle();
}

Program::~Program() {
    registry_.reset();
    toolkit_.reset();
    flush_deletions();
}

void Program::perform(const Action& a) {
    QWidget* top = widget_of(a.window);
    if (!top) return;  // nothing on screen to act on: the comparison that follows says why
    switch (a.kind) {
        case Action::Click: {
            const QPoint at(a.x, a.y);
            QWidget* target = top->childAt(at);
            if (!target) target = top;
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(top, at));
            break;
        }
        case Action::Close: top->close(); break;
        case Action::Minimise: top->showMinimized(); break;
        case Action::Restore: top->showNormal(); break;
        case Action::Move: top->move(a.x, a.y); break;
        case Action::Press: {
            // The user brings the window to the front, then types into it; Qt routes the
            // key from the native window to the focus widget, shortcuts included.
            top->activateWindow();
            if (!QTest::qWaitForWindowActive(top)) return;
            const KeyChord c = chord(a.key);
            QTest::keyClick(top->windowHandle(), c.key, c.modifiers);
            // An access key presses its button the way Qt animates a click: down now,
            // clicked some 100 ms later. The step is over when no button is down; one that
            // stays down shows in the comparison that follows.
            const QPointer<QWidget> window(top);
            (void)QTest::qWaitFor([&] {
                if (!window) return true;
                const auto buttons = window->findChildren<QAbstractButton*>();
                return std::none_of(buttons.begin(), buttons.end(), [](auto* b) { return b->isDown(); });
            }, 2000);
            break;
        }
    }
    settle();
}

void Program::settle() {
    // Under a real window manager (QT_QPA_PLATFORM=xcb) moves and maps come back
    // asynchronously; PELIDROME_MODEL_SETTLE_MS gives them time before each comparison.
    static const int wait_ms = qEnvironmentVariableIntValue("PELIDROME_MODEL_SETTLE_MS");
    if (wait_ms > 0) QTest::qWait(wait_ms);
    QCoreApplication::processEvents();
    registry_->collect();
    flush_deletions();
}

std::array<Seen, kWindowCount> Program::seen() {
    std::array<Seen, kWindowCount> out{};
    for (QWidget* tw : QApplication::topLevelWidgets()) {
        Win which;
        if (!is_program_window(tw, &which)) continue;
        Seen& s = out[static_cast<std::size_t>(which)];
        ++s.count;
        s.visible = s.visible || tw->isVisible();
        // A property rather than the address: a new widget may reuse a freed one's.
        if (!tw->property("model_serial").isValid()) tw->setProperty("model_serial", ++serials_);
        s.serial = tw->property("model_serial").toInt();
        s.x = tw->x();
        s.y = tw->y();
    }
    return out;
}

bool Program::ended() const { return toolkit_->quit_called; }

}  // namespace pel::model
