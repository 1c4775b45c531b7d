// A title with many installments in the preview: how long until its first page shows, and until
// every page is laid out; the duplicata with its second copy and the promissory notes.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_previa [PARCELAS] [PASTA_DAS_FONTES]
#include "ImprimeBoletos.h"
#include "Impressos.h"
#include "MassaDados.h"
#include "Medicao.h"
#include "db/Connection.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace zeltra;

namespace {

void titulo(db::Connection &conexao, qint64 numero, int tipo, int parcelas)
{
    conexao.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, Avalista_ID, "
                                   "DataEmissao, PracaPgto_ID) VALUES (1, :n, 1, :t, 2, '2025-03-01', 5583)"),
                    {{QStringLiteral("n"), numero}, {QStringLiteral("t"), tipo}});
    conexao.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :p) "
                                   "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                                   "SELECT 1, :n, i, date('2025-04-01', '+' || i || ' days'), 123456789 FROM n"),
                    {{QStringLiteral("n"), numero}, {QStringLiteral("p"), parcelas}});
    conexao.execute(QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) "
                                   "VALUES (1, :n, '2025-03-01', 4711, 999999900)"),
                    {{QStringLiteral("n"), numero}});
}

// The preview opened as the title window opens it: the time until it shows its first page, and
// until its count of pages is complete.
void mede(const char *nome, const std::function<void()> &abre)
{
    QList<double> primeira, todas;
    int paginas = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        double aPrimeira = -1, aUltima = -1;
        // The preview, as soon as it is there: when it has drawn its first page, and when its
        // layout has ended (at once for a printout laid out whole).
        QTimer espia;
        espia.setInterval(0);
        QObject::connect(&espia, &QTimer::timeout, [&] {
            auto *janela = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
            if (!janela)
                return;
            espia.stop();
            const auto terminou = [&, janela] {
                aUltima = relogio.nsecsElapsed() / 1e6;
                paginas = janela->printout().pageCount();
                janela->reject();
            };
            QObject::connect(janela, &report::PreviewWindow::pagePainted, janela, [&, janela, terminou] {
                if (aPrimeira < 0)
                    aPrimeira = relogio.nsecsElapsed() / 1e6;
                if (janela->printout().layoutComplete())
                    terminou();
            });
            QObject::connect(janela, &report::PreviewWindow::layoutFinished, janela, [&, janela, terminou] {
                if (aPrimeira >= 0)
                    terminou();
            });
        });
        espia.start();
        abre();
        primeira << aPrimeira;
        todas << aUltima;
    }
    std::printf("%s (%d páginas): primeira página na tela %.0f ms; todas as páginas dispostas %.0f ms\n", nome,
                paginas, massa::mediana(primeira), massa::mediana(todas));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int parcelas = argc > 1 ? std::atoi(argv[1]) : 364;
    report::setFontFolder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZELTRA_FONTS_DIR));
    QTemporaryDir pasta;
    db::Connection conexao;
    massa::abreCopiaDoBancoFornecido(conexao, pasta.path());
    massa::geraEmpresas(conexao, 1);
    massa::geraClientes(conexao, 10);
    titulo(conexao, 1, 0, parcelas);
    titulo(conexao, 2, 1, parcelas);
    titulo(conexao, 3, 2, parcelas);
    report::loadFonts();
    std::printf("parcelas: %d\n", parcelas);
    mede("duplicatas com a segunda via", [&] {
        report::preview(documentos::duplicatas(conexao, 1, 1, documentos::Natureza::Venda, true));
    });
    mede("notas promissórias", [&] { report::preview(documentos::notasPromissorias(conexao, 1, 2)); });
    const QString conf = pasta.filePath(QStringLiteral("zeltra.conf"));
    mede("boletos", [&] { ImprimeBoletos(conexao, conf, {1, 3}, QDate(2025, 3, 1)); });
    return 0;
}
