// The whole atlas on Qt widgets: every window's title bar and size, every click route,
// captures against the decoded pictures, the notice and the main window's labels,
// the keys on the two buttons, and the end of the program through the real registry.
#include <array>
#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/assets.h"
#include "app/registry.h"
#include "app/scene.h"
#include "codec/bmp.h"
#include "codec/ico.h"
#include "codec/resample.h"
#include "captures.h"
#include "harness.h"

namespace pel::qt_test {
namespace {

// The Qt widget behind the registry's window for w. Callers use it after the window has been
// shown, so the registry already holds one.
QWidget* widget_of(const Registry& reg, Win w) { return platform::qt::qt_widget(reg.window(w)); }

// Layout twips at 96 dpi, where every value is a whole number of pixels.
QRect pixels(const Control& c) { return QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15); }

// The window's first QPushButton child. findChild returns nullptr when there is none, which is why
// Routes asserts before clicking.
QPushButton* button_of(const Registry& reg, Win w) { return widget_of(reg, w)->findChild<QPushButton*>(); }

// The atlas as the program starts it: the world map on screen and active.
class Atlas : public ::testing::Test {
protected:
    // Every Atlas test starts like the real program, with frmMain exposed and active.
    void SetUp() override { show(Win::frmMain); }
    // Runs the DeferredDelete events posted during the test, so widgets the registry let go of are
    // destroyed before the next test builds its own.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget* widget(Win w) const { return widget_of(reg, w); }
    // Waits for exposure before activation, since a window not yet on screen cannot become active.
    // A failed ASSERT here returns only from show(); the test body still runs, with the failure
    // recorded.
    void show(Win w)
    {
        reg.show(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget(w)));
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget(w)));
    }

    // A fresh registry per test over the shared toolkit(), so no window state carries over between
    // tests.
    Registry reg{toolkit()};
};

// ---- every window's frame ----

struct WindowRow {
    Win win;
    const char* caption;
    // Compared with QWidget::size(), which is the client area without the frame.
    int width, height;  // client area, pixels at 96 dpi
    // Whether the minimise hint is expected; the close hint is checked for every window.
    bool min_button;
    // False means the test expects a null window icon and skips the pixel check.
    bool icon;
};

// Lets gtest print a row as its window's name instead of a dump of its bytes.
void PrintTo(const WindowRow& row, std::ostream* os) { *os << window_name(row.win); }

class Windows : public Atlas, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(Windows, CaptionSizeTitleBarAndIcon)
{
    const WindowRow& row = GetParam();
    show(row.win);
    QWidget* w = widget(row.win);
    EXPECT_EQ(w->objectName(), QString::fromUtf8(window_name(row.win)));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(row.caption));
    EXPECT_EQ(w->size(), QSize(row.width, row.height));
    // A fixed size shows as equal minimum and maximum sizes, and no maximise button may be
    // offered.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(bool(w->windowFlags() & Qt::WindowMinimizeButtonHint), row.min_button);
    EXPECT_EQ(w->windowIcon().isNull(), !row.icon);
    if (!row.icon)
        return;
    // One pixmap per size, and of the program icon's two images of a size, the 256-colour one.
    const QIcon icon = w->windowIcon();
    // Three sizes are expected. The program icon holds more images than that, with two depths for
    // a size, and only one of each size is kept.
    EXPECT_EQ(icon.availableSizes().size(), 3);
    const auto images = codec::decode_ico(asset_icon_bytes());
    ASSERT_TRUE(images) << images.error;
    // Only the 8-bit images are compared, because that is the one expected for each size.
    // Mismatches are counted rather than stopping at the first, so the message gives the image's
    // width and the number of wrong pixels.
    for (const auto& img : *images.value) {
        if (img.bits_per_pixel != 8)
            continue;
        const QImage got = icon.pixmap(QSize(img.width, img.height)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), QSize(img.width, img.height));
        int wrong = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                wrong += got.pixel(x, y) != img.image.at(x, y);
        EXPECT_EQ(wrong, 0) << img.width;
    }
}

