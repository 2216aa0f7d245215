// The test process's toolkit and the capture helpers; main() for the Qt tests.
#include "harness.h"

#include <memory>

#include <gtest/gtest.h>
#include <QTest>

namespace pel::qt_test {
namespace {
std::unique_ptr<platform::Toolkit> g_toolkit;
}

platform::Toolkit& toolkit() { return *g_toolkit; }

void show_and_wait(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

QImage capture(QWidget* w)
{
    QPixmap shot = w->grab();
    shot.setDevicePixelRatio(1.0);
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

int count_not(const QImage& img, const QRect& r, QRgb colour)
{
    int n = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += (img.pixel(x, y) | 0xFF000000u) != (colour | 0xFF000000u);
    return n;
}

}  // namespace pel::qt_test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no display.
    if (!GTEST_FLAG_GET(list_tests))
        pel::qt_test::g_toolkit = pel::platform::make_toolkit();
    const int status = RUN_ALL_TESTS();
    pel::qt_test::g_toolkit.reset();
    return status;
}
