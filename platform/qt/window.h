// One program window on Qt: a top-level widget that paints its pictures and labels
// itself and holds at most a push button as a child, plus the toolkit's handle on it.
#pragma once

#include <vector>

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "platform/toolkit.h"

namespace pel::platform::qt {

// Enter and Return press a focused push button, as the keys for a focused button
// do on Windows; QPushButton leaves them to a dialog's default button otherwise.
// The access key presses at once: QAbstractButton would animate the press for
// 100 ms first, and only then report the click.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Everything the core hands over is in screen pixels. Where Qt scales its own pixels
// (a device pixel ratio above 1), `scale` is that ratio: the widget takes the Qt size
// that covers the same screen pixels and paints and reports in screen pixels.
class WindowWidget : public QWidget {
    Q_OBJECT
public:
    WindowWidget(const WindowSpec& spec, WindowEvents& events, qreal scale);

    void show_and_activate();
    void hide_keeping_place();
    // The toolkit's handle is gone: report nothing more, and go away as soon as
    // no event of this window is on the stack.
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Item {
        DrawItem::Kind kind;
        QRect rect, clip;
        QImage image;  // Picture: wraps the core's pixels, no copy
        QStringList lines;  // Label: already broken to the label's width
        std::vector<int> line_x;  // where each line starts, after alignment
        QFont font;
        int line_height = 0, ascent = 0;
        Colour fore, back;
        bool opaque = true;
    };

    int to_qt(int pixels) const { return qRound(pixels / scale_); }
    QRect to_qt(const Rect& r) const;
    int to_qt_size(int pixels) const;
    QPoint screen_point(const QMouseEvent* event) const;
    void add_item(const DrawItem& item);
    void add_button(const ButtonSpec& button);
    void report_button(int id);
    template <class F> void dispatch(F&& report);

    WindowEvents* events_;
    qreal scale_;   // screen pixels per Qt pixel
    QRect client_;  // screen pixels
    Colour background_;
    std::vector<Item> items_;
    int dispatching_ = 0;
    bool released_ = false;
    bool hidden_by_program_ = false;
    QPoint kept_position_;
};

class QtWindow final : public Window {
public:
    explicit QtWindow(WindowWidget* widget) : widget_(widget) {}
    ~QtWindow() override;
    void show_and_activate() override;
    void hide() override;
    QWidget* widget() const { return widget_; }

private:
    QPointer<WindowWidget> widget_;  // null once the toolkit has torn the application down
};

}  // namespace pel::platform::qt
