// The Qt backend on hand-made window specs: title bar and size, painting order and
// clipping, labels, clicks, keys on the button, close, hide and the event loop.
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "harness.h"

namespace pel::qt_test {
namespace {

using platform::DrawItem;
using platform::Rect;
using platform::WindowSpec;

// Drives the Qt backend through hand-built window specs and checks what Qt makes of them: window
// flags, fixed size and icon, pixels painted for pictures and labels, fonts, events logged for
// mouse, button and keys, and the window's lifetime and event loop. Each test builds a WindowSpec
// with spec() plus picture(), label() or with_button(), wraps the created window in Made, usually
// shows it and waits, then reads back the widget, a screen capture or the recorder's log. kGround
// is the ground spec() sets, rgb(1,2,3), as an opaque QRgb, so a pixel equal to it is untouched
// background.
constexpr QRgb kGround = 0xFF010203;

// Builds a w×h opaque image whose red follows x, green follows y and blue follows x^y, each masked
// to 8 bits, with the seed shifting red and green so different seeds give different images. Pixels
// are pushed row by row; e.g. at x=1, y=0 with seed 9, red is (7+9)=16, green 9, blue 1.
codec::Image pattern(int w, int h, std::uint32_t seed)
{
    codec::Image img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.px.push_back(0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 5 + seed) & 0xFF) << 8 | ((x ^ y) & 0xFF));
    return img;
}

// The clip defaults to the item's own rectangle, so without one the picture is drawn whole. The
// item keeps only a pointer to the image, and each test holds its image in a local that lives as
// long as the window.
DrawItem picture(Rect r, const codec::Image* img, std::optional<Rect> clip = {})
{
    DrawItem d;
    d.kind = DrawItem::Kind::Picture;
    d.rect = r;
    d.clip = clip.value_or(r);
    d.image = img;
    return d;
}

// Like picture(), the clip defaults to the rectangle; back defaults to Colour::sys(15), which the
// tests map to the palette's Button colour.
DrawItem label(Rect r, std::string_view text, Font font, int pixels, Align align, Colour fore, bool opaque,
               Colour back = Colour::sys(15), std::optional<Rect> clip = {})
{
    DrawItem d;
    d.kind = DrawItem::Kind::Label;
    d.rect = r;
    d.clip = clip.value_or(r);
    d.text = text;
    d.font = font;
    d.font_pixels = pixels;
    d.alignment = align;
    d.fore = fore;
    d.opaque = opaque;
    d.back = back;
    return d;
}

// Adds no items or buttons; the name and caption are fixed, and the ground rgb(1,2,3) matches
// kGround. Callers add items, buttons, icon or flags afterwards.
WindowSpec spec(int w, int h)
{
    WindowSpec s;
    s.name = "frmTest";
    s.caption = "Test window";
    s.client_width = w;
    s.client_height = h;
    s.background = Colour::rgb(1, 2, 3);
    return s;
}

// One window made by the toolkit, with its recorder; closes it at the end of a test.
struct Made {
    // Declared first, so it is built before the window that is created with it, and the widget
    // initialiser below can rely on window already being set.
    Recorder events;
    std::unique_ptr<platform::Window> window;
    // A QPointer, so it turns null once Qt deletes the widget; the lifetime tests read that to
    // learn when deletion happened.
    QPointer<QWidget> widget;

