/*
 * Drives the titles report window TfrmRelTitulos through the Programa main window, opened from its
 * menu action. It checks the opening state, the preview, exports with the window's filters and the
 * guarantor list that is enabled only for promissory notes. It also covers keyboard moves, the F2
 * client search, date checks, each way of closing, and a boleto's title print through servicos().
 * Messages and file pickers go through the messages stub. A dialog is handled by a callback
 * registered with whenDialogShown before the action that opens it.
 */
#include "../registers/Programa.h"

#include "PesqCli.h"
#include "RelTitulos.h"
#include "Servicos.h"
#include "Titulos.h"
#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_PesqCli.h"
#include "ui_PreviewWindow.h"
#include "ui_Principal.h"
#include "ui_RelTitulos.h"

#include <QFile>
#include <QTest>

using namespace zeltra;

namespace {

class JanelaRelTitulos : public Programa {
protected:
    // Company 3 has no titles, which gives the "nothing found" case. Title 1/1 falls due on 31/03
    // with a time of day, which tests the end day.
    void SetUp() override
    {
        Programa::SetUp();
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        for (const char *sql : {
                 "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'Matriz'), (2, 'Filial'), (3, 'Sem titulos')",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Fantasia) VALUES (1, 'Ana Souza', 'Ana'), "
                 "(2, 'Bruno Lima', 'Bruno'), (5, 'Carla Avalista', 'Carla')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo) VALUES "
                 "(1, 1, 1, NULL, 0), (1, 2, 2, 5, 1), (2, 1, 2, NULL, 0)",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, DataRecebimento) "
                 "VALUES (1, 1, 1, '2025-03-31 14:00:00', 333300, NULL), (1, 2, 1, '2025-04-10', 1000000, "
                 "'2025-04-10'), (2, 1, 1, '2025-05-01', 50000, NULL)",
             })
            exec(QString::fromUtf8(sql));
        // The company lookup's query is refreshed after the inserts so that it lists the new
        // companies.
        dados->qrPesqEmpresas.refresh();
    }
    // Opens the window through the menu action, as a user would. frmRelTitulos is the guarded
    // reference the window sets, and the close test expects it to be cleared.
    TfrmRelTitulos *abre()
    {
        principal->ui()->Titulosemitidos1->trigger();
        EXPECT_TRUE(frmRelTitulos);
        return frmRelTitulos.data();
    }
    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The rows the export writes with the window's filters, without the header.
    QStringList exporta(TfrmRelTitulos *f)
    {
        const QString arquivo = pasta.filePath(QStringLiteral("saida.csv"));
        QFile::remove(arquivo);
        messages.pick(arquivo);
        clica(f->ui()->btExporta);
        QFile csv(arquivo);
        if (!csv.open(QIODevice::ReadOnly))
            return {QStringLiteral("(nada exportado)")};
        QStringList linhas = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        linhas.removeFirst();
        // The message counts the rows written, so it must match the rows read back.
        EXPECT_EQ(messages.last().text, QStringLiteral("%1 parcelas exportadas para \"%2\".").arg(linhas.size()).arg(arquivo));
        return linhas;
    }

    // Takes a picture of the window when ZELTRA_PASTA_TELAS names a folder.
    void fotografa(QWidget *janela, const QString &nome)
    {
        // Without the variable, or with it empty, no picture is taken.
        if (const QString pastaTelas = qEnvironmentVariable("ZELTRA_PASTA_TELAS"); !pastaTelas.isEmpty())
            janela->grab().save(pastaTelas + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
};

} // namespace

TEST_F(JanelaRelTitulos, OpensEmptyWithTheGuarantorListDisabled)
{
    TfrmRelTitulos *f = abre();
    auto *u = f->ui();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Controle de Títulos Emitidos"));
    EXPECT_EQ(f->size(), QSize(320, 400));   // the kinds take two rows
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));   // the top-left corner of the work area
    EXPECT_TRUE(u->rbTodos->isChecked());
    EXPECT_TRUE(u->rbAmbos->isChecked());
    EXPECT_TRUE(u->dtIni->vazio());
    EXPECT_TRUE(u->dtFim->vazio());
    EXPECT_FALSE(u->lkEmpresa->escolha());
    EXPECT_FALSE(u->lcbCliente->escolha());
    EXPECT_FALSE(u->lcbAvalista->isEnabled());
    EXPECT_EQ(u->lbDe->buddy(), u->dtIni);
    EXPECT_EQ(u->lbAte->buddy(), u->dtFim);
    EXPECT_EQ(u->btImprime->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(u->btExporta->text(), QStringLiteral("E&xportar"));
    EXPECT_EQ(u->btFechar->text(), QStringLiteral("&Sair"));
    fotografa(f->parentWidget(), QStringLiteral("janela-filtros"));
}

