/*
 * Tests the installment part of the title register: the generator that splits a total into a run
 * of installments, the entry row that inserts or changes one, deletion of one or of all, the
 * grid's colours, and the book of duplicatas that the stores feed. The Parcelas fixture adds gera,
 * which fills the generator as a user would and presses its button, and uses redigita to replace a
 * field's text by keys. Results are read through parcelas(), the grids, the total label and the
 * messages the fixture captures. A question the code asks gets the reply set beforehand with
 * messages.answer.
 */
#include "Titulos.h"

#include "BarraCadastro.h"
#include "ui/CampoData.h"
#include "ui/CampoValor.h"
#include "ui_CadTitulos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QImage>

using namespace zeltra;

namespace {

// Replaces a field's whole text by keys: the focus comes first so the keys land, then Ctrl+A and
// Delete empty the field. An empty texto leaves the field empty.
void redigita(QWidget *campo, const QString &texto)
{
    campo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
}

class Parcelas : public Titulos {
protected:
    // The generator filled as a user fills it, then "&Gerar Parcelas".
    void gera(TfrmCadTitulos *f, const QString &total, int quantas, const QString &primeira, int todoDia = 0)
    {
        auto *u = f->ui();
        redigita(u->txtVrTotal, total);
        // The count is set by value after the field takes focus, not typed.
        u->txtParcelamento->setFocus(Qt::MouseFocusReason);
        u->txtParcelamento->setValue(quantas);
        redigita(u->dtInicio, primeira);
        if (todoDia > 0) {
            clica(u->RadioButton2);
            u->txtDia->setValue(todoDia);
        } else {
            clica(u->RadioButton1);
        }
        // RzBitBtn1 is the generate button.
        clica(u->RzBitBtn1);
    }
};

} // namespace