// Shared by the frame and capture suites. Only frmSESE lacks a minimise button, and only frmNW has
// no icon.
const WindowRow kWindows[] = {
    {Win::frmMain, "Quenvary Pelidrome (v 1.1.1)", 455, 492, true, true},
    {Win::frmNW, "Northwest", 491, 430, true, false},
    {Win::frmNWNW, "NW, NW", 317, 344, true, true},
    {Win::frmNWNE, "NW, NE", 506, 452, true, true},
    {Win::frmNWSW, "NW, SW", 563, 457, true, true},
    {Win::frmNWSE, "NW, SE", 550, 502, true, true},
    {Win::frmNE, "Northeast", 489, 426, true, true},
    {Win::frmNENW, "NE, NW", 519, 476, true, true},
    {Win::frmSW, "Southwest", 489, 425, true, true},
    {Win::frmSWNW, "SW, NW", 411, 355, true, true},
    {Win::frmSWNE1, "SW, NE (page 1)", 555, 473, true, true},
    {Win::frmSWNE2, "SW, NE (page 2)", 603, 298, true, true},
    {Win::frmSWSW, "SW, SW", 505, 242, true, true},
    {Win::frmSWSE, "SW, SE", 524, 513, true, true},
    {Win::frmSE, "Southeast", 496, 425, true, true},
    {Win::frmSENW, "SE, NW", 630, 463, true, true},
    {Win::frmSESW, "SE, SW", 351, 328, true, true},
    {Win::frmSESE, "SE, SE", 527, 339, false, true},
    {Win::frmNoMap, "No maps here!", 312, 146, true, true},
};

// Names each instance after its window, for example Qt/Windows/CaptionSizeTitleBarAndIcon/frmMain.
auto window_row_name = [](const auto& info) { return std::string(window_name(info.param.win)); };

INSTANTIATE_TEST_SUITE_P(Qt, Windows, ::testing::ValuesIn(kWindows), window_row_name);

// ---- click routes ----

struct RouteRow {
    const char* name;
    Win from;
    const char* control;   // a picture, or the window's button
    // Empty when no window should appear, as for OK or a control that does nothing.
    std::optional<Win> to;  // shown and active afterwards
    bool from_hides;        // the control's own window leaves the screen
};

void PrintTo(const RouteRow& row, std::ostream* os) { *os << row.name; }

class Routes : public Atlas, public ::testing::WithParamInterface<RouteRow> {};

// The test records every window's state, then clicks. A button is clicked directly, while a
// picture is clicked on the top-level widget at the centre of its pixel rect, so the window itself
// has to route the click.
TEST_P(Routes, ClickShowsItsWindow)
{
    const RouteRow& row = GetParam();
    show(row.from);
    std::array<State, kWindowCount> before{};
    for (std::size_t i = 0; i < kWindowCount; ++i)
        before[i] = reg.state(static_cast<Win>(i));
    const Control* c = find_control(row.from, row.control);
    ASSERT_NE(c, nullptr);
    if (c->kind == Kind::Button) {
        ASSERT_NE(button_of(reg, row.from), nullptr);
        QTest::mouseClick(button_of(reg, row.from), Qt::LeftButton);
    } else {
        QTest::mouseClick(widget(row.from), Qt::LeftButton, {}, pixels(*c).center());
    }
    if (row.to) {
        EXPECT_EQ(reg.state(*row.to), State::Visible);
        ASSERT_NE(widget(*row.to), nullptr);
        EXPECT_TRUE(widget(*row.to)->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget(*row.to)));
        EXPECT_EQ(QApplication::activeWindow(), widget(*row.to));
    }
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        const Win w = static_cast<Win>(i);
        // row.to is an optional, so when it is empty, w != row.to holds for every w, and only the
        // source window is left out.
        if (w != row.from && w != row.to) {
            EXPECT_EQ(reg.state(w), before[i]) << window_name(w);
        }
    }
    // Only cmdOK and cmdNext hide their own window. In the cmdOK row, frmMain is still visible
    // from SetUp, so the program must not end.
    EXPECT_EQ(reg.state(row.from), row.from_hides ? State::Hidden : State::Visible);
    EXPECT_EQ(widget(row.from)->isVisible(), !row.from_hides);
    EXPECT_FALSE(reg.ended());
}