// The callback checks the preview while it is shown, and Escape closes it so that the click
// returns.
TEST_F(JanelaRelTitulos, PrintShowsTheReportAtPageWidth)
{
    TfrmRelTitulos *f = abre();
    bool mostrou = false;
    testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *w) {
        mostrou = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Relação de Títulos Emitidos"));
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->ui()->lbPagina->text(), QStringLiteral("Página 1 de 1"));
        // Zoomed to the page's width once laid out.
        QTest::qWait(50);
        const double largura = w->ui()->rolagem->viewport()->width() - 24;
        // At page width, 210 mm times the screen's dots per mm times the zoom should equal the
        // viewport's width less 24, within 2 pixels.
        EXPECT_NEAR(w->zoom() * 210 * w->screenDotsPerMm(), largura, 2);
        fotografa(w, QStringLiteral("previa-relatorio"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    clica(f->ui()->btImprime);
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(messages.shown.size(), 0) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// Company 3 has no titles. Both Print and Export say so, and Export never opens the file picker.
TEST_F(JanelaRelTitulos, NothingFoundIsSaidAndNothingShown)
{
    TfrmRelTitulos *f = abre();
    f->ui()->lkEmpresa->escolhe(3);
    clica(f->ui()->btImprime);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Information);
    EXPECT_EQ(messages.last().text, QStringLiteral("Não existem registros para os parâmetros informados."));
    clica(f->ui()->btExporta);
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.pickerCaptions.isEmpty());
    // A start after the end, likewise.
    f->ui()->lkEmpresa->escolhe(std::nullopt);
    f->ui()->dtIni->setData(QDate(2025, 6, 1));
    f->ui()->dtFim->setData(QDate(2025, 5, 1));
    clica(f->ui()->btImprime);
    EXPECT_EQ(messages.last().text, QStringLiteral("Não existem registros para os parâmetros informados."));
}

// Unfiltered there are 3 rows. The end 31/03 keeps 1/1/1 even though it is due at 14:00, and its
// 333300 shows as 33,33.
TEST_F(JanelaRelTitulos, FiltersReachTheRowsAndTheEndDayCountsWhole)
{
    TfrmRelTitulos *f = abre();
    auto *u = f->ui();
    EXPECT_EQ(exporta(f).size(), 3);
    digita(u->dtFim, QStringLiteral("31032025"));
    EXPECT_EQ(exporta(f), QStringList{QStringLiteral("Duplicata;Ana Souza;1;1;31/03/2025;33,33;;;;;;")});
    EXPECT_EQ(messages.last().text, QStringLiteral("1 parcelas exportadas para \"%1\".").arg(pasta.filePath(QStringLiteral("saida.csv"))));
    u->dtFim->limpa();
    clica(u->rbPagos);
    // Pagos leaves 1/2/1, received on its due date, with guarantor Carla Avalista. Company 2 then
    // leaves only 2/1/1, with 50000 shown as 5,00.
    EXPECT_EQ(exporta(f), QStringList{QStringLiteral("Promissória;Bruno Lima;2;1;10/04/2025;100,00;10/04/2025;Carla Avalista;;;;")});
    clica(u->rbTodos);
    u->lkEmpresa->escolhe(2);
    EXPECT_EQ(exporta(f), QStringList{QStringLiteral("Duplicata;Bruno Lima;1;1;01/05/2025;5,00;;;;;;")});
}

// The boleto raises the unfiltered count to 4. Choosing Boleto keeps the guarantor list disabled,
// and Duplicata leaves 1/1/1 and 2/1/1.
TEST_F(JanelaRelTitulos, BoletosAreAKindOfTheFilterAndOfTheSpreadsheet)
{
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (1, 9, 1, 2)"));
    exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                        "VALUES (1, 9, 1, '2025-07-01', 10000)"));
    TfrmRelTitulos *f = abre();
    auto *u = f->ui();
    EXPECT_EQ(u->rbBoleto->text(), QStringLiteral("Boleto"));
    EXPECT_EQ(exporta(f).size(), 4);
    clica(u->rbBoleto);
    EXPECT_FALSE(u->lcbAvalista->isEnabled());
    EXPECT_EQ(exporta(f), QStringList{QStringLiteral("Boleto;Ana Souza;9;1;01/07/2025;1,00;;;;;;")});
    clica(u->rbDuplicata);
    EXPECT_EQ(exporta(f).size(), 2);
}