TEST_F(Parcelas, TodoDiaKeepsTheDayOrTheMonthsLastDay)
{
    titulo(1, 1);
    titulo(1, 2);
    // The register opens on 1/2, the title whose installments the first check reads.
    TfrmCadTitulos *f = abre();
    // 100,00 in 3: each installment but the last gets 33,33, and the last takes the rest, 100,00 −
    // 66,66 = 33,34. Day 31 becomes 28 in February, that month's last day.
    gera(f, QStringLiteral("100,00"), 3, QStringLiteral("31/01/2025"), 31);
    EXPECT_EQ(parcelas(1, 2), (QStringList{"1 31/01/2025 33,33", "2 28/02/2025 33,33", "3 31/03/2025 33,34"}));
    EXPECT_EQ(f->ui()->lbTotalParcelas->text(), QStringLiteral("100,00"));
    // Back to title 1/1.
    clica(f->ui()->ToolBar1->btAnterior);
    // The first installment keeps its own date, 25/03; the later ones fall on day 10 of the
    // following months.
    gera(f, QStringLiteral("300"), 3, QStringLiteral("25/03/2024"), 10);
    EXPECT_EQ(parcelas(1, 1), (QStringList{"1 25/03/2024 100,00", "2 10/04/2024 100,00", "3 10/05/2024 100,00"}));
    // txtPrazo is disabled while the fixed-day option is chosen.
    EXPECT_FALSE(f->ui()->txtPrazo->isEnabled());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A new series goes after the highest number, whatever the gaps; nothing is replaced.
TEST_F(Parcelas, ASeriesIsAppendedAfterTheHighestNumber)
{
    titulo(1, 1);
    // Numbers 1, 2 and 5 leave gaps at 3 and 4, which the run does not fill.
    for (int n : {1, 2, 5})
        parcela(1, 1, n, QStringLiteral("10/01/2025"), "10,00");
    TfrmCadTitulos *f = abre();
    EXPECT_EQ(f->ui()->txtVrTotal->text(), QStringLiteral("0,00"));   // installments: no prefill
    // The title already has installments, so the run asks first; Yes lets it go on.
    messages.answer(ui::Answer::Yes);
    // 0,05 in 2: the share of 0,025 rounds to 0,03 for the first, and the last takes 0,05 − 0,03 =
    // 0,02. The numbers go on at 6 and 7, and the second falls 30 days after the first.
    gera(f, QStringLiteral("0,05"), 2, QStringLiteral("10/01/2026"));
    EXPECT_EQ(parcelas(1, 1), (QStringList{"1 10/01/2025 10,00", "2 10/01/2025 10,00", "5 10/01/2025 10,00",
                                           "6 10/01/2026 0,03", "7 09/02/2026 0,02"}));
    EXPECT_EQ(f->ui()->DBGrid1->model()->rowCount(), 5);
    // 3 × 10,00 + 0,05 = 30,05.
    EXPECT_EQ(f->ui()->lbTotalParcelas->text(), QStringLiteral("30,05"));
}

// A run added to a title that has installments says first how many it has and their total, and
// how many and what total it will have; "Não", the default, adds nothing.
TEST_F(Parcelas, AnotherRunOnATitleWithInstallmentsIsAskedFirst)
{
    titulo(1, 5);
    titulo(2, 5);
    for (int n : {1, 2, 3})
        parcela(1, 5, n, QStringLiteral("10/0%1/2025").arg(n), "500,00");
    parcela(2, 5, 1, QStringLiteral("10/01/2025"), "999,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btAnterior);   // title 5 of the first company
    // No answers the question, so nothing is added.
    messages.answer(ui::Answer::No);
    gera(f, QStringLiteral("1.500"), 3, QStringLiteral("10/04/2025"));
    ASSERT_EQ(messages.shown.size(), 1);
    // The question counts the 3 stored installments of 1.500,00, then adds the run's 3 and
    // 1.500,00: 6 installments and 3.000,00.
    EXPECT_EQ(messages.last().text, QStringLiteral("Este título já tem 3 parcelas, no total de 1.500,00. Com mais 3 parcelas, "
                                                   "ficará com 6 parcelas, no total de 3.000,00. Deseja gerar as novas parcelas?"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Question);
    EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(parcelas(1, 5).size(), 3);
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("1.500,00"));   // kept for another try

    messages.answer(ui::Answer::Yes);
    gera(f, QStringLiteral("250"), 1, QStringLiteral("10/04/2025"));
    // With one new installment the text turns singular ("mais 1 parcela", "a nova parcela");
    // 1.500,00 + 250,00 = 1.750,00.
    EXPECT_EQ(messages.last().text, QStringLiteral("Este título já tem 3 parcelas, no total de 1.500,00. Com mais 1 parcela, "
                                                   "ficará com 4 parcelas, no total de 1.750,00. Deseja gerar a nova parcela?"));
    EXPECT_EQ(parcelas(1, 5).last(), QStringLiteral("4 10/04/2025 250,00"));
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("1.750,00"));
    // Title 5 of the other company still has its single installment.
    EXPECT_EQ(parcelas(2, 5).size(), 1);

    // The first run of a title asks nothing.
    titulo(1, 6);
    // Refreshed so navigation can reach the title just inserted; the assert guards that btProximo
    // landed on it.
    f->qrDuplicatas.refresh();
    clica(u->ToolBar1->btProximo);
    ASSERT_EQ(f->tituloAtual(), (ChaveTitulo{1, 6}));
    gera(f, QStringLiteral("100"), 2, QStringLiteral("10/04/2025"));
    // Still only the two messages of the earlier runs: nothing is asked for a title without
    // installments.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(parcelas(1, 6).size(), 2);
}

// The title's key is its company and its number: "Apagar todos" on title 5 of one company leaves
// title 5 of the other as it was.
TEST_F(Parcelas, ApagarTodosLeavesTheSameNumberOfTheOtherCompany)
{
    titulo(1, 5);
    titulo(2, 5);
    for (int n : {1, 2})
        parcela(1, 5, n, QStringLiteral("10/0%1/2025").arg(n), "10,00");
    for (int n : {1, 2, 3})
        parcela(2, 5, n, QStringLiteral("20/0%1/2025").arg(n), "20,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btAnterior);
    ASSERT_EQ(f->tituloAtual(), (ChaveTitulo{1, 5}));
    messages.answer(ui::Answer::Yes);
    u->DBGrid1->actions().value(0)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Deseja apagar todas as parcelas?"});
    // Only company 1's title 5 is emptied; company 2's three installments remain, and they show
    // with 60,00 once the register moves there.
    EXPECT_TRUE(parcelas(1, 5).isEmpty());
    EXPECT_EQ(parcelas(2, 5), (QStringList{"1 20/01/2025 20,00", "2 20/02/2025 20,00", "3 20/03/2025 20,00"}));
    clica(u->ToolBar1->btProximo);
    EXPECT_EQ(u->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("60,00"));
}

// A plan for title 5 of one company goes on after that title's own highest installment, however
// high the other company's title 5 goes.
TEST_F(Parcelas, APlanGoesOnAfterItsOwnTitlesHighestNumber)
{
    titulo(1, 5);
    titulo(2, 5);
    for (int n : {1, 2})
        parcela(1, 5, n, QStringLiteral("10/0%1/2025").arg(n), "10,00");
    // Company 2's title 5 goes up to 9, while company 1's next number still counts from its own 2.
    parcela(2, 5, 9, QStringLiteral("10/01/2025"), "10,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btAnterior);
    messages.answer(ui::Answer::Yes);
    // 20 in 2 gives 10,00 each, numbered 3 and 4.
    gera(f, QStringLiteral("20"), 2, QStringLiteral("10/03/2025"));
    EXPECT_EQ(parcelas(1, 5), (QStringList{"1 10/01/2025 10,00", "2 10/02/2025 10,00", "3 10/03/2025 10,00",
                                           "4 09/04/2025 10,00"}));
    EXPECT_EQ(parcelas(2, 5), QStringList{"9 10/01/2025 10,00"});
    clica(u->ToolBar1->btProximo);
    messages.answer(ui::Answer::Yes);
    // On company 2's title 5 the next number is 10, after its own 9.
    gera(f, QStringLiteral("5"), 1, QStringLiteral("10/03/2025"));
    EXPECT_EQ(parcelas(2, 5).last(), QStringLiteral("10 10/03/2025 5,00"));
}

// Fewer cents than installments: refused by its message, with the focus on the count, nothing
// stored; one cent each is still a plan.
TEST_F(Parcelas, ATotalBelowOneCentPerInstallmentIsRefusedByItsMessage)
{
    titulo(1, 1);
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // 0,05 is 5 cents for 6 installments, less than one cent each, so the run is refused before
    // anything is stored.
    gera(f, QStringLiteral("0,05"), 6, QStringLiteral("10/01/2025"));
    ASSERT_EQ(messages.texts(),
              QStringList{"O valor total não chega a um centavo por parcela: diminua o número de parcelas!"});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    // The focus goes to the count, the field to lower.
    EXPECT_EQ(QApplication::focusWidget(), u->txtParcelamento);
    EXPECT_TRUE(parcelas(1, 1).isEmpty());
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("0,05"));

    // 6 cents for 6 installments is 0,01 each: accepted, with no further message.
    gera(f, QStringLiteral("0,06"), 6, QStringLiteral("10/01/2025"));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(parcelas(1, 1).size(), 6);
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("0,06"));
}

TEST_F(Parcelas, TheGeneratorRefusesWithoutTotalOrFirstDate)
{
    titulo(1, 1);
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // With an empty total the button asks for it and focuses the total field.
    clica(u->RzBitBtn1);
    EXPECT_EQ(messages.texts(), QStringList{"Digite o valor total!"});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), u->txtVrTotal);
    redigita(u->txtVrTotal, QStringLiteral("0,004"));   // shows as 0,00: no total
    clica(u->RzBitBtn1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Digite o valor total!"));
    redigita(u->txtVrTotal, QStringLiteral("1.000"));
    clica(u->RzBitBtn1);
    // Once there is a total, the missing first date is asked for and its field focused.
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Selecione a Primeira Parcela"));
    EXPECT_EQ(QApplication::focusWidget(), u->dtInicio);
    // Only day and month typed, 31/02: the message quotes the text as the field shows it and
    // refuses it.
    redigita(u->dtInicio, QStringLiteral("3102"));
    clica(u->RzBitBtn1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("A data \"31/02/\" não é válida. Use o formato dd/mm/aaaa."));
    // None of the refusals stored an installment, and the total field still holds what was typed,
    // now formatted.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 0);
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("1.000,00"));
}

