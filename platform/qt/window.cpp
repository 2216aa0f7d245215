// A program window on Qt: fixed size, title-bar buttons from the layout, pictures
// and labels painted bottom first, one push button that holds the focus.
#include "platform/qt/window.h"

#include <utility>

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcutEvent>
#include <QWindow>

#include "platform/qt/qt_backend.h"

namespace pel::platform::qt {

namespace {

QRect to_qrect(const Rect& r) { return QRect(r.x, r.y, r.w, r.h); }

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

Qt::WindowFlags flags_for(const WindowSpec& spec)
{
    // CustomizeWindowHint: exactly the buttons named here, never a maximise button.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (spec.min_button)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

QIcon icon_for(const std::vector<codec::IcoImage>& images)
{
    // QIcon keeps one pixmap per size, the last one added: the 16-colour images go
    // in first, so each size ends up with its 256-colour image.
    std::vector<const codec::IcoImage*> order;
    for (const auto& img : images)
        order.push_back(&img);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->bits_per_pixel < b->bits_per_pixel; });
    QIcon icon;
    for (const auto* img : order) {
        const auto& px = img->image;
        if (px.width <= 0 || px.height <= 0)
            continue;
        const QImage view(reinterpret_cast<const uchar*>(px.px.data()), px.width, px.height,
                          px.width * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(view.copy()));
    }
    return icon;
}

}  // namespace

bool PushButton::event(QEvent* event)
{
    // A shortcut event reaches a button only for its own access key; an ambiguous
    // one (two buttons with the same letter) keeps Qt's handling, which moves the focus.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        if (isEnabled())
            click();
        return true;
    }
    return QPushButton::event(event);
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

WindowWidget::WindowWidget(const WindowSpec& spec, WindowEvents& events, qreal scale)
    : QWidget(nullptr, flags_for(spec)), events_(&events), scale_(scale),
      client_(0, 0, spec.client_width, spec.client_height), background_(spec.background)
{
    setObjectName(text_of(spec.name));
    setWindowTitle(text_of(spec.caption));
    setFixedSize(to_qt_size(spec.client_width), to_qt_size(spec.client_height));
    if (spec.icon)
        setWindowIcon(icon_for(*spec.icon));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    for (const auto& item : spec.items)
        add_item(item);
    for (const auto& button : spec.buttons)
        add_button(button);
}

void WindowWidget::add_item(const DrawItem& d)
{
    Item item;
    item.kind = d.kind;
    item.rect = to_qrect(d.rect);
    item.clip = to_qrect(d.clip).intersected(client_);
    if (d.kind == DrawItem::Kind::Picture) {
        if (!d.image || d.image->width <= 0 || d.image->height <= 0)
            return;
        // The core scaled the picture to its rectangle already; opaque, so RGB32.
        item.image = QImage(reinterpret_cast<const uchar*>(d.image->px.data()), d.image->width,
                            d.image->height, d.image->width * 4, QImage::Format_RGB32);
    } else {
        item.font = make_font(d.font, d.font_pixels);
        const QFontMetrics metrics(item.font);
        item.lines = wrap_words(text_of(d.text), metrics, d.rect.w);
        for (const QString& line : item.lines) {
            const int slack = d.alignment == Align::Centre ? d.rect.w - metrics.horizontalAdvance(line) : 0;
            item.line_x.push_back(d.rect.x + slack / 2);
        }
        // Lines stand one font height apart, with no external leading, as on Windows.
        item.line_height = metrics.height();
        item.ascent = metrics.ascent();
        item.fore = d.fore;
        item.back = d.back;
        item.opaque = d.opaque;
    }
    items_.push_back(std::move(item));
}

void WindowWidget::add_button(const ButtonSpec& spec)
{
    auto* button = new PushButton(text_of(spec.caption), this);
    button->setObjectName(QStringLiteral("button%1").arg(spec.id));
    // A native control: it lives in Qt's pixels, and Qt scales its drawing.
    button->setGeometry(to_qt(spec.rect));
    button->setFont(make_font(spec.font, to_qt(spec.font_pixels)));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    // The first button is the focus widget from the start, so it has the focus
    // whenever the window is active; pictures and labels are painted, not widgets.
    if (!focusWidget())
        button->setFocus(Qt::OtherFocusReason);
    const int id = spec.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] { report_button(id); });
}