    explicit Made(const WindowSpec& s)
        : window(toolkit().create_window(s, events)), widget(platform::qt::qt_widget(window.get())) {}
    // Resetting the window may leave the widget for deferred deletion, as DropInside shows;
    // sending the posted DeferredDelete events finishes it before the next test starts.
    ~Made() { window.reset(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Returns the first QPushButton child, or null when the spec made none.
    QPushButton* button() const { return widget->findChild<QPushButton*>(); }
};

// Six images, 48, 32 and 16 pixels square, first at 8 bits and then at 4, each patterned with its
// bit depth as the seed; the Frame test expects all three sizes to reach the window icon.
std::vector<codec::IcoImage> program_like_icon()
{
    std::vector<codec::IcoImage> icon;
    for (int bits : {8, 4})
        for (int size : {48, 32, 16})
            icon.push_back({size, size, bits, bits == 8 ? 0 : 16, pattern(size, size, static_cast<std::uint32_t>(bits))});
    return icon;
}

// Bounding box of the pixels in r that are neither of the two colours given.
QRect ink(const QImage& img, const QRect& r, QRgb a, QRgb b)
{
    // Starts as a null QRect; uniting each 1×1 hit grows it, and it stays empty when no pixel
    // qualifies, which callers assert against.
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // Alpha is forced on for both sides of each comparison, so a capture's alpha byte
            // cannot make a ground pixel count as ink.
            const QRgb p = img.pixel(x, y) | 0xFF000000u;
            if (p != (a | 0xFF000000u) && p != (b | 0xFF000000u))
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// ---- title bar, size, icon ----

struct FrameRow {
    const char* name;
    bool min_button;
    bool icon;
};
// Lets gtest name a row by its name field in failure messages instead of dumping its bytes.
void PrintTo(const FrameRow& row, std::ostream* os) { *os << row.name; }

class Frame : public ::testing::TestWithParam<FrameRow> {};

TEST_P(Frame, FlagsSizeAndIcon)
{
    const auto icon = program_like_icon();
    WindowSpec s = spec(120, 80);
    s.min_button = GetParam().min_button;
    // The icon vector is declared before m, so it outlives the window that points at it.
    s.icon = GetParam().icon ? &icon : nullptr;
    Made m(s);
    QWidget* w = m.widget;

    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f & Qt::Window);
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(f & Qt::WindowTitleHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), GetParam().min_button);
    // Minimum and maximum both equal the client size, so the window cannot be resized.
    EXPECT_EQ(w->minimumSize(), QSize(120, 80));
    EXPECT_EQ(w->maximumSize(), QSize(120, 80));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Test window"));
    EXPECT_FALSE(w->isVisible());  // made, not shown

    // With no icon in the spec the window keeps a null icon; NoApplicationWideIcon checks that
    // none comes from the application either.
    EXPECT_EQ(w->windowIcon().isNull(), !GetParam().icon);
    if (GetParam().icon) {
        const auto sizes = w->windowIcon().availableSizes();
        for (int side : {16, 32, 48})
            EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    }
}

// Test names come from each row's name, reading e.g. Qt/Frame.FlagsSizeAndIcon/no_icon.
INSTANTIATE_TEST_SUITE_P(Qt, Frame,
                         ::testing::Values(FrameRow{"minimise_and_icon", true, true},
                                           FrameRow{"no_minimise", false, true},
                                           FrameRow{"no_icon", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Icons belong to each window, and closing a test's only window must not end the application's
// loop.
TEST(QtToolkit, NoApplicationWideIcon)
{
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

// At 96 dpi and a device pixel ratio of 1, captured pixels correspond one for one with spec
// coordinates, which the paint tests depend on.
TEST(QtToolkit, DpiIs96OnOffscreenAndNoPixelScaling)
{
    EXPECT_EQ(toolkit().dpi(), 96);
    Made m(spec(40, 30));
    show_and_wait(m.widget);
    EXPECT_EQ(m.widget->devicePixelRatioF(), 1.0);
}

// ---- painting ----

TEST(QtPaint, NaturalPicturePixelForPixelOnTheGround)
{
    const auto img = pattern(30, 20, 9);
    WindowSpec s = spec(60, 40);
    s.items = {picture({5, 7, 30, 20}, &img)};
    Made m(s);
    show_and_wait(m.widget);
    const QImage shot = capture(m.widget);
    ASSERT_EQ(shot.size(), QSize(60, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // The picture sits at (5,7) with size 30×20, covering x 5..34 and y 7..26; e.g. screen
            // (5,7) must equal image (0,0) and (35,7) the ground.
            const bool inside = x >= 5 && x < 35 && y >= 7 && y < 27;
            const QRgb want = inside ? img.at(x - 5, y - 7) : kGround;
            // ASSERT stops at the first wrong pixel instead of reporting all 2400.
            ASSERT_EQ(shot.pixel(x, y), want) << x << "," << y;
        }
}

TEST(QtPaint, LaterItemsLieOnTopAndClipsCut)
{
    // Different seeds so the two pictures can be told apart where they overlap.
    const auto below = pattern(20, 20, 1);
    const auto above = pattern(20, 20, 100);
    WindowSpec s = spec(50, 50);
    // The upper picture is cut to its top five rows.
    s.items = {picture({0, 0, 20, 20}, &below), picture({10, 10, 20, 20}, &above, Rect{10, 10, 20, 5})};
    Made m(s);
    show_and_wait(m.widget);
    const QImage shot = capture(m.widget);
    EXPECT_EQ(shot.pixel(12, 12), above.at(2, 2));       // overlap: the later item
    EXPECT_EQ(shot.pixel(5, 5), below.at(5, 5));         // the lower one elsewhere
    EXPECT_EQ(shot.pixel(12, 17), below.at(12, 17));     // cut off: the lower one shows
    EXPECT_EQ(shot.pixel(25, 25), kGround);              // cut off: the ground shows
}

TEST(QtPaint, SystemColourGroundFollowsPalette)
{
    WindowSpec s = spec(30, 20);
    s.background = Colour::sys(15);
    Made m(s);
    show_and_wait(m.widget);
    // The ground given as a system colour is compared with the active Button colour, so the check
    // holds for whatever palette the platform supplies.
    const QRgb face = QApplication::palette().color(QPalette::Active, QPalette::Button).rgb();
    EXPECT_EQ(count_not(capture(m.widget), QRect(0, 0, 30, 20), face), 0);
}

// rgb colours pass through unchanged; only system colours consult the palette.
TEST(QtPaint, SystemColoursMapToPaletteRoles)
{
    const QPalette p = QApplication::palette();
    EXPECT_EQ(platform::qt::resolve_colour(Colour::sys(14)), p.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(platform::qt::resolve_colour(Colour::sys(15)), p.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(platform::qt::resolve_colour(Colour::sys(18)), p.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_EQ(platform::qt::resolve_colour(Colour::rgb(64, 64, 64)), QColor(64, 64, 64));
}

// Each face is paired in the tests with a pixel size of its size × 96/72, e.g. 8.25 gives 11 and
// 20.25 gives 27.
constexpr Font kSerif{"Times New Roman", 20.25};
constexpr Font kSans{"MS Sans Serif", 8.25};

TEST(QtPaint, OpaqueLabelFillsItsRectangleTransparentOneOnlyInks)
{
    const Colour fore = Colour::rgb(250, 250, 250);
    const Colour back = Colour::rgb(200, 0, 0);
    WindowSpec s = spec(200, 100);
    s.items = {label({10, 10, 80, 30}, "Abc", kSerif, 27, Align::Left, fore, true, back),
               label({100, 10, 80, 30}, "Abc", kSerif, 27, Align::Left, fore, false, back)};
    Made m(s);
    show_and_wait(m.widget);
    const QImage shot = capture(m.widget);
    // Opaque: no ground inside, red around the text, nothing outside touched.
    EXPECT_EQ(count_not(shot, QRect(10, 10, 80, 30), kGround), 80 * 30);
    // The lower right corner of the rectangle lies away from three short letters drawn from the
    // left, so only the back colour can be there.
    EXPECT_EQ(shot.pixel(85, 35), qRgb(200, 0, 0));
    // The strip above both labels is untouched, so neither label paints outside its rectangle.
    EXPECT_EQ(count_not(shot, QRect(0, 0, 200, 10), kGround), 0);
    // Transparent: ground around the strokes, no red anywhere, white in the strokes.
    EXPECT_EQ(shot.pixel(175, 35), kGround);
    // No pixel of the transparent label equals the back colour.
    EXPECT_EQ(count_not(shot, QRect(100, 10, 80, 30), qRgb(200, 0, 0)), 80 * 30);
    // At least one pixel in the transparent label has the fore colour.
    EXPECT_GT(80 * 30 - count_not(shot, QRect(100, 10, 80, 30), qRgb(250, 250, 250)), 0);
}

struct AlignRow {
    const char* name;
    Align align;
};
void PrintTo(const AlignRow& row, std::ostream* os) { *os << row.name; }

class LabelAlign : public ::testing::TestWithParam<AlignRow> {};

TEST_P(LabelAlign, LinesStandWhereAlignmentSays)
{
    const QRect r(10, 5, 180, 40);
    WindowSpec s = spec(200, 50);
    s.items = {label({r.x(), r.y(), r.width(), r.height()}, "Pelidrome", kSans, 11, GetParam().align,
                     Colour::rgb(0, 0, 0), false)};
    Made m(s);
    show_and_wait(m.widget);
    // Both colours passed are the ground, so any pixel other than it counts as ink.
    const QRect box = ink(capture(m.widget), r, kGround, kGround);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.top(), r.top() + 3);  // drawn from the top edge
    if (GetParam().align == Align::Left)
        EXPECT_LE(box.left(), r.left() + 2);
    else
        EXPECT_NEAR(box.center().x(), r.center().x(), 2);
}

INSTANTIATE_TEST_SUITE_P(Qt, LabelAlign,
                         ::testing::Values(AlignRow{"left", Align::Left}, AlignRow{"centre", Align::Centre}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows of r that hold ink, as [first, last] bands separated by empty rows.
std::vector<std::pair<int, int>> ink_bands(const QImage& img, const QRect& r, QRgb ground)
{
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // A row holds ink if any of its pixels differs from the ground.
        const bool has = count_not(img, QRect(r.left(), y, r.width(), 1), ground) > 0;
        // A band opens on an inked row after an empty one and its end moves down with each further
        // inked row; e.g. inked rows 3, 4, 5 and 9 give [3,5] and [9,9].
        if (has && !in)
            bands.push_back({y, y});
        if (has)
            bands.back().second = y;
        in = has;
    }
    return bands;
}

TEST(QtPaint, LabelWrapsIntoLinesAndIsCutAtItsClip)
{
    const std::string_view text = "There are no maps in this area.";
    WindowSpec s = spec(300, 160);
    s.items = {label({10, 5, 273, 65}, text, kSerif, 27, Align::Centre, Colour::rgb(255, 255, 255), false),
               // The same label cut to 30 rows: only its first line shows.
               label({10, 80, 273, 65}, text, kSerif, 27, Align::Centre, Colour::rgb(255, 255, 255), false,
                     Colour::sys(15), Rect{10, 80, 273, 30})};
    Made m(s);
    show_and_wait(m.widget);
    const QImage shot = capture(m.widget);
    // Rows 0..77 hold only the first label (y 5..69) and rows 78..159 only the second, so each
    // band count belongs to one label.
    const auto whole = ink_bands(shot, QRect(0, 0, 300, 78), kGround);
    // Two bands mean the text wrapped into exactly two lines in the 273-pixel width.
    ASSERT_EQ(whole.size(), 2u);
    // The second line ends inside the rectangle, whose last row is 69.
    EXPECT_LT(whole[1].second, 5 + 65);
    const auto cut = ink_bands(shot, QRect(0, 78, 300, 82), kGround);
    ASSERT_EQ(cut.size(), 1u);
    // The cut label's ink stops before row 110, where its clip ends.
    EXPECT_LT(cut[0].second, 80 + 30);
}

// ---- fonts ----

struct FontRow {
    const char* name;
    Font font;
    int pixels;
    const char* family;
};
void PrintTo(const FontRow& row, std::ostream* os) { *os << row.name; }

class Fonts : public ::testing::TestWithParam<FontRow> {};

TEST_P(Fonts, FacesResolveToTheInstalledSubstitutes)
{
    const QFont f = platform::qt::make_font(GetParam().font, GetParam().pixels);
    const QFontInfo info(f);
    // Each requested face must resolve to the family named in the row, at the exact pixel size,
    // upright and of normal weight.
    EXPECT_EQ(info.family(), QString::fromUtf8(GetParam().family));
    EXPECT_EQ(info.pixelSize(), GetParam().pixels);
    EXPECT_FALSE(info.italic());
    EXPECT_EQ(info.weight(), QFont::Normal);
}

INSTANTIATE_TEST_SUITE_P(Qt, Fonts,
                         ::testing::Values(FontRow{"default_font", kSans, 11, "Liberation Sans"},
                                           FontRow{"home_page", {"MS Sans Serif", 13.5}, 18, "Liberation Sans"},
                                           FontRow{"title", {"Times New Roman", 24}, 32, "Liberation Serif"},
                                           FontRow{"notice", kSerif, 27, "Liberation Serif"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- clicks, the button and its keys ----

WindowSpec with_button(std::string_view caption)
{
    WindowSpec s = spec(200, 120);
    // One button at (100,40), 97×65, in the sans face at 11 pixels with id 7, which the log
    // reports as "button 7".
    s.buttons = {{{100, 40, 97, 65}, caption, kSans, 11, 7}};
    return s;
}

struct ClickRow {
    const char* name;
    Qt::MouseButton button;
    std::optional<QPoint> press;
    QPoint release;
    std::vector<std::string> log;
};
void PrintTo(const ClickRow& row, std::ostream* os) { *os << row.name; }

class Clicks : public ::testing::TestWithParam<ClickRow> {};

// The backend reports the left button as it went; what makes a click is the core's rule.
TEST_P(Clicks, LeftButtonReportedWhereItWent)
{
    const ClickRow& row = GetParam();
    Made m(spec(100, 80));
    show_and_wait(m.widget);
    // release_alone sends no press, and the release alone must still be logged.
    if (row.press)
        QTest::mousePress(m.widget, row.button, {}, *row.press);
    QTest::mouseRelease(m.widget, row.button, {}, row.release);
    EXPECT_EQ(m.events.log, row.log);
}

// Coordinates are in client space; dragged_off shows a release outside the window keeps its
// out-of-range and negative values, and right_button shows other buttons log nothing.
INSTANTIATE_TEST_SUITE_P(
    Qt, Clicks,
    ::testing::Values(ClickRow{"left_in_place", Qt::LeftButton, QPoint(12, 34), QPoint(12, 34), {"down 12,34", "up 12,34"}},
                      ClickRow{"moved_within", Qt::LeftButton, QPoint(10, 10), QPoint(40, 50), {"down 10,10", "up 40,50"}},
                      ClickRow{"dragged_off", Qt::LeftButton, QPoint(10, 10), QPoint(150, -5), {"down 10,10", "up 150,-5"}},
                      ClickRow{"right_button", Qt::RightButton, QPoint(12, 34), QPoint(12, 34), {}},
                      ClickRow{"release_alone", Qt::LeftButton, std::nullopt, QPoint(12, 34), {"up 12,34"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtEvents, ButtonByMouseReportsItsIdAndNotAClick)
{
    Made m(with_button("OK"));
    show_and_wait(m.widget);
    ASSERT_NE(m.button(), nullptr);
    EXPECT_EQ(m.button()->geometry(), QRect(100, 40, 97, 65));
    // Qt's own default-button handling is off for the button.
    EXPECT_FALSE(m.button()->isDefault());
    EXPECT_FALSE(m.button()->autoDefault());
    EXPECT_EQ(QFontInfo(m.button()->font()).family(), QStringLiteral("Liberation Sans"));
    QTest::mouseClick(m.button(), Qt::LeftButton);
    // A mouse click on the button logs only its id, with no down or up entry for the window.
    EXPECT_EQ(m.events.log, std::vector<std::string>{"button 7"});
}

TEST(QtEvents, ButtonHoldsTheFocusWhenTheWindowIsActive)
{
    Made m(with_button("OK"));
    show_and_wait(m.widget);
    // The ButtonKeys rows that send Space rely on this focus.
    EXPECT_TRUE(m.button()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), m.button());
}

struct KeyRow {
    const char* name;
    const char* caption;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
};
void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class ButtonKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(ButtonKeys, KeysOnTheActiveWindow)
{
    const KeyRow& row = GetParam();
    Made m(with_button(row.caption));
    show_and_wait(m.widget);
    // Keys go to the window handle, as the platform would deliver them, not to the button
    // directly.
    QTest::keyClick(m.widget->windowHandle(), row.key, row.modifiers);
    if (row.presses) {
        // Reported by the time the key has been handled: the access key too, which
        // Qt's own buttons report only after an animated press.
        EXPECT_EQ(m.events.log, std::vector<std::string>{"button 7"});
    } else {
        // Waits 300 ms so a delayed or animated press would have time to reach the log before the
        // test asserts that none came.
        QTest::qWait(300);
        EXPECT_TRUE(m.events.log.empty());
        // None of these keys closed or hid the window.
        EXPECT_TRUE(m.widget->isVisible());
    }
}

// The access key is the letter after & in the caption; the letter alone or Alt with another letter
// must do nothing.
INSTANTIATE_TEST_SUITE_P(
    Qt, ButtonKeys,
    ::testing::Values(KeyRow{"alt_access_key", "&More...", Qt::Key_M, Qt::AltModifier, true},
                      KeyRow{"space", "&More...", Qt::Key_Space, Qt::NoModifier, true},
                      KeyRow{"return", "OK", Qt::Key_Return, Qt::NoModifier, true},
                      KeyRow{"keypad_enter", "OK", Qt::Key_Enter, Qt::KeypadModifier, true},
                      KeyRow{"escape", "OK", Qt::Key_Escape, Qt::NoModifier, false},
                      KeyRow{"letter_without_alt", "&More...", Qt::Key_M, Qt::NoModifier, false},
                      KeyRow{"alt_other_letter", "&More...", Qt::Key_O, Qt::AltModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- close, release, hide ----

TEST(QtLifetime, CloseReportsWithTheWindowAlreadyOffScreen)
{
    Made m(spec(80, 60));
    show_and_wait(m.widget);
    std::optional<bool> visible_at_report;
    // The recorder's then hook runs at the report, so it samples visibility at the moment the
    // close is reported.
    m.events.then = [&] { visible_at_report = m.widget->isVisible(); };
    // close() returns true, so the widget accepted the close itself.
    EXPECT_TRUE(m.widget->close());
    EXPECT_EQ(m.events.log, std::vector<std::string>{"close"});
    EXPECT_EQ(visible_at_report, false);
}

struct DropRow {
    const char* name;
    bool by_button;  // else by close
};
void PrintTo(const DropRow& row, std::ostream* os) { *os << row.name; }

class DropInside : public ::testing::TestWithParam<DropRow> {};

TEST_P(DropInside, DroppingTheWindowFromItsOwnReportIsSafe)
{
    Made m(with_button("OK"));
    show_and_wait(m.widget);
    // The window is destroyed from inside its own report, by the button click or by the close.
    m.events.then = [&] { m.window.reset(); };
    if (GetParam().by_button)
        QTest::mouseClick(m.button(), Qt::LeftButton);
    else
        m.widget->close();
    // The hook ran, yet the widget may still exist until posted deferred deletes are sent; after
    // that its QPointer must be null.
    ASSERT_EQ(m.window, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.widget.isNull());
}

INSTANTIATE_TEST_SUITE_P(Qt, DropInside,
                         ::testing::Values(DropRow{"from_button", true}, DropRow{"from_close", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtLifetime, DroppingTheWindowElsewhereDeletesItAtOnce)
{
    Made m(spec(80, 60));
    show_and_wait(m.widget);
    m.window.reset();
    // Outside a report the widget is gone at once, with no event processing in between.
    EXPECT_TRUE(m.widget.isNull());
}

TEST(QtLifetime, HiddenWindowComesBackWhereItWas)
{
    Made m(spec(80, 60));
    m.window->show_and_activate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.widget));
    // Moved away from its first placement, so the test shows hide and show keep a position the
    // window did not start with.
    m.widget->move(140, 90);
    const QPoint where = m.widget->pos();
    m.window->hide();
    EXPECT_FALSE(m.widget->isVisible());
    m.window->show_and_activate();
    EXPECT_TRUE(m.widget->isVisible());
    EXPECT_EQ(m.widget->pos(), where);
    EXPECT_TRUE(QTest::qWaitForWindowActive(m.widget));
    EXPECT_TRUE(m.events.log.empty());  // hiding is no close
}

TEST(QtLifetime, ShowRestoresAMinimisedWindow)
{
    Made m(spec(80, 60));
    m.window->show_and_activate();
    // Minimised directly through Qt; show_and_activate must restore the window, not only show it.
    m.widget->showMinimized();
    ASSERT_TRUE(m.widget->isMinimized());
    m.window->show_and_activate();
    EXPECT_FALSE(m.widget->isMinimized());
    EXPECT_TRUE(m.widget->isVisible());
}

// ---- the event loop ----

TEST(QtLoop, QuitBeforeRunReturnsAtOnce)
{
    // A quit requested before run makes run return 0 at once rather than block in a loop nothing
    // would end.
    toolkit().quit();
    EXPECT_EQ(toolkit().run(), 0);
}

TEST(QtLoop, QuitFromAReportEndsTheLoop)
{
    Made m(spec(80, 60));
    show_and_wait(m.widget);
    // The quit is requested from inside a report while run() is processing events.
    m.events.then = [] { toolkit().quit(); };
    // A zero timer delays the click until the loop started by run() handles events.
    QTimer::singleShot(0, m.widget, [&] { QTest::mouseClick(m.widget, Qt::LeftButton, {}, QPoint(3, 4)); });
    // A stuck loop would hang the test; the watchdog closes the window instead.
    QTimer::singleShot(5000, m.widget, [] { QCoreApplication::exit(2); });
    // The watchdog's exit would return 2, so 0 shows the quit from the report ended the loop.
    EXPECT_EQ(toolkit().run(), 0);
    EXPECT_EQ(m.events.log, (std::vector<std::string>{"down 3,4", "up 3,4"}));
}

}  // namespace
}  // namespace pel::qt_test