// One run is stored whole or not at all.
TEST_F(Parcelas, ARunThatFailsLeavesNothingBehind)
{
    titulo(1, 1);
    // The trigger aborts the insert of installment 3, the third of the run of 4.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON ItensDuplicata WHEN NEW.Parcela = 3 "
                        "BEGIN SELECT RAISE(ABORT, 'parcela recusada'); END"));
    TfrmCadTitulos *f = abre();
    gera(f, QStringLiteral("100"), 4, QStringLiteral("10/01/2025"));
    // The failure shows one "Erro" message that carries the database's text.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("parcela recusada")));
    // Installments 1 and 2, inserted before the abort, are gone too, and the grid is empty.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 0);
    EXPECT_EQ(f->ui()->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(f->ui()->txtVrTotal->text(), QStringLiteral("100,00"));   // kept for another try
}

TEST_F(Parcelas, TheEntryRowStoresChangesAndTellsItsOneFailure)
{
    titulo(1, 15);
    parcela(1, 15, 1, QStringLiteral("10/01/2025"), "10,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // A new installment, stored with Enter in the amount.
    redigita(u->txtParcela, QStringLiteral("2"));
    QTest::keyClick(u->txtParcela, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtVencimento);
    QTest::keyClicks(u->txtVencimento, QStringLiteral("10022025"));
    QTest::keyClick(u->txtVencimento, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtValor);
    QTest::keyClicks(u->txtValor, QStringLiteral("1234,5"));
    QTest::keyClick(u->txtValor, Qt::Key_Return);
    // 1234,5 is stored and shown as 1.234,50.
    EXPECT_EQ(parcelas(1, 15), (QStringList{"1 10/01/2025 10,00", "2 10/02/2025 1.234,50"}));
    // The number field then offers the next number, 3, and the total is 10,00 + 1.234,50 =
    // 1.244,50.
    EXPECT_EQ(u->txtParcela->text(), QStringLiteral("3"));
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("1.244,50"));

    // The number of one that exists changes it.
    redigita(u->txtParcela, QStringLiteral("1"));
    redigita(u->txtVencimento, QStringLiteral("15012025"));
    redigita(u->txtValor, QStringLiteral("20"));
    // Number 1 exists, so btInsere changes it instead of adding a row.
    clica(u->btInsere);
    EXPECT_EQ(parcelas(1, 15), (QStringList{"1 15/01/2025 20,00", "2 10/02/2025 1.234,50"}));

    // No due date: told plainly; no number: the one message of a failed store.
    redigita(u->txtParcela, QStringLiteral("3"));
    redigita(u->txtValor, QStringLiteral("5"));
    clica(u->btInsere);
    EXPECT_EQ(messages.texts(), QStringList{"Informe o vencimento da parcela!"});
    EXPECT_EQ(QApplication::focusWidget(), u->txtVencimento);
    redigita(u->txtVencimento, QStringLiteral("01032025"));
    // An empty number makes the store fail, and that failure is reported only by the duplication
    // message.
    redigita(u->txtParcela, QString());
    clica(u->btInsere);
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("A parcela que está sendo inserida já existe, mude a parcela e tente inserir novamente."));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Duplicação de Parcelas"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), u->txtParcela);
    EXPECT_EQ(u->txtVencimento->text(), QStringLiteral("01/03/2025"));   // the entry keeps its contents
    EXPECT_EQ(parcelas(1, 15).size(), 2);
    // The failed store leaves the query browsing, with no insert pending.
    EXPECT_EQ(f->qrItensDuplicata.state(), db::Query::State::Browse);

    // A receipt taken back: the same installment stored with the receipt date emptied.
    parcela(1, 15, 3, QStringLiteral("01/03/2025"), "5,00", QStringLiteral("02/03/2025"));
    f->qrItensDuplicata.refresh();
    ASSERT_TRUE(f->qrItensDuplicata.locate(QStringLiteral("Parcela"), 3));
    u->DBGrid1->setFocus();
    QTest::keyClick(u->DBGrid1, Qt::Key_Return);   // Enter copies like a double-click
    // Enter copied the receipt date into the entry row; emptying it and storing keeps installment
    // 3's number, date and amount.
    EXPECT_EQ(u->txtDataRecebimento->text(), QStringLiteral("02/03/2025"));
    redigita(u->txtDataRecebimento, QString());
    clica(u->btInsere);
    EXPECT_EQ(parcelas(1, 15).last(), QStringLiteral("3 01/03/2025 5,00"));
}