template <class F>
void WindowWidget::dispatch(F&& report)
{
    if (released_)
        return;
    ++dispatching_;
    report();
    --dispatching_;
}

void WindowWidget::report_button(int id)
{
    dispatch([&] { events_->on_button(id); });
}

void WindowWidget::show_and_activate()
{
    // Mapped again without a position of its own, a window goes wherever the window
    // manager puts new windows; naming its old place (client area, as the window
    // system reported it) brings it back there.
    if (hidden_by_program_ && isHidden() && windowHandle())
        windowHandle()->setPosition(kept_position_);
    hidden_by_program_ = false;
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void WindowWidget::hide_keeping_place()
{
    if (isHidden())
        return;
    if (windowHandle())
        kept_position_ = windowHandle()->position();
    hidden_by_program_ = true;
    hide();
}

void WindowWidget::release()
{
    released_ = true;
    hide();
    if (dispatching_ > 0)
        deleteLater();
    else
        delete this;
}

QRect WindowWidget::to_qt(const Rect& r) const
{
    const int x = to_qt(r.x), y = to_qt(r.y);
    return QRect(x, y, to_qt(r.x + r.w) - x, to_qt(r.y + r.h) - y);
}

// Qt makes the native window its own size times the ratio, rounded. Under a fractional
// ratio not every size can be had: then one screen pixel more of ground, never one less,
// so that no picture loses its edge.
int WindowWidget::to_qt_size(int pixels) const
{
    int size = to_qt(pixels);
    if (qRound(size * scale_) < pixels)
        ++size;
    return size;
}

QPoint WindowWidget::screen_point(const QMouseEvent* event) const
{
    return (event->position() * scale_).toPoint();
}

void WindowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), resolve_colour(background_));
    // Undo Qt's scaling: one unit is one screen pixel again, so a natural picture is drawn
    // pixel for pixel and a stretched one as the core resampled it.
    if (scale_ != 1.0)
        painter.scale(1.0 / scale_, 1.0 / scale_);
    for (const Item& item : items_) {
        painter.setClipRect(item.clip);
        if (item.kind == DrawItem::Kind::Picture) {
            painter.drawImage(item.rect.topLeft(), item.image);
            continue;
        }
        if (item.opaque)
            painter.fillRect(item.rect, resolve_colour(item.back));
        painter.setFont(item.font);
        painter.setPen(resolve_colour(item.fore));
        int y = item.rect.top();
        for (qsizetype i = 0; i < item.lines.size() && y <= item.clip.bottom(); ++i) {
            painter.drawText(QPoint(item.line_x[static_cast<std::size_t>(i)], y + item.ascent), item.lines[i]);
            y += item.line_height;
        }
    }
}

void WindowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = screen_point(event);
    dispatch([&] { events_->on_mouse_down(at.x(), at.y()); });
}

// The press grabbed the mouse, so the release comes here wherever the button goes up.
void WindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = screen_point(event);
    dispatch([&] { events_->on_mouse_up(at.x(), at.y()); });
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    // Nothing asks or refuses: the window goes off screen, then the core hears of it.
    event->accept();
    hide();
    dispatch([&] { events_->on_close(); });
}

QtWindow::~QtWindow()
{
    if (widget_)
        widget_->release();
}

void QtWindow::show_and_activate()
{
    if (widget_)
        widget_->show_and_activate();
}

void QtWindow::hide()
{
    if (widget_)
        widget_->hide_keeping_place();
}

QWidget* qt_widget(Window* window)
{
    auto* qt_window = dynamic_cast<QtWindow*>(window);
    return qt_window ? qt_window->widget() : nullptr;
}

}  // namespace pel::platform::qt
