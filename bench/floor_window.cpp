// The toolkit floor for the start-up figure: a bare Qt window of a given client size,
// with nothing in it, brought up the way the program brings up Qt. With a third
// argument it also shows that text in a label, which makes Qt load its fonts.
//   floor_window <width> <height> [text]
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc == 4) (new QLabel(QString::fromLocal8Bit(argv[3]), &window))->move(8, 8);
    window.show();
    return QApplication::exec();
}