// Deleting one asks; the others keep their numbers; "Apagar todos" takes every one.
TEST_F(Parcelas, DeletingInstallments)
{
    titulo(1, 15);
    for (int n : {1, 2, 3})
        parcela(1, 15, n, QStringLiteral("10/0%1/2025").arg(n), "10,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // Installment 2 is made current before deleting.
    ASSERT_TRUE(f->qrItensDuplicata.locate(QStringLiteral("Parcela"), 2));
    messages.answer(ui::Answer::No);
    u->DBGrid1->setFocus();
    QTest::keyClick(u->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);   // nothing
    // Delete asks once; answered No, all three installments stay.
    QTest::keyClick(u->DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja mesmo excluir a(s) Parcela(s) selecionada(s)?"});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Exclusão de Parcelas"));
    EXPECT_EQ(parcelas(1, 15).size(), 3);
    messages.answer(ui::Answer::Yes);
    // btExcluir asks the same question; Yes deletes 2, and 1 and 3 keep their numbers.
    clica(u->btExcluir);
    EXPECT_EQ(parcelas(1, 15), (QStringList{"1 10/01/2025 10,00", "3 10/03/2025 10,00"}));
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("20,00"));
    QStringList impressos;
    for (int r = 0; r < 2; ++r)
        impressos << f->qrItensDuplicata.record(r).value(QStringLiteral("ccDuplicata")).asString();
    EXPECT_EQ(impressos, (QStringList{"15 - 1/2", "15 - 3/2"}));

    QAction *apagar = u->DBGrid1->actions().value(0);
    ASSERT_TRUE(apagar);
    EXPECT_EQ(apagar->text(), QStringLiteral("Apagar todos"));
    messages.answer(ui::Answer::Yes);
    apagar->trigger();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Deseja apagar todas as parcelas?"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(parcelas(1, 15).isEmpty());
    EXPECT_FALSE(u->btExcluir->isEnabled());
    EXPECT_FALSE(apagar->isEnabled());
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("0,00"));
}