// Choosing a guarantor of no title gives no message at once; only the export reports that nothing
// was found.
TEST_F(JanelaRelTitulos, TheGuarantorListShowsAChoiceOnlyWhileItFilters)
{
    TfrmRelTitulos *f = abre();
    auto *u = f->ui();
    clica(u->rbPromissoria);
    ASSERT_TRUE(u->lcbAvalista->isEnabled());
    u->lcbAvalista->escolhe(1);   // guarantor of no title
    EXPECT_EQ(u->lcbAvalista->currentText(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(messages.shown.size(), 0);
    clica(u->btExporta);
    EXPECT_EQ(messages.last().text, QStringLiteral("Não existem registros para os parâmetros informados."));
    // "Ambos": the list is disabled and shows no choice, and none filters.
    clica(u->rbAmbos);
    EXPECT_FALSE(u->lcbAvalista->isEnabled());
    EXPECT_EQ(u->lcbAvalista->currentText(), QString());
    EXPECT_FALSE(u->lcbAvalista->escolha());
    EXPECT_FALSE(f->filtro().avalista);
    EXPECT_EQ(exporta(f).size(), 3);
    // Back to "Promissória", the choice comes back and filters again; Delete clears it.
    clica(u->rbPromissoria);
    EXPECT_EQ(u->lcbAvalista->currentText(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(u->lcbAvalista->escolha(), 1);
    u->lcbAvalista->escolhe(5);
    EXPECT_EQ(exporta(f).size(), 1);
    u->lcbAvalista->setFocus();
    // Delete clears the choice. The switch to Ambos and back shows that a cleared choice is not
    // restored.
    QTest::keyClick(u->lcbAvalista, Qt::Key_Delete);
    EXPECT_FALSE(u->lcbAvalista->escolha());
    clica(u->rbAmbos);
    clica(u->rbPromissoria);
    EXPECT_FALSE(u->lcbAvalista->escolha());
}

// Enter moves focus from start to end to company. The search dialog filters on "bru", and Enter on
// the grid picks Bruno, drawee 2.
TEST_F(JanelaRelTitulos, EnterMovesOnAndF2ChoosesTheClient)
{
    TfrmRelTitulos *f = abre();
    auto *u = f->ui();
    u->dtIni->setFocus();
    QTest::keyClick(u->dtIni, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->dtFim);
    QTest::keyClick(u->dtFim, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->lkEmpresa);
    testing_support::whenDialogShown<TfrmPesqCli>([](TfrmPesqCli *p) {
        QTest::keyClicks(p->ui()->edFantasia, QStringLiteral("bru"));
        p->ui()->DBGrid1->setFocus();
        QTest::keyClick(p->ui()->DBGrid1, Qt::Key_Return);
    });
    u->lcbCliente->setFocus();
    QTest::keyClick(u->lcbCliente, Qt::Key_F2);
    EXPECT_EQ(u->lcbCliente->escolha(), 2);
    EXPECT_EQ(u->lcbCliente->currentText(), QStringLiteral("Bruno Lima"));
    // A search closed without a choice leaves the list as it was.
    testing_support::whenDialogShown<TfrmPesqCli>([](TfrmPesqCli *p) { p->reject(); });
    QTest::keyClick(u->lcbCliente, Qt::Key_F2);
    EXPECT_EQ(u->lcbCliente->escolha(), 2);
}

// 31/02/2025 does not exist. The message shows it as dd/mm/yyyy, and focus returns to the start
// date.
TEST_F(JanelaRelTitulos, AnInvalidDateIsRefusedWithItsMessage)
{
    TfrmRelTitulos *f = abre();
    digita(f->ui()->dtIni, QStringLiteral("31022025"));
    clica(f->ui()->btImprime);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().text, QStringLiteral("A data \"31/02/2025\" não é válida. Use o formato dd/mm/aaaa."));
    EXPECT_EQ(QApplication::focusWidget(), f->ui()->dtIni);
}

// The window is closed four ways: the Sair button, Escape, the parent's close box and FechaTelas.
// Each time the deferred deletion is run before the reference is checked.
TEST_F(JanelaRelTitulos, ClosesEveryWayAndOpensAgain)
{
    // A closed window is destroyed and its reference cleared.
    const auto fechada = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frmRelTitulos.isNull();
    };
    clica(abre()->ui()->btFechar);
    EXPECT_TRUE(fechada());
    EXPECT_TRUE(principal->telasFilhas().isEmpty());
    TfrmRelTitulos *f = abre();
    f->ui()->rbPagos->setFocus();
    QTest::keyClick(f->ui()->rbPagos, Qt::Key_Escape);
    EXPECT_TRUE(fechada());
    EXPECT_TRUE(abre()->parentWidget()->close());   // the close box
    EXPECT_TRUE(fechada());
    abre();
    // Yes is set in advance as the answer to the question FechaTelas may ask before closing.
    messages.answer(ui::Answer::Yes);
    EXPECT_TRUE(principal->FechaTelas());
    EXPECT_TRUE(fechada());
    // Opened again, it starts afresh.
    f = abre();
    EXPECT_TRUE(f->ui()->rbTodos->isChecked());
    EXPECT_FALSE(f->ui()->lcbAvalista->isEnabled());
}

// The boleto title has two installments, and its print preview has two pages.
TEST_F(JanelaRelTitulos, TheTitlePrintOfABoletoShowsItsSlips)
{
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES (1, 9, 1, 2)"));
    exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                        "VALUES (1, 9, 1, '2025-07-01', 10000), (1, 9, 2, '2025-08-01', 10000)"));
    ASSERT_TRUE(servicos().imprimeTitulo);
    bool mostrou = false;
    testing_support::whenDialogShown<report::PreviewWindow>([&](report::PreviewWindow *w) {
        mostrou = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Visualização"));
        EXPECT_EQ(w->ui()->lbPagina->text(), QStringLiteral("Página 1 de 2"));
        w->reject();
    });
    servicos().imprimeTitulo(ChaveTitulo{1, 9}, false);
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(messages.shown.size(), 0) << messages.texts().join(QLatin1Char('|')).toStdString();
}