// Every click route, mirroring the model's table, plus two controls that lead nowhere.
const RouteRow kRoutes[] = {
    {"imgNW", Win::frmMain, "imgNW", Win::frmNW, false},
    {"imgNE", Win::frmMain, "imgNE", Win::frmNE, false},
    {"imgSW", Win::frmMain, "imgSW", Win::frmSW, false},
    {"imgSE", Win::frmMain, "imgSE", Win::frmSE, false},
    {"imgNWNW", Win::frmNW, "imgNWNW", Win::frmNWNW, false},
    {"imgNWNE", Win::frmNW, "imgNWNE", Win::frmNWNE, false},
    {"imgNWSW", Win::frmNW, "imgNWSW", Win::frmNWSW, false},
    {"imgNWSE", Win::frmNW, "imgNWSE", Win::frmNWSE, false},
    {"imgNENW", Win::frmNE, "imgNENW", Win::frmNENW, false},
    {"imgNENE", Win::frmNE, "imgNENE", Win::frmNoMap, false},
    {"imgNESW", Win::frmNE, "imgNESW", Win::frmNoMap, false},
    {"imgNESE", Win::frmNE, "imgNESE", Win::frmNoMap, false},
    {"imgSWNW", Win::frmSW, "imgSWNW", Win::frmSWNW, false},
    {"imgSWNE", Win::frmSW, "imgSWNE", Win::frmSWNE1, false},
    {"imgSWSW", Win::frmSW, "imgSWSW", Win::frmSWSW, false},
    {"imgSWSE", Win::frmSW, "imgSWSE", Win::frmSWSE, false},
    {"imgSENW", Win::frmSE, "imgSENW", Win::frmSENW, false},
    {"imgSENE", Win::frmSE, "imgSENE", Win::frmNoMap, false},
    {"imgSESW", Win::frmSE, "imgSESW", Win::frmSESW, false},
    {"imgSESE", Win::frmSE, "imgSESE", Win::frmSESE, false},
    {"cmdOK", Win::frmNoMap, "cmdOK", std::nullopt, true},
    {"cmdNext", Win::frmSWNE1, "cmdNext", Win::frmSWNE2, true},
    // Clicks that lead nowhere: a label, a map picture.
    {"main_label", Win::frmMain, "Label3", std::nullopt, false},
    {"map_picture", Win::frmSWSE, "Image5", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Qt, Routes, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// Clicks 3 px right of imgNW's right edge, at its vertical centre. None of the four region windows
// may be created.
TEST_F(Atlas, ClickInTheGapBetweenThePicturesDoesNothing)
{
    const QRect nw = pixels(*find_control(Win::frmMain, "imgNW"));
    QTest::mouseClick(widget(Win::frmMain), Qt::LeftButton, {}, QPoint(nw.right() + 3, nw.center().y()));
    for (Win w : {Win::frmNW, Win::frmNE, Win::frmSW, Win::frmSE})
        EXPECT_EQ(reg.state(w), State::Absent);
}

// ---- captures ----

class Captures : public Atlas, public ::testing::WithParamInterface<WindowRow> {};

// Every pixel of the client area: the topmost picture's own pixel, or the ground.
TEST_P(Captures, PicturesAndGroundPixelForPixel)
{
    const Win win = GetParam().win;
    show(win);
    const QImage shot = capture(widget(win));
    ASSERT_EQ(shot.size(), QSize(GetParam().width, GetParam().height));
    // The notice window's ground is dark grey; every other window uses the face colour.
    const QRgb ground = win == Win::frmNoMap ? qRgb(64, 64, 64) : face();
    // The result is read as one count of wrong pixels per control in layout order, followed by a
    // last entry for the ground.
    const std::vector<int> wrong = wrong_pixels(shot, win, 96, ground);
    const auto& controls = layout(win).controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(wrong[i], 0) << controls[i].name;
    EXPECT_EQ(wrong.back(), 0) << "ground";
}

INSTANTIATE_TEST_SUITE_P(Qt, Captures, ::testing::ValuesIn(kWindows), window_row_name);

TEST_F(Atlas, BandOfSWSEShowsImage5)
{
    show(Win::frmSWSE);
    const QImage shot = capture(widget(Win::frmSWSE));
    // Image5 and Image2 overlap in a 153 by 8 band. Image5's pixels must win there.
    const QRect band = pixels(*find_control(Win::frmSWSE, "Image5")).intersected(pixels(*find_control(Win::frmSWSE, "Image2")));
    ASSERT_EQ(band.size(), QSize(153, 8));
    const auto image5 = codec::decode_bmp(asset_bytes(Pic::frmSWSE_Image5));
    ASSERT_TRUE(image5);
    // Offsets are taken from the band's top-left corner, so the band must begin at Image5's own
    // origin.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ASSERT_EQ(shot.pixel(x, y), image5.value->at(x - band.left(), y - band.top())) << x << "," << y;
}

// Label6 lies over the foot of the title: that strip must look exactly as Label6
// drawn alone on the window's ground, whatever the title's glyphs do there.
TEST_F(Atlas, HomePageLabelCoversTheFootOfTheTitle)
{
    const QRect label6 = pixels(*find_control(Win::frmMain, "Label6"));
    const QRect strip = label6.intersected(pixels(*find_control(Win::frmMain, "Label3")));
    ASSERT_EQ(strip.height(), 9);
    const QImage shot = capture(widget(Win::frmMain));

    // A bare window the size of frmMain, 455 by 492, holding only the scene item whose rect equals
    // Label6. This gives the strip's expected look without the title under it.
    platform::WindowSpec alone;
    alone.name = "frmLabel6";
    alone.client_width = 455;
    alone.client_height = 492;
    for (const auto& item : reg.scene(Win::frmMain)->spec().items)
        if (QRect(item.rect.x, item.rect.y, item.rect.w, item.rect.h) == label6)
            alone.items.push_back(item);
    // Exactly one item may match. Otherwise the reference would draw more than Label6.
    ASSERT_EQ(alone.items.size(), 1u);
    Recorder events;
    auto window = toolkit().create_window(alone, events);
    QWidget* w = platform::qt::qt_widget(window.get());
    show_and_wait(w);
    const QImage reference = capture(w);

    // Without ink in the strip, the pixel comparison below would only compare ground with ground.
    EXPECT_GT(count_not(reference, strip, face()), 0);  // Label6's text reaches into the strip
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            ASSERT_EQ(shot.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}

TEST_F(Atlas, MainWindowLabelsStayInsideTheClientArea)
{
    // Label2 and Label5 reach 5 px below the client area; the window keeps its height.
    const QRect label2 = pixels(*find_control(Win::frmMain, "Label2"));
    // The client rows run from 0 to 491, so a bottom of 496 lies 5 rows beyond them. Those rows
    // are clipped and must not make the window taller.
    EXPECT_EQ(label2.bottom(), 496);
    EXPECT_EQ(widget(Win::frmMain)->height(), 492);
    const QImage shot = capture(widget(Win::frmMain));
    // Every label's text shows something: ink other than the face colour.
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"})
        EXPECT_GT(count_not(shot, pixels(*find_control(Win::frmMain, name)), face()), 0) << name;
}

TEST_F(Atlas, NoticeIsDarkGreyWithTwoLinesOfHighlightedText)
{
    show(Win::frmNoMap);
    const QImage shot = capture(widget(Win::frmNoMap));
    const QRect label = pixels(*find_control(Win::frmNoMap, "Label1"));
    const QRect button = pixels(*find_control(Win::frmNoMap, "cmdOK"));
    const QRgb grey = qRgb(64, 64, 64);
    // The label's pixel rect is pinned so the row checks below have fixed bounds.
    ASSERT_EQ(label, QRect(16, 8, 273, 65));

    // The ground everywhere but the label's text and the button.
    int stray = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!label.contains(x, y) && !button.contains(x, y))
                stray += shot.pixel(x, y) != grey;
    EXPECT_EQ(stray, 0);

    // Transparent label: its ground is the window's grey, its strokes the highlighted-text colour.
    const QRgb text = QApplication::palette().color(QPalette::Active, QPalette::HighlightedText).rgb();
    EXPECT_EQ(shot.pixel(label.left(), label.bottom()), grey);
    // At least one of the label's pixels must be exactly the highlighted-text colour.
    EXPECT_GT(label.width() * label.height() - count_not(shot, label, text), 0);

    // Two lines, both within the label's 65 rows.
    std::vector<int> rows;
    for (int y = label.top(); y <= label.bottom(); ++y)
        if (count_not(shot, QRect(label.left(), y, label.width(), 1), grey) > 0)
            rows.push_back(y);
    ASSERT_FALSE(rows.empty());
    // Counts runs of consecutive inked rows. For example, rows 10, 11, 12, 30 and 31 make two
    // bands.
    int bands = 1;
    for (std::size_t i = 1; i < rows.size(); ++i)
        bands += rows[i] != rows[i - 1] + 1;
    EXPECT_EQ(bands, 2);
    EXPECT_GT(rows.front(), label.top() - 1);
    // The last inked row must lie above the label's bottom row, so the text is not clipped there.
    EXPECT_LT(rows.back(), label.bottom());

    // The button draws its caption in the platform's look: not the grey ground.
    EXPECT_GT(count_not(shot, button, grey), button.width() * button.height() / 2);
}

// ---- keys on the two buttons ----

struct KeyRow {
    const char* name;
    Win win;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Whether the key presses the focused button, hiding its window.
    bool presses;
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class Keys : public Atlas, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(Keys, KeysOnTheFocusedButton)
{
    const KeyRow& row = GetParam();
    show(row.win);
    // The button must already hold the focus when the window is shown; no click gives it focus
    // here.
    ASSERT_TRUE(button_of(reg, row.win)->hasFocus());
    QTest::keyClick(widget(row.win)->windowHandle(), row.key, row.modifiers);
    // A press is animated, with the button down first and clicked later, so the test polls for up
    // to 2 s. A key that does nothing is given 300 ms before the window must still be visible.
    if (row.presses) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return reg.state(row.win) == State::Hidden; }, 2000));
        if (row.win == Win::frmSWNE1) {
            EXPECT_EQ(reg.state(Win::frmSWNE2), State::Visible);
        }
    } else {
        QTest::qWait(300);
        EXPECT_EQ(reg.state(row.win), State::Visible);
        EXPECT_TRUE(widget(row.win)->isVisible());
    }
}

