// The program's windows in this process, on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise, each figure beside its toolkit floor:
//   bench_windows open [rounds]      click -> first painted frame of the window it opens,
//                                    against a click that opens an empty window of that size
//   bench_windows memory program     resident size with all nineteen windows open
//   bench_windows memory floor       the same with nineteen empty windows of the same sizes
//   bench_windows leak [rounds]      every window opened and closed `rounds` times; growth
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/registry.h"
#include "app/scene.h"
#include "bench/timing.h"
#include "platform/qt/qt_backend.h"

using namespace pel;

namespace {

// Notes when a top-level window's first paint, and the flush that follows it within
// the same event, is over: the first frame that the window system would show. It
// watches one window by name, or any window but one.
class TimingApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        ++depth_;
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        if (event->type() == QEvent::Paint && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow() &&
            (receiver->objectName() == name_) != except_)
            painted_ = true;
        if (painted_ && depth_ == 0 && painted_at_ == 0) painted_at_ = bench::now_us();
        return result;
    }
    void watch(const QString& name, bool any_but = false) {
        name_ = name;
        except_ = any_but;
        painted_ = false;
        painted_at_ = 0;
    }
    double wait_for_paint() {
        while (painted_at_ == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return painted_at_;
    }

private:
    int depth_ = 0;
    QString name_;
    bool except_ = false;
    bool painted_ = false;
    double painted_at_ = 0;
};

TimingApp* app() { return static_cast<TimingApp*>(QCoreApplication::instance()); }

QWidget* widget_of(Registry& r, Win w) { return platform::qt::qt_widget(r.window(w)); }

void settle(Registry& r) {
    QCoreApplication::processEvents();
    r.collect();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QSize client_size(Win w) {
    const platform::Rect c = client_rect(layout(w), 96);
    return {c.w, c.h};
}

// The floor's window: empty, fixed to a size; the opener makes one on a click.
QWidget* empty_window(const QString& name, QSize size) {
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setFixedSize(size);
    return w;
}

class Opener : public QWidget {
public:
    Opener(QSize own, QSize opens) : opens_(opens) { setFixedSize(own); }
    std::unique_ptr<QWidget> opened;

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        opened.reset(empty_window("floor", opens_));
        opened->show();
    }

private:
    QSize opens_;
};

QPoint centre(const Control& c) { return {(c.left + c.width / 2) / 15, (c.top + c.height / 2) / 15}; }

// Clicks the control (via the button widget where there is one) and returns the time
// the click was sent.
double click(QWidget* window, QPoint at) {
    QWidget* target = window->childAt(at);
    if (!target) target = window;
    const QPoint local = target->mapFrom(window, at);
    const double t0 = bench::now_us();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    return t0;
}

int open_bench(int rounds) {
    auto toolkit = platform::make_toolkit();
    std::printf("%-10s %-9s %10s %10s %7s\n", "window", "from", "program us", "floor us", "ratio");
    double sum_program = 0, sum_floor = 0;
    std::map<std::string, bool> measured;
    for (const Layout& from : layouts()) {
        for (const Control& c : from.controls) {
            if (!c.click) continue;
            std::vector<double> program_us, floor_us;
            std::string opened;
            QSize size;
            for (int r = 0; r < rounds; ++r) {
                {  // a fresh program with only the window that holds the control
                    Registry reg(*toolkit);
                    app()->watch(QString::fromLatin1(window_name(from.name)));
                    reg.show(from.name);
                    app()->wait_for_paint();
                    std::array<State, kWindowCount> before{};
                    for (std::size_t i = 0; i < kWindowCount; ++i) before[i] = reg.state(static_cast<Win>(i));
                    app()->watch(QString::fromLatin1(window_name(from.name)), true);
                    const double t0 = click(widget_of(reg, from.name), centre(c));
                    for (std::size_t i = 0; i < kWindowCount; ++i) {
                        const Win w = static_cast<Win>(i);
                        if (w != from.name && before[i] != State::Visible && reg.state(w) == State::Visible) {
                            opened = window_name(w);
                            size = client_size(w);
                        }
                    }
                    if (opened.empty()) break;  // the control opens nothing new (cmdOK)
                    program_us.push_back(app()->wait_for_paint() - t0);
                    settle(reg);
                }
                {
                    Opener opener(client_size(from.name), size);
                    opener.setObjectName("opener");
                    app()->watch("opener");
                    opener.show();
                    app()->wait_for_paint();
                    app()->watch("opener", true);
                    const double t0 = click(&opener, centre(c));
                    floor_us.push_back(app()->wait_for_paint() - t0);
                }
                QCoreApplication::processEvents();
            }
            if (opened.empty()) continue;
            const double p = bench::median(program_us), f = bench::median(floor_us);
            std::printf("%-10s %-9s %10.0f %10.0f %6.2fx\n", opened.c_str(), c.name, p, f, p / f);
            if (!measured[opened]) {  // each window once in the total, from its first route
                sum_program += p;
                sum_floor += f;
                measured[opened] = true;
            }
        }
    }
    std::printf("all %zu windows: program %.0f us, floor %.0f us, ratio %.2fx\n", measured.size(), sum_program, sum_floor,
                sum_program / sum_floor);
    return 0;
}