TEST(CoresDasParcelas, StatusWinsOverTheSelection)
{
    // The two status colours and cinza are the same triples the grid test samples from the painted
    // cells.
    const QColor azul(0, 0, 255), marinho(0, 0, 128), vencida(0xFF, 0x6C, 0x70), recebida(0xD1, 0xFF, 0xA8),
        cinza(0xA0, 0xA0, 0xA4);
    using S = SituacaoParcela;
    // The second colour is the cell's fill, as the grid test finds it. An overdue or received
    // installment gets its status fill and azul text whatever the two flags.
    EXPECT_EQ(coresDaParcela(S::Vencida, true, false), (CoresDaCelula{azul, vencida}));
    EXPECT_EQ(coresDaParcela(S::Recebida, true, true), (CoresDaCelula{azul, recebida}));
    // Only an open installment depends on the flags: white on marinho with both set, azul on cinza
    // with only the second, and azul on white with neither.
    EXPECT_EQ(coresDaParcela(S::Aberta, true, true), (CoresDaCelula{Qt::white, marinho}));
    EXPECT_EQ(coresDaParcela(S::Aberta, false, true), (CoresDaCelula{azul, cinza}));
    EXPECT_EQ(coresDaParcela(S::Aberta, false, false), (CoresDaCelula{azul, Qt::white}));
}

