// The client list with 100,000 clients: time to lay the pages out and draw the first one (what
// the preview waits for), then to write the whole list as a PDF, with its size and the peak memory.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_impressao [CLIENTES] [PASTA_DAS_FONTES]
#include "Impressos.h"
#include "MassaDados.h"
#include "db/Connection.h"
#include "report/Fonts.h"
#include "report/Printout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace zeltra;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int clientes = argc > 1 ? std::atoi(argv[1]) : 100000;
    report::setFontFolder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZELTRA_FONTS_DIR));
    QTemporaryDir pasta;
    db::Connection conexao;
    massa::abreCopiaDoBancoFornecido(conexao, pasta.path());
    massa::geraClientes(conexao, clientes);
    report::loadFonts();

    QElapsedTimer relogio;
    relogio.start();
    auto printout = std::make_shared<report::Printout>(documentos::relacaoClientes(conexao, {}));
    const double paginado = relogio.nsecsElapsed() / 1e6;
    const QImage primeira = printout->pageImage(0, 96 / 25.4);
    const double primeiraPagina = relogio.nsecsElapsed() / 1e6;
    const double memoriaPrevia = massa::picoDeMemoriaMiB();

    relogio.restart();
    const QString pdf = pasta.filePath(QStringLiteral("Relação de Clientes.pdf"));
    printout->writePdf(pdf);
    const double todoPdf = relogio.nsecsElapsed() / 1e6;

    std::printf("clientes: %d, páginas: %d\n", clientes, printout->pageCount());
    std::printf("páginas dispostas: %.0f ms; primeira página desenhada: %.0f ms (pico de memória %.0f MiB)\n",
                paginado, primeiraPagina, memoriaPrevia);
    std::printf("PDF inteiro: %.0f ms, %.1f MiB (pico de memória %.0f MiB)\n", todoPdf,
                QFileInfo(pdf).size() / 1048576.0, massa::picoDeMemoriaMiB());
    return primeira.isNull() ? 1 : 0;
}