int memory_bench(bool program) {
    auto toolkit = platform::make_toolkit();
    bench::print_memory("before any window", bench::memory_now());
    std::unique_ptr<Registry> reg;
    std::vector<std::unique_ptr<QWidget>> floor;
    for (const Layout& l : layouts()) {
        const QString name = QString::fromLatin1(window_name(l.name));
        app()->watch(name);
        if (program) {
            if (!reg) reg = std::make_unique<Registry>(*toolkit);
            reg->show(l.name);
        } else {
            floor.emplace_back(empty_window(name, client_size(l.name)));
            floor.back()->show();
        }
        app()->wait_for_paint();
    }
    QCoreApplication::processEvents();
    std::size_t pixel_bytes = 0;
    for (const PictureInfo& p : kPictureInfo) pixel_bytes += static_cast<std::size_t>(p.width) * p.height * 4;
    const bench::Memory m = bench::memory_now();
    bench::print_memory(program ? "program, 19 windows open" : "floor, 19 empty windows", m);
    std::printf("resident pages of the executable's own file: %ld kB\n", bench::own_file_rss_kb());
    std::printf("decoded pixel bytes of the 46 pictures: %zu (%zu kB)\n", pixel_bytes, pixel_bytes / 1024);
    std::printf("summary rss_kb %ld anon_kb %ld pixel_kb %zu\n", m.rss_kb, m.anon_kb, pixel_bytes / 1024);
    return 0;
}

int leak_bench(int rounds) {
    auto toolkit = platform::make_toolkit();
    Registry reg(*toolkit);
    auto close = [&](Win w) {
        widget_of(reg, w)->close();
        settle(reg);
    };
    auto open = [&](Win w) {
        reg.show(w);
        settle(reg);
    };
    // frmMain stays open while every other window comes and goes, so the program never
    // ends; then frmMain itself goes and comes back while frmNW stands in for it.
    auto round = [&] {
        for (std::size_t i = 1; i < kWindowCount; ++i) {
            open(static_cast<Win>(i));
            close(static_cast<Win>(i));
        }
        open(Win::frmNW);
        close(Win::frmMain);
        open(Win::frmMain);
        close(Win::frmNW);
    };
    open(Win::frmMain);
    for (int i = 0; i < 20; ++i) round();  // caches of fonts, glyphs and styles fill up here
    const bench::Memory before = bench::memory_now();
    const double t0 = bench::now_us();
    for (int i = 0; i < rounds; ++i) round();
    const double seconds = (bench::now_us() - t0) / 1e6;
    const bench::Memory after = bench::memory_now();
    bench::print_memory("after warm-up", before);
    bench::print_memory("after the rounds", after);
    std::printf("%d rounds of 19 opens and closes in %.1f s: RSS grew %ld kB, heap in use grew %lld bytes\n", rounds,
                seconds, after.rss_kb - before.rss_kb,
                static_cast<long long>(after.heap_in_use) - static_cast<long long>(before.heap_in_use));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // "cannot raise()"
    int qt_argc = 1;
    char name[] = "bench_windows";
    char* qt_argv[] = {name, nullptr};
    TimingApp a(qt_argc, qt_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "open") return open_bench(argc > 2 ? std::atoi(argv[2]) : 15);
    if (mode == "memory" && argc > 2) return memory_bench(std::strcmp(argv[2], "program") == 0);
    if (mode == "leak") return leak_bench(argc > 2 ? std::atoi(argv[2]) : 1000);
    std::fprintf(stderr, "usage: bench_windows open [rounds] | memory program|floor | leak [rounds]\n");
    return 2;
}