// What the grid paints: due today is overdue already, received is green whatever its due date.
TEST_F(Parcelas, TheGridPaintsOverdueRedAndReceivedGreen)
{
    titulo(1, 1);
    // Dates counted from today: yesterday, today, tomorrow, one received two days ago though due
    // thirty days ago, and one due in thirty days.
    parcela(1, 1, 1, diasDeHoje(-1), "10,00");
    parcela(1, 1, 2, diasDeHoje(0), "10,00");
    parcela(1, 1, 3, diasDeHoje(1), "10,00");
    parcela(1, 1, 4, diasDeHoje(-30), "10,00", diasDeHoje(-2));
    parcela(1, 1, 5, diasDeHoje(30), "10,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    u->DBGrid1->resize(u->DBGrid1->width(), 225);
    ASSERT_TRUE(f->qrItensDuplicata.locate(QStringLiteral("Parcela"), 5));
    // processEvents lets pending layout and painting happen before the viewport is grabbed.
    QApplication::processEvents();
    const QImage imagem = u->DBGrid1->viewport()->grab().toImage();
    // Each cell's colour is sampled just inside its lower-right corner in the grabbed image.
    const auto fundo = [&](int linha, int coluna) {
        const QRect celula = u->DBGrid1->visualRect(u->DBGrid1->model()->index(linha, coluna));
        return imagem.pixelColor(celula.right() - 3, celula.bottom() - 2);
    };
    EXPECT_EQ(fundo(0, 0), QColor(0xFF, 0x6C, 0x70));
    // Due today is already painted as overdue.
    EXPECT_EQ(fundo(1, 0), QColor(0xFF, 0x6C, 0x70));
    EXPECT_EQ(fundo(2, 0), QColor(Qt::white));
    // Tomorrow's row has a white fill in column 0 but cinza in column 2.
    EXPECT_EQ(fundo(2, 2), QColor(0xA0, 0xA0, 0xA4));
    // The received installment gets the received fill even though its due date is 30 days past.
    EXPECT_EQ(fundo(3, 0), QColor(0xD1, 0xFF, 0xA8));
    EXPECT_EQ(fundo(4, 1), QColor(0, 0, 128));   // selected and open
}

// What the title register stores reaches the register of duplicatas in the same step: an
// installment entered, one changed, one deleted, then the title deleted; a promissory note's
// installments never do.
TEST_F(Parcelas, TheRegisterOfDuplicatasFollowsWhatTheTitleRegisterStores)
{
    titulo(1, 15);
    // Title 16 is made with a third argument of 1, the promissory note of the test's comment; its
    // installment must leave no entry in the book.
    titulo(1, 16, 1);
    parcela(1, 16, 1, QStringLiteral("10/01/2025"), "10,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // Title 1/15 is made current before the entry row is used.
    ASSERT_TRUE(f->qrDuplicatas.locate({QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")}, {1, 15}));
    // Installments 1 and 2 are added, each due 10/02/2025, which gives two EMISSAO entries.
    for (const char *numero : {"1", "2"}) {
        redigita(u->txtParcela, QString::fromLatin1(numero));
        redigita(u->txtVencimento, QStringLiteral("10022025"));
        redigita(u->txtValor, QStringLiteral("100"));
        clica(u->btInsere);
    }
    // Installment 1's due date changes to 15/02/2025, which gives a VENCIMENTO entry with the new
    // date.
    redigita(u->txtParcela, QStringLiteral("1"));
    redigita(u->txtVencimento, QStringLiteral("15022025"));
    redigita(u->txtValor, QStringLiteral("100"));
    clica(u->btInsere);
    ASSERT_TRUE(f->qrItensDuplicata.locate(QStringLiteral("Parcela"), 2));
    messages.answer(ui::Answer::Yes);
    // Deleting installment 2 gives CANCELAMENTO with its date.
    clica(u->btExcluir);
    messages.answer(ui::Answer::Yes);
    // Deleting the title gives CANCELAMENTO for its remaining installment 1 and removes its
    // Duplicatas row.
    clica(u->ToolBar1->btExclui);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Duplicata_ID = 15")), 0);

    db::Query q(&dados->Conexao);
    // The book is read as sequence, type, title-installment and due date, ordered by company and
    // sequence; no entry for title 16 may appear.
    q.setSql(QStringLiteral("SELECT Sequencia || ' ' || Tipo || ' ' || Duplicata_ID || '-' || Parcela || ' ' || Vencimento "
                            "FROM LivroDuplicatas ORDER BY Empresa_ID, Sequencia"));
    QStringList livro;
    for (q.open(); !q.eof(); q.next())
        livro << q.field(0).asString();
    EXPECT_EQ(livro, (QStringList{"1 EMISSAO 15-1 2025-02-10", "2 EMISSAO 15-2 2025-02-10", "3 VENCIMENTO 15-1 2025-02-15",
                                  "4 CANCELAMENTO 15-2 2025-02-10", "5 CANCELAMENTO 15-1 2025-02-15"}));
}