// Escape never presses a button, and Alt+O is not an access key for OK, while Alt+M is one for
// "&More...".
const KeyRow kKeys[] = {
    {"more_alt_m", Win::frmSWNE1, Qt::Key_M, Qt::AltModifier, true},
    {"more_space", Win::frmSWNE1, Qt::Key_Space, Qt::NoModifier, true},
    {"more_return", Win::frmSWNE1, Qt::Key_Return, Qt::NoModifier, true},
    {"more_escape", Win::frmSWNE1, Qt::Key_Escape, Qt::NoModifier, false},
    {"ok_space", Win::frmNoMap, Qt::Key_Space, Qt::NoModifier, true},
    {"ok_return", Win::frmNoMap, Qt::Key_Return, Qt::NoModifier, true},
    {"ok_keypad_enter", Win::frmNoMap, Qt::Key_Enter, Qt::KeypadModifier, true},
    {"ok_escape", Win::frmNoMap, Qt::Key_Escape, Qt::NoModifier, false},
    {"ok_alt_o_is_no_access_key", Win::frmNoMap, Qt::Key_O, Qt::AltModifier, false},
};

INSTANTIATE_TEST_SUITE_P(Qt, Keys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// After cmdNext hides page 1 and shows page 2, showing page 1 again must reuse the same instance,
// with created still 1, and the focus must be back on its button.
TEST_F(Atlas, PageOneComesBackWithTheFocusOnItsButton)
{
    show(Win::frmSWNE1);
    QTest::mouseClick(button_of(reg, Win::frmSWNE1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget(Win::frmSWNE2)));
    show(Win::frmSWNE1);
    EXPECT_TRUE(button_of(reg, Win::frmSWNE1)->hasFocus());
    EXPECT_EQ(reg.created(Win::frmSWNE1), 1);
}

// ---- the end of the program ----

// One user action on the running program.
struct Act {
    enum What { Close, Press } what;
    Win win;
    // Whether the registry must report the end right after this act.
    bool ends;  // the loop stops after it
};

struct EndRow {
    const char* name;
    std::vector<Win> shown;
    std::vector<Act> acts;
};

void PrintTo(const EndRow& row, std::ostream* os) { *os << row.name; }

// No Atlas fixture: each row builds its own registry, so only the windows it lists are shown.
class EndOfProgram : public ::testing::TestWithParam<EndRow> {};

// The acts run from timers inside toolkit().run(), because the end only shows as the loop
// returning. The watchdog exits the loop with 2 after 5 s, so a program that never ends fails the
// run check instead of hanging.
TEST_P(EndOfProgram, LoopRunsWhileAWindowIsVisible)
{
    const EndRow& row = GetParam();
    Registry reg(toolkit());
    for (Win w : row.shown)
        reg.show(w);

    // Each act runs from the loop, then schedules the next one if the loop goes on.
    std::size_t next = 0;
    std::vector<std::string> failures;
    std::function<void()> act = [&] {
        const Act& a = row.acts[next++];
        QWidget* w = widget_of(reg, a.win);
        if (a.what == Act::Close)
            w->close();
        else
            QTest::mouseClick(w->findChild<QPushButton*>(), Qt::LeftButton);
        if (reg.ended() != a.ends)
            failures.push_back("act " + std::to_string(next) + (a.ends ? ": program went on" : ": program ended"));
        // Schedules the next act only while the program runs and acts remain. An act that ends the
        // program too early therefore leaves next short of the act count.
        if (!reg.ended() && next < row.acts.size())
            QTimer::singleShot(20, act);
    };
    QTimer::singleShot(20, act);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    watchdog.start(5000);

    EXPECT_EQ(toolkit().run(), 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(next, row.acts.size());
    // After the loop returns, every window must be Absent, hidden ones included.
    for (std::size_t i = 0; i < kWindowCount; ++i)
        EXPECT_EQ(reg.state(static_cast<Win>(i)), State::Absent);  // hidden ones discarded too
}

// Examples: closing frmMain while frmNW is visible does not end the program, and closing frmNW
// then does. cmdNext on the last window hides page 1 but shows page 2, so the program goes on.
INSTANTIATE_TEST_SUITE_P(
    Qt, EndOfProgram,
    ::testing::Values(
        EndRow{"closing_the_only_window", {Win::frmMain}, {{Act::Close, Win::frmMain, true}}},
        EndRow{"closing_main_leaves_the_others",
               {Win::frmMain, Win::frmNW},
               {{Act::Close, Win::frmMain, false}, {Act::Close, Win::frmNW, true}}},
        EndRow{"ok_on_the_last_window", {Win::frmNoMap}, {{Act::Press, Win::frmNoMap, true}}},
        EndRow{"ok_with_another_window_open",
               {Win::frmNE, Win::frmNoMap},
               {{Act::Press, Win::frmNoMap, false}, {Act::Close, Win::frmNE, true}}},
        EndRow{"more_on_the_last_window_goes_on",
               {Win::frmSWNE1},
               {{Act::Press, Win::frmSWNE1, false}, {Act::Close, Win::frmSWNE2, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pel::qt_test
