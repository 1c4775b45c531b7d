// A program that quits while an abandoned connectivity check is still blocked in its worker
// thread: it must end normally, without touching what is gone.
#include "VerificaInternet.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <thread>

using namespace zeltra;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TThreadInternet::setTentativa([](const DestinoConexao &, const std::atomic<bool> &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
    });
    QTimer::singleShot(100, [] {
        if (frmVerificaInternet)
            frmVerificaInternet->lblCancelarClick();
    });
    const bool conectou = VerificaConexao(QStringLiteral("http://www.quillborne.com.br"));
    std::puts(conectou ? "conectou" : "cancelada");
    return 0;
}
