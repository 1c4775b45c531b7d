// The peer of the start-up benchmark: a minimal Qt Widgets program that shows its main window
// maximised and ends at the first turn of its event loop, as the program does when measured.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("Zeltra"));
    janela.showMaximized();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
