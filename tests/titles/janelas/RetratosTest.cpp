/*
 * Writes PNG pictures of the title register and its invoice, search and settings dialogs for a
 * person to look at, and checks nothing. It skips unless ZELTRA_RETRATOS names a folder. Otherwise
 * it seeds three titles of company 1 with installments and invoices, walks the register's toolbar
 * and grabs each window once pending events are handled. Each dialog shot uses a whenDialogShown
 * handler set up before the click that shows the dialog; the handler grabs and then rejects, so
 * the test goes on.
 */
#include "Titulos.h"

#include "BarraCadastro.h"
#include "CadFaturas.h"
#include "Config.h"
#include "PesqTitulos.h"
#include "ui_CadTitulos.h"
#include "ui_Config.h"
#include "ui_Principal.h"

#include <QDir>
#include <QMainWindow>

using namespace zeltra;
using testing_support::whenDialogShown;

// Pictures of the title windows as a user sees them, for looking at, not for checking: run with
// ZELTRA_RETRATOS=<folder> on a real display (xvfb-run) to have them written there.
TEST_F(Titulos, Retratos)
{
    const QString destino = qEnvironmentVariable("ZELTRA_RETRATOS");
    if (destino.isEmpty())
        GTEST_SKIP() << "ZELTRA_RETRATOS not set";
    QDir().mkpath(destino);
    // Pending events run first so the window is laid out and painted before grab() copies it; the
    // picture goes to <folder>/<name>.png.
    const auto retrata = [&destino](QWidget *janela, const QString &nome) {
        QApplication::processEvents();
        janela->grab().save(destino + QLatin1Char('/') + nome + QStringLiteral(".png"));
    };
    exec(QStringLiteral("UPDATE Clientes SET RazaoSocial = 'Ana Souza Materiais de Construção' WHERE Cliente_ID = 1"));
    releListas();
    // Types 0, 1 and 2 become titles 15, 16 and 17, and the client alternates 1, 2, 1.
    for (int tipo = 0; tipo < 3; ++tipo) {
        const int numero = 15 + tipo;
        titulo(1, numero, tipo, 1 + tipo % 2);
        exec(QStringLiteral("UPDATE Duplicatas SET PracaPgto_ID = 5583, Descontode = '2% (dois por cento)', "
                            "DescontoAte = '%1', CondEspeciais = 'Pagamento em cheque sujeito a compensação', "
                            "Avalista_ID = 3, Avalista2_ID = 2, Observacao = 'Entrega na filial do centro' "
                            "WHERE Duplicata_ID = %2")
                 .arg(diasDeHoje(10))
                 .arg(numero));
        // Only the first title keeps a payment place.
        if (tipo != 0)
            exec(QStringLiteral("UPDATE Duplicatas SET PracaPgto_ID = NULL WHERE Duplicata_ID = %1").arg(numero));
        // Five installments spread around today, the first received a day after it fell due, so
        // the grid shows paid, past-due and future rows.
        parcela(1, numero, 1, diasDeHoje(-45), "1.250,00", diasDeHoje(-44));
        parcela(1, numero, 2, diasDeHoje(-15), "1.250,00");
        parcela(1, numero, 3, diasDeHoje(0), "1.250,00");
        parcela(1, numero, 4, diasDeHoje(15), "1.250,00");
        parcela(1, numero, 5, diasDeHoje(45), "1.250,00");
        fatura(1, numero, diasDeHoje(-50), 4711, "3.000,00");
        fatura(1, numero, diasDeHoje(-49), 4712, "3.250,00");
    }
    titulo(2, 15, 0, 2);   // the same number in the other company: the search tells them apart
    principal->resize(1280, 800);
    TfrmCadTitulos *f = abre();
    clica(f->ui()->ToolBar1->btPrimeiro);
    const char *nomes[] = {"duplicata", "promissoria", "boleto"};
    // Each picture is taken before moving on, so the names follow the records in the order the
    // toolbar walks them from the first.
    for (const char *nome : nomes) {
        retrata(principal.get(), QStringLiteral("titulos-%1").arg(QLatin1String(nome)));
        retrata(f, QStringLiteral("janela-%1").arg(QLatin1String(nome)));
        clica(f->ui()->ToolBar1->btProximo);
    }
    clica(f->ui()->ToolBar1->btPrimeiro);
    clica(f->ui()->ToolBar1->btAltera);
    retrata(f, QStringLiteral("janela-alterando"));
    clica(f->ui()->ToolBar1->btCancela);

    whenDialogShown<TfrmCadFaturas>([&](TfrmCadFaturas *j) {
        ativa(j);
        retrata(j, QStringLiteral("faturas"));
        j->reject();
    });
    clica(f->ui()->btAlteraFatura);
    whenDialogShown<TFrmPesqTitulos>([&](TFrmPesqTitulos *p) {
        ativa(p);
        retrata(p, QStringLiteral("pesquisa"));
        p->reject();
    });
    clica(f->ui()->ToolBar1->btPesquisa);
    whenDialogShown<TformConfig>([&](TformConfig *c) {
        ativa(c);
        retrata(c, QStringLiteral("configuracao-duplicata"));
        c->ui()->PageControl1->setCurrentIndex(1);
        retrata(c, QStringLiteral("configuracao-boletos"));
        c->reject();
    });
    principal->ui()->Configuracoes1->trigger();
}
