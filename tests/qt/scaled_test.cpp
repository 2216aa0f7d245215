// The atlas under a desktop's scale factor, where Qt's pixels are not the screen's.
// ctest runs this once per factor (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) and names
// the dpi the screen then has in PELIDROME_EXPECT_DPI. Every window must cover its
// layout's screen pixels, natural pictures unscaled, stretched ones filling their rectangle.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "app/registry.h"
#include "app/scene.h"
#include "captures.h"
#include "harness.h"

namespace pel::qt_test {
namespace {

int expected_dpi()
{
    const char* v = std::getenv("PELIDROME_EXPECT_DPI");
    return v ? std::atoi(v) : 0;
}

qreal ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

class Scaled : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(expected_dpi(), 0) << "PELIDROME_EXPECT_DPI names the dpi this run should see";
        ASSERT_GT(ratio(), 1.0) << "this run was meant to scale Qt's pixels";
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget* show(Win w)
    {
        reg.show(w);
        QWidget* widget = platform::qt::qt_widget(reg.window(w));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
        return widget;
    }

    Registry reg{toolkit()};
};

TEST_F(Scaled, DpiCountsScreenPixels)
{
    EXPECT_EQ(toolkit().dpi(), expected_dpi());
}

// Figures worked out by hand from the main window's 6825 x 7380 twips.
TEST_F(Scaled, MainWindowCoversItsScreenPixels)
{
    const QSize want = expected_dpi() == 192 ? QSize(910, 984) : expected_dpi() == 144 ? QSize(683, 738) : QSize(455, 492);
    EXPECT_EQ(capture(show(Win::frmMain)).size(), want);
}

class ScaledWindows : public Scaled, public ::testing::WithParamInterface<int> {};

// Every pixel of the client area, in screen pixels: the topmost picture's own pixel
// (for a stretched picture, the codec's scaling to its screen rectangle), or the ground.
TEST_P(ScaledWindows, PicturesAndGroundPixelForPixel)
{
    const Win win = static_cast<Win>(GetParam());
    const platform::Rect client = client_rect(layout(win), toolkit().dpi());
    const QImage shot = capture(show(win));
    // Under a fractional ratio Qt can't make every size: one screen pixel more at most.
    ASSERT_GE(shot.width(), client.w);
    ASSERT_GE(shot.height(), client.h);
    ASSERT_LE(shot.width(), client.w + 1);
    ASSERT_LE(shot.height(), client.h + 1);
    const QRgb ground = win == Win::frmNoMap ? qRgb(64, 64, 64) : face();
    const std::vector<int> wrong = wrong_pixels(shot, win, toolkit().dpi(), ground, 1);
    const auto& controls = layout(win).controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(wrong[i], 0) << controls[i].name;
    EXPECT_EQ(wrong.back(), 0) << "ground";
}

INSTANTIATE_TEST_SUITE_P(Qt, ScaledWindows, ::testing::Range(0, static_cast<int>(kWindowCount)),
                         [](const auto& info) { return std::string(window_name(static_cast<Win>(info.param))); });

// Qt reports the mouse in its own pixels; the core must hear screen pixels. The gap
// between the main window's two columns is 5 pixels at 96 dpi: a point just inside
// imgNE opens its quarter, one in the gap opens nothing.
struct PointRow {
    const char* name;
    int dx;  // screen pixels from imgNE's left edge
    bool opens;
};
void PrintTo(const PointRow& row, std::ostream* os) { *os << row.name; }

class ScaledClicks : public Scaled, public ::testing::WithParamInterface<PointRow> {};

TEST_P(ScaledClicks, LandWhereTheScreenPixelsSay)
{
    QWidget* main = show(Win::frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const Control* ne = find_control(Win::frmMain, "imgNE");
    ASSERT_NE(ne, nullptr);
    const platform::Rect r = control_rect(*ne, toolkit().dpi());
    // The screen pixel in Qt's pixels, a fraction where the ratio is not whole, as Qt
    // reports a real mouse; QTest would round it to a whole Qt pixel.
    const QPointF at((r.x + GetParam().dx) / ratio(), (r.y + r.h / 2) / ratio());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, main->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(main, &event);
    }
    EXPECT_EQ(reg.state(Win::frmNE) == State::Visible, GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Qt, ScaledClicks,
                         ::testing::Values(PointRow{"inside_imgNE", 2, true}, PointRow{"in_the_gap", -3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pel::qt_test
