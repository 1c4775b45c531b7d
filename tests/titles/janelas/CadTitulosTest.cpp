/*
 * GoogleTest cases that drive the title register window as a user would. Each test seeds rows
 * through the Titulos fixture (titulo, parcela, fatura, exec), opens the window with abre(), and
 * then presses buttons and keys with QTest. It checks widget state, the messages recorded in
 * messages, and the stored rows read back with count() and scalar queries. Replies to questions
 * are queued beforehand with messages.answer, and each queued reply is used by the next question
 * shown. The seed calls take company, number and, optionally, type and client; the tests show type
 * 0 as duplicata, 1 as promissory note and 2 as boleto.
 */
#include "Titulos.h"

#include "BarraCadastro.h"
#include "CadFaturas.h"
#include "CampoDocumento.h"
#include "Formats.h"
#include "PesqCli.h"
#include "Pesquisa.h"
#include "Servicos.h"
#include "ui/CampoData.h"
#include "ui/CampoValor.h"
#include "ui_CadTitulos.h"
#include "ui_PesqCli.h"
#include "ui_Pesquisa.h"
#include "ui_Principal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

using namespace zeltra;
using Estado = db::Query::State;

namespace {

// Returns the tooltips of the enabled toolbar buttons, always in the fixed order of this list, so
// expectations are written in that order. With no titles only Novo and Fechar are enabled, which
// gives {"Incluir", "Fechar"}.
QStringList habilitados(BarraCadastro *barra)
{
    QStringList nomes;
    for (QToolButton *b : {barra->btNovo, barra->btAltera, barra->btExclui, barra->btPesquisa, barra->btImprime,
                           barra->btGrava, barra->btCancela, barra->btPrimeiro, barra->btUltimo, barra->btAnterior,
                           barra->btProximo, barra->btFechar}) {
        if (b->isEnabled())
            nomes << b->toolTip();
    }
    return nomes;
}

// Names the current title as "company/number", for example "1/7" for number 7 of company 1, or
// "nenhum" when the window shows no title.
QString chave(TfrmCadTitulos *f)
{
    const auto t = f->tituloAtual();
    return t ? QStringLiteral("%1/%2").arg(t->empresa).arg(t->duplicata) : QStringLiteral("nenhum");
}

// Replaces the text of a field as a user does: select all, type.
void redigita(QWidget *campo, const QString &texto)
{
    campo->setFocus(Qt::MouseFocusReason);
    // Ctrl+A and Delete empty the field before typing, so an empty texto leaves the field blank;
    // the saving-checks test relies on this to blank Fatura.
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
}

} // namespace

// A window with no titles offers only inclusion and closing. Both panels are locked, and the
// installment inputs hold their defaults: total 0,00, one installment, a 30-day term, the day
// field off, no start date and sale chosen. Closing it raises no message.
TEST_F(Titulos, WithoutTitlesOnlyNewAndCloseAreOffered)
{
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Títulos"));
    // The form's parent is the window that holds it in the main area, and it sits at that area's
    // corner.
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(habilitados(u->ToolBar1), (QStringList{"Incluir", "Fechar"}));
    EXPECT_FALSE(u->plCadDuplicata->isEnabled());
    EXPECT_FALSE(u->plParcelas->isEnabled());
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("0,00"));
    EXPECT_EQ(u->txtParcelamento->value(), 1);
    EXPECT_TRUE(u->RadioButton1->isChecked());
    EXPECT_EQ(u->txtPrazo->value(), 30);
    EXPECT_EQ(u->txtDia->value(), 1);
    EXPECT_FALSE(u->txtDia->isEnabled());
    EXPECT_TRUE(u->dtInicio->vazio());
    EXPECT_TRUE(u->rbVenda->isChecked());
    clica(u->ToolBar1->btFechar);
    EXPECT_TRUE(fechado());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// From "Incluir" to a received installment, with the keys a user presses.
TEST_F(Titulos, TheRoadOfOneTitle)
{
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // Incluir leaves only Salvar and Cancelar enabled, puts focus on the company, checks Duplicata
    // and dates the issue today.
    clica(u->ToolBar1->btNovo);
    EXPECT_EQ(habilitados(u->ToolBar1), (QStringList{"Salvar", "Cancelar"}));
    EXPECT_EQ(QApplication::focusWidget(), u->lcbEmpresa);
    EXPECT_TRUE(u->rbDuplicata->isChecked());
    EXPECT_EQ(u->dtEmissao->data(), QDate::currentDate());
    // escolheNaLista picks by typing a prefix, so "Al" selects Alfa. Because Alfa has no titles
    // yet, leaving the company proposes number 1.
    escolheNaLista(u->lcbEmpresa, QStringLiteral("Al"));
    EXPECT_EQ(u->lcbEmpresa->currentText(), QStringLiteral("Alfa"));
    // Enter walks the field order: company, number, type group, client, issue date, place of
    // payment, discount, discount date, notes.
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtFatura);
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("1"));
    QTest::keyClick(u->txtFatura, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->rbDuplicata);
    QTest::keyClick(u->rbDuplicata, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbCliente);
    // Choosing the client, "Br" for Bruno Lima, already fills the place of payment with Santos -
    // SP, which is checked once focus reaches the issue date.
    escolheNaLista(u->lcbCliente, QStringLiteral("Br"));
    QTest::keyClick(u->lcbCliente, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->dtEmissao);
    EXPECT_EQ(u->lcbPracaPgto->currentText(), QStringLiteral("Santos - SP"));
    QTest::keyClick(u->dtEmissao, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbPracaPgto);
    // Entering the place list drops it down. The popup appears asynchronously, so the test waits
    // for it before sending keys to its view.
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbPracaPgto->view()->isVisible(); }));
    QTest::keyClick(u->lcbPracaPgto->view(), Qt::Key_Return);   // Enter in the dropped list only picks
    EXPECT_EQ(QApplication::focusWidget(), u->lcbPracaPgto);
    // Enter on the closed combo moves on, unlike the earlier Enter in the open list.
    QTest::keyClick(u->lcbPracaPgto, Qt::Key_Return);
    QTest::keyClicks(u->txtDescontode, QStringLiteral("2%"));
    QTest::keyClick(u->txtDescontode, Qt::Key_Return);
    QTest::keyClicks(u->txtDescontoAte, QStringLiteral("10/04/2025"));
    QTest::keyClick(u->txtDescontoAte, Qt::Key_Return);
    QTest::keyClicks(u->txtCondEspeciais, QStringLiteral("Cheque"));
    QTest::keyClick(u->txtCondEspeciais, Qt::Key_Return);   // saves
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->qrDuplicatas.state(), Estado::Browse);
    // The stored row is joined into one string: company 1, number 1, type 0 for duplicata, client
    // 2, the place, the discount text and date, the notes and the issue date in ISO form.
    EXPECT_EQ(dados->Conexao
                  .scalar(QStringLiteral("SELECT Empresa_ID || '/' || Duplicata_ID || '/' || Tipo || '/' || Cliente_ID || '/' || "
                                         "PracaPgto_ID || '/' || Descontode || '/' || DescontoAte || '/' || CondEspeciais || '/' || "
                                         "DataEmissao FROM Duplicatas"))
                  .toString(),
              QStringLiteral("1/1/0/2/%1/2%/10/04/2025/Cheque/%2").arg(municipioSantos).arg(formats::toIsoDate(QDate::currentDate())));
    // After saving, the title fields lock and the installment panel opens.
    EXPECT_TRUE(u->plParcelas->isEnabled());
    EXPECT_FALSE(u->plCadDuplicata->isEnabled());

    // Three installments of 100,00, thirty days apart.
    redigita(u->txtVrTotal, QStringLiteral("300"));
    QTest::keyClick(u->txtVrTotal, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtParcelamento);
    // Ctrl+A and then "3" replace the count. The installment value is recomputed while typing,
    // before Enter: 300 / 3 = 100,00.
    QTest::keyClick(u->txtParcelamento, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(u->txtParcelamento, QStringLiteral("3"));
    EXPECT_EQ(u->txtVrParcela->text(), QStringLiteral("100,00"));
    QTest::keyClick(u->txtParcelamento, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->dtInicio);
    EXPECT_EQ(u->dtInicio->data(), QDate::currentDate());   // leaving the count sets today
    // The date is typed as bare digits; 10012025 becomes 10/01/2025.
    redigita(u->dtInicio, QStringLiteral("10012025"));
    clica(u->RzBitBtn1);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // The due dates step by the 30-day term: 10/01/2025 + 30 = 09/02/2025, because January has 31
    // days, and 09/02 + 30 = 11/03/2025, because February 2025 has 28 days. parcelas() lists each
    // row as number, due date, value and any receipt date.
    EXPECT_EQ(parcelas(1, 1), (QStringList{"1 10/01/2025 100,00", "2 09/02/2025 100,00", "3 11/03/2025 100,00"}));
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("300,00"));
    // Generating sums the installments into the total label and clears the inputs back to 0,00,
    // ready for another batch.
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("0,00"));
    EXPECT_EQ(u->txtVrParcela->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(u->btExcluir->isEnabled());

    // The second one is received: double-click, receipt date, store.
    const QModelIndex segunda = u->DBGrid1->model()->index(1, 0);
    // Double-clicking a grid row loads that installment into the receipt fields below the grid.
    QTest::mouseDClick(u->DBGrid1->viewport(), Qt::LeftButton, {}, u->DBGrid1->visualRect(segunda).center());
    EXPECT_EQ(u->txtParcela->text(), QStringLiteral("2"));
    EXPECT_EQ(u->txtVencimento->text(), QStringLiteral("09/02/2025"));
    EXPECT_EQ(u->txtValor->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(u->txtDataRecebimento->vazio());
    // 12022025 becomes 12/02/2025, stored as the receipt date of installment 2.
    redigita(u->txtDataRecebimento, QStringLiteral("12022025"));
    // After storing, the fields advance to installment 3 with due date and value empty and focus
    // on the installment number. The grid's current row, however, still reads "1 - 2/3":
    // installment 2 of 3.
    clica(u->btInsere);
    EXPECT_EQ(parcelas(1, 1), (QStringList{"1 10/01/2025 100,00", "2 09/02/2025 100,00 12/02/2025", "3 11/03/2025 100,00"}));
    EXPECT_EQ(u->txtParcela->text(), QStringLiteral("3"));
    EXPECT_TRUE(u->txtVencimento->vazio());
    EXPECT_TRUE(u->txtValor->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), u->txtParcela);
    EXPECT_EQ(f->qrItensDuplicata.field(QStringLiteral("ccDuplicata")).asString(), QStringLiteral("1 - 2/3"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// Saving an empty new title reports one missing field per attempt, in the order company, number,
// client. Each message is a Warning under "Atenção" and puts focus on the field to fill. Nothing
// is stored, and the query stays in Insert until Cancelar.
TEST_F(Titulos, TheChecksOfSavingComeInOrder)
{
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts(), QStringList{"O campo Empresa é de preenchimento obrigatório!"});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbEmpresa);
    escolheNaLista(u->lcbEmpresa, QStringLiteral("Be"));
    // Tab leaves the company, and leaving it proposes that company's next number; that is why the
    // number is blanked again before the second save.
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Tab);
    redigita(u->txtFatura, QString());
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("O campo Fatura é de preenchimento obrigatório!"));
    EXPECT_EQ(QApplication::focusWidget(), u->txtFatura);
    QTest::keyClicks(u->txtFatura, QStringLiteral("5"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("O campo Cliente é de preenchimento obrigatório!"));
    EXPECT_EQ(QApplication::focusWidget(), u->lcbCliente);
    // Three attempts give three messages, one each.
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 0);
    EXPECT_EQ(f->qrDuplicatas.state(), Estado::Insert);
    clica(u->ToolBar1->btCancela);
    EXPECT_EQ(habilitados(u->ToolBar1), (QStringList{"Incluir", "Fechar"}));
}

// The number is unique within a company: 7 is refused where it exists and taken in another.
TEST_F(Titulos, NumberSevenIsRefusedInItsCompanyAndTakenInAnother)
{
    // Seeds title 7 of company 1. The lists are reloaded before the window opens so that they see
    // the seeded data.
    titulo(1, 7);
    releListas();
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    escolheNaLista(u->lcbEmpresa, QStringLiteral("Al"));
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Return);
    // The proposed number is the company's highest plus one: 7 + 1 = 8.
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("8"));
    redigita(u->txtFatura, QStringLiteral("7"));
    escolheNaLista(u->lcbCliente, QStringLiteral("An"));
    clica(u->ToolBar1->btGrava);
    // A duplicate number is refused with an Information icon rather than the Warning used for
    // missing fields, and focus returns to the number.
    EXPECT_EQ(messages.texts(), QStringList{"A fatura de número 7, já está cadastrada para a Empresa selecionada!"});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Information);
    EXPECT_EQ(QApplication::focusWidget(), u->txtFatura);

    // Switching to Beta recomputes the proposal and overwrites the typed 7, so 7 is typed again
    // before saving.
    escolheNaLista(u->lcbEmpresa, QStringLiteral("Be"));
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Return);
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("1"));   // the company has none yet
    redigita(u->txtFatura, QStringLiteral("7"));
    clica(u->ToolBar1->btGrava);
    // The count is still one, so the second save in Beta raised nothing and was accepted.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Duplicata_ID = 7")), 2);
    EXPECT_EQ(chave(f), QStringLiteral("2/7"));
    // Titles are browsed by company, then number.
    clica(u->ToolBar1->btAnterior);
    EXPECT_EQ(chave(f), QStringLiteral("1/7"));
}

// Passing through the company while editing gives the title the company's next number; its
// installments and invoices follow it, as they do a number typed.
TEST_F(Titulos, RenumberingCarriesInstallmentsAndInvoices)
{
    // Title 3 of company 1 holds two installments of 50,00 and one invoice; title 9 is the last
    // one, so the window opens on 1/9.
    titulo(1, 3);
    titulo(1, 9);
    parcela(1, 3, 1, QStringLiteral("10/01/2025"), "50,00");
    parcela(1, 3, 2, QStringLiteral("10/02/2025"), "50,00");
    fatura(1, 3, QStringLiteral("05/01/2025"), 1234, "100,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    EXPECT_EQ(chave(f), QStringLiteral("1/9"));
    clica(u->ToolBar1->btAnterior);
    EXPECT_EQ(chave(f), QStringLiteral("1/3"));
    EXPECT_EQ(u->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(u->DBGrid2->model()->rowCount(), 1);

    // Editing starts on the number. Backtab reaches the company and drops its list, and Tab from
    // the list leaves the company, which proposes 9 + 1 = 10 even though the company did not
    // change.
    clica(u->ToolBar1->btAltera);
    EXPECT_EQ(QApplication::focusWidget(), u->txtFatura);
    QTest::keyClick(u->txtFatura, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbEmpresa);
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbEmpresa->view()->isVisible(); }));
    QTest::keyClick(u->lcbEmpresa->view(), Qt::Key_Tab);
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("10"));
    // The save moves both installments and the invoice to number 10, and no title 3 remains.
    clica(u->ToolBar1->btGrava);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chave(f), QStringLiteral("1/10"));
    EXPECT_EQ(parcelas(1, 10), (QStringList{"1 10/01/2025 50,00", "2 10/02/2025 50,00"}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas WHERE Empresa_ID = 1 AND Duplicata_ID = 10")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Duplicata_ID = 3")), 0);
    EXPECT_EQ(u->DBGrid1->model()->rowCount(), 2);
    // The total is the sum of the moved installments: 2 × 50,00 = 100,00.
    EXPECT_EQ(u->lbTotalParcelas->text(), QStringLiteral("100,00"));

    // A free number typed; then the number of another title of the company is refused.
    clica(u->ToolBar1->btAltera);
    // Number 4 is free, so the installments and the invoice move to it as well.
    redigita(u->txtFatura, QStringLiteral("4"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(parcelas(1, 4).size(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas WHERE Duplicata_ID = 4")), 1);
    clica(u->ToolBar1->btAltera);
    // Number 9 belongs to the other title of company 1 and is refused; Cancelar keeps the title at
    // 1/4.
    redigita(u->txtFatura, QStringLiteral("9"));
    clica(u->ToolBar1->btGrava);
    EXPECT_EQ(messages.texts(), QStringList{"A fatura de número 9, já está cadastrada para a Empresa selecionada!"});
    clica(u->ToolBar1->btCancela);
    EXPECT_EQ(chave(f), QStringLiteral("1/4"));
    // Saved unchanged, nothing is looked up and nothing moves.
    clica(u->ToolBar1->btAltera);
    clica(u->ToolBar1->btGrava);
    // The count is still the single refusal of 9, so the unchanged save added no message.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(chave(f), QStringLiteral("1/4"));
}

TEST_F(Titulos, DeletingATitleAsksAndTakesItsInstallmentsAndInvoices)
{
    // Two titles; the last, 15, owns one installment and one invoice, so the window opens on it.
    titulo(1, 3);
    titulo(1, 15);
    parcela(1, 15, 1, QStringLiteral("10/01/2025"), "50,00");
    fatura(1, 15, QStringLiteral("05/01/2025"), 1, "50,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // The queued No answers the confirmation, so the delete stops and both titles remain.
    messages.answer(ui::Answer::No);
    clica(u->ToolBar1->btExclui);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Confirma exclusão de 15?"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Exclusão de Faturas"));
    EXPECT_EQ(messages.last().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(messages.last().icon, ui::Icon::Question);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 2);

    messages.answer(ui::Answer::Yes);
    // With Yes, the title goes together with its installment and invoice. The window lands on 1/3,
    // which has no invoices, so only new-invoice is enabled.
    clica(u->ToolBar1->btExclui);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas")), 0);
    EXPECT_EQ(chave(f), QStringLiteral("1/3"));
    EXPECT_EQ(u->DBGrid2->model()->rowCount(), 0);
    EXPECT_TRUE(u->btNovaFatura->isEnabled());
    EXPECT_FALSE(u->btAlteraFatura->isEnabled());

    messages.answer(ui::Answer::Yes);
    // Deleting the last remaining title leaves none; the toolbar falls back to inclusion and both
    // panels lock.
    clica(u->ToolBar1->btExclui);
    EXPECT_EQ(chave(f), QStringLiteral("nenhum"));
    EXPECT_EQ(habilitados(u->ToolBar1), (QStringList{"Incluir", "Fechar"}));
    EXPECT_FALSE(u->plParcelas->isEnabled());
    EXPECT_FALSE(u->btNovaFatura->isEnabled());
}

// The register refuses to close while editing; otherwise it closes by its button, its close
// box and with the others, and opens again on the last title.
TEST_F(Titulos, ClosesEveryWayAndOpensAgainOnTheLastTitle)
{
    // Titles are ordered by company, then number, so 2/1 is the last and the window opens on it.
    titulo(2, 1);
    titulo(1, 5);
    TfrmCadTitulos *f = abre();
    EXPECT_EQ(chave(f), QStringLiteral("2/1"));
    // While editing, Fechar is disabled and closing the holding window is refused with a Warning.
    clica(f->ui()->ToolBar1->btAltera);
    EXPECT_FALSE(f->ui()->ToolBar1->btFechar->isEnabled());
    EXPECT_FALSE(f->parentWidget()->close());
    EXPECT_EQ(messages.texts(), QStringList{"É necessário salvar o cadastro antes de fechar!!"});
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    // Even with Yes queued, closing all windows stops at the same warning and the form stays open.
    messages.answer(ui::Answer::Yes);
    EXPECT_FALSE(principal->FechaTelas());
    EXPECT_TRUE(frmCadTitulos);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    const int avisos = messages.shown.size();
    // Closing the main window adds exactly one more warning and keeps it visible.
    EXPECT_FALSE(principal->close());   // the program does not end under an unsaved title
    EXPECT_TRUE(principal->isVisible());
    EXPECT_EQ(messages.shown.size(), avisos + 1);
    clica(f->ui()->ToolBar1->btCancela);

    // Closing by the button while on 1/5 does not change where the window reopens: it opens again
    // on the last title, 2/1.
    clica(f->ui()->ToolBar1->btPrimeiro);
    EXPECT_EQ(chave(f), QStringLiteral("1/5"));
    clica(f->ui()->ToolBar1->btFechar);
    EXPECT_TRUE(fechado());
    f = abre();
    EXPECT_EQ(chave(f), QStringLiteral("2/1"));
    EXPECT_TRUE(f->parentWidget()->close());
    f = abre();
    principal->ui()->LancamentodeTitulos1->trigger();   // a second request brings the same window forward
    EXPECT_EQ(frmCadTitulos.data(), f);
    // Only one child window exists after the repeated request.
    EXPECT_EQ(principal->telasFilhas().size(), 1);
    messages.answer(ui::Answer::Yes);
    // With Yes queued, closing all windows now succeeds and takes the register with it.
    EXPECT_TRUE(principal->FechaTelas());
    EXPECT_TRUE(fechado());
    f = abre();
    EXPECT_EQ(chave(f), QStringLiteral("2/1"));
}

TEST_F(Titulos, PrintGoesToTheServiceWithTheChoiceOfSaleOrService)
{
    titulo(1, 4);
    QList<std::pair<qint64, bool>> impressos;
    // Replaces the print service with a lambda that records each title number and the service flag
    // it receives.
    servicos().imprimeTitulo = [&](const ChaveTitulo &t, bool servico) { impressos << std::make_pair(t.duplicata, servico); };
    TfrmCadTitulos *f = abre();
    clica(f->ui()->ToolBar1->btImprime);
    // Selecting rbServico turns the flag passed to the service from false to true for the same
    // title 4.
    clica(f->ui()->rbServico);
    clica(f->ui()->ToolBar1->btImprime);
    EXPECT_EQ(impressos, (QList<std::pair<qint64, bool>>{{4, false}, {4, true}}));
    ASSERT_TRUE(f->parentWidget()->close());

    // With no print service, Imprimir opens disabled and keeps its access-key text.
    servicos().imprimeTitulo = nullptr;
    f = abre();
    EXPECT_FALSE(f->ui()->ToolBar1->btImprime->isEnabled());
    EXPECT_EQ(f->ui()->ToolBar1->btImprime->text(), QStringLiteral("Im&primir"));
}

// The type decides the second row: guarantors for a promissory note, place of payment and
// discount for a duplicata, only the notes for a boleto; the place follows the drawee.
TEST_F(Titulos, TypeSwitchesClearAndRestoreThePlaceOfPayment)
{
    // A duplicata (type 0) for client 2, given Santos as place of payment; the place combo shows
    // it and the query's lookup field matches.
    titulo(1, 1, 0, 2);
    exec(QStringLiteral("UPDATE Duplicatas SET PracaPgto_ID = %1").arg(municipioSantos));
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    EXPECT_TRUE(u->lcbPracaPgto->isVisible());
    EXPECT_FALSE(u->lcbAvalista->isVisible());
    EXPECT_EQ(u->lcbPracaPgto->currentText(), QStringLiteral("Santos - SP"));
    EXPECT_EQ(f->qrDuplicatas.field(QStringLiteral("lkMunicipio")).asString(), QStringLiteral("Santos - SP"));

    clica(u->ToolBar1->btAltera);
    // Switching to promissory note nulls the place in the record, shows both guarantors, and hides
    // the place and discount fields.
    clica(u->rbPromissoria);
    EXPECT_TRUE(f->qrDuplicatas.field(QStringLiteral("PracaPgto_ID")).isNull());
    EXPECT_TRUE(u->lcbAvalista->isVisible());
    EXPECT_TRUE(u->lcbAvalista2->isVisible());
    EXPECT_FALSE(u->lcbPracaPgto->isVisible());
    EXPECT_FALSE(u->txtDescontode->isVisible());
    // Enter in the issue date goes to the first field the type shows on the second row.
    u->dtEmissao->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(u->dtEmissao, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbAvalista);
    escolheNaLista(u->lcbAvalista, QStringLiteral("Ca"));
    QTest::keyClick(u->lcbAvalista, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbAvalista2);
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbAvalista2->view()->isVisible(); }));
    QTest::keyClick(u->lcbAvalista2->view(), Qt::Key_Left);   // back, also from the dropped list
    EXPECT_EQ(QApplication::focusWidget(), u->lcbAvalista);
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbAvalista->view()->isVisible(); }));
    // Escape only closes the dropped list; the following Left on the closed combo is what moves
    // back, from guarantor to client and then to the number.
    QTest::keyClick(u->lcbAvalista->view(), Qt::Key_Escape);
    QTest::keyClick(u->lcbAvalista, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), u->lcbCliente);
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbCliente->view()->isVisible(); }));
    QTest::keyClick(u->lcbCliente->view(), Qt::Key_Escape);
    QTest::keyClick(u->lcbCliente, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), u->txtFatura);

    // A boleto hides both the guarantors and the place of payment.
    clica(u->rbBoleto);
    EXPECT_FALSE(u->lcbAvalista->isVisible());
    EXPECT_FALSE(u->lcbPracaPgto->isVisible());
    u->dtEmissao->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(u->dtEmissao, Qt::Key_Return);
    // A boleto asks for its collection account next.
    EXPECT_EQ(QApplication::focusWidget(), u->cbContaCobranca);
    QTest::keyClick(u->cbContaCobranca, Qt::Key_Return);
    // Enter from the collection account moves on to the notes memo.
    EXPECT_EQ(QApplication::focusWidget(), u->RzDBMemo1);

    clica(u->rbDuplicata);
    // Back on duplicata, the place nulled for the promissory note returns as Santos.
    EXPECT_EQ(f->qrDuplicatas.field(QStringLiteral("PracaPgto_ID")).asInteger(), municipioSantos);
    EXPECT_TRUE(u->lcbPracaPgto->isVisible());

    // Entering the type group selects "Duplicata", whatever was selected.
    clica(u->rbPromissoria);
    u->lcbCliente->setFocus(Qt::MouseFocusReason);
    // Escape closes the client list that dropped down when focus entered it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    u->txtFatura->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(u->txtFatura, Qt::Key_Tab);
    EXPECT_TRUE(u->rbDuplicata->isChecked());
    EXPECT_EQ(f->qrDuplicatas.field(QStringLiteral("Tipo")).asInteger(), 0);
    clica(u->rbPromissoria);
    // Client "An" is number 1. The stored row keeps type 1, guarantor 3 chosen earlier, and a null
    // place, shown here through IFNULL as "nula".
    escolheNaLista(u->lcbCliente, QStringLiteral("An"));
    clica(u->ToolBar1->btGrava);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Tipo || '/' || Cliente_ID || '/' || Avalista_ID || '/' || "
                                                   "IFNULL(PracaPgto_ID, 'nula') FROM Duplicatas"))
                  .toString(),
              QStringLiteral("1/1/3/nula"));
}

// The installment grid leaves room for the invoices below it for a duplicata and covers them
// for a promissory note; a boleto keeps the height of the title shown before.
TEST_F(Titulos, TheGridHeightFollowsTheType)
{
    // Types 0, 2, 1 and 2 for numbers 1 to 4; the window opens on 1/4, a boleto.
    titulo(1, 1, 0);
    titulo(1, 2, 2);
    titulo(1, 3, 1);
    titulo(1, 4, 2);
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    const auto altura = [u] { return u->DBGrid1->height(); };
    EXPECT_EQ(altura(), 95);   // a boleto first: the height the form was drawn with
    clica(u->ToolBar1->btAnterior);
    // 1/3 is a promissory note: the grid grows to 225 and covers the hidden invoice group.
    EXPECT_EQ(altura(), 225);
    EXPECT_FALSE(u->gbFaturas->isVisible());
    clica(u->ToolBar1->btAnterior);
    // 1/2 is a boleto and keeps the 225 of the title shown before it.
    EXPECT_EQ(altura(), 225);
    clica(u->ToolBar1->btAnterior);
    // 1/1 is a duplicata: the grid shrinks to 95 and the invoices show again.
    EXPECT_EQ(altura(), 95);
    EXPECT_TRUE(u->gbFaturas->isVisible());
    clica(u->ToolBar1->btProximo);
    // Moving forward to boleto 1/2 now keeps 95, since the height depends on the previous title.
    EXPECT_EQ(altura(), 95);
    EXPECT_TRUE(u->gbFaturas->isVisible());
}

// The dropped list shows its rows a batch at a time; letters typed still reach the rows not
// shown yet, from the first batch to the very last row.
TEST_F(Titulos, TypingInADroppedListReachesAnyRow)
{
    const int quantos = 3000;
    // Adds clients 10 through 3009. The substr pads each number to six digits, for example
    // "Cliente 000010", so names sort and match by their digits.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial) "
                        "SELECT i, 'Cliente ' || substr('000000' || i, -6), 'Cliente ' || substr('000000' || i, -6) FROM n")
             .arg(quantos + 9));
    releListas();
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    escolheNaLista(u->lcbEmpresa, QStringLiteral("Alfa"));
    // Targets the first row, an early padded row, the middle one (3000 / 2 + 9 = 1509 → "Cliente
    // 001509") and the very last (3009); arg pads the number to six digits with zeros, like the
    // SQL.
    for (const QString &nome : {QStringLiteral("Bruno Lima"), QStringLiteral("Cliente 000011"),
                                QStringLiteral("Cliente %1").arg(quantos / 2 + 9, 6, 10, QLatin1Char('0')),
                                QStringLiteral("Cliente %1").arg(quantos + 9, 6, 10, QLatin1Char('0'))}) {
        u->dtEmissao->setFocus(Qt::TabFocusReason);   // entering the list again drops it down
        escolheNaLista(u->lcbCliente, nome);
        EXPECT_EQ(u->lcbCliente->currentText(), nome);
    }
    // Cancelar discards the new title.
    clica(u->ToolBar1->btCancela);
}

// The client lists show the title's client, guarantor and second guarantor by their numbers;
// each reads the whole list only while the user works it, anew each time (a client added in the
// meantime is there), and holds the one name shown once the user leaves it.
TEST_F(Titulos, TheClientListsAreReadWhileWorkedAndShowTheTitlesNamesMeanwhile)
{
    // Title 1/7 for client 2 (Bruno Lima) with guarantor 3 (Carla Dias) and no second guarantor.
    titulo(1, 7, 0, 2);
    exec(QStringLiteral("UPDATE Duplicatas SET Avalista_ID = 3 WHERE Empresa_ID = 1 AND Duplicata_ID = 7"));
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    ASSERT_EQ(chave(f), QStringLiteral("1/7"));
    struct Caso { QComboBox *lista; QString nome; };
    const Caso casos[] = {{u->lcbCliente, QStringLiteral("Bruno Lima")}, {u->lcbAvalista, QStringLiteral("Carla Dias")},
                          {u->lcbAvalista2, QString()}};
    for (const Caso &c : casos) {
        EXPECT_EQ(c.lista->currentText(), c.nome) << c.lista->objectName().toStdString();
        // Before editing, each list holds at most the one name it shows, and the second
        // guarantor's list shows none.
        EXPECT_LE(c.lista->count(), 1) << c.lista->objectName().toStdString();
    }

    // Client 4 is added after the window opened; the list still finds it, because it is read anew
    // when worked: four rows.
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial) VALUES (4, 'Dora', 'Dora Reis')"));
    clica(u->ToolBar1->btAltera);
    escolheNaLista(u->lcbCliente, QStringLiteral("Do"));
    EXPECT_EQ(u->lcbCliente->count(), 4);
    EXPECT_EQ(u->lcbCliente->currentText(), QStringLiteral("Dora Reis"));
    u->dtEmissao->setFocus(Qt::TabFocusReason);
    // Leaving the list shrinks it back to the single chosen name.
    EXPECT_EQ(u->lcbCliente->count(), 1);
    EXPECT_EQ(u->lcbCliente->currentText(), QStringLiteral("Dora Reis"));
    clica(u->ToolBar1->btGrava);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // count() returns the query's first value, here the stored Cliente_ID, which must be 4.
    EXPECT_EQ(count(QStringLiteral("SELECT Cliente_ID FROM Duplicatas WHERE Empresa_ID = 1 AND Duplicata_ID = 7")), 4);
    EXPECT_EQ(u->lcbCliente->currentText(), QStringLiteral("Dora Reis"));
    EXPECT_EQ(u->lcbAvalista->currentText(), QStringLiteral("Carla Dias"));
}

// With a single company a new title starts with it chosen and its next number proposed; with
// more, the dropped list offers no company until the user types: Enter on nothing highlighted
// closes it empty, letters typed highlight the first match and Enter takes it.
TEST_F(Titulos, ASingleCompanyIsChosenForANewTitle)
{
    titulo(1, 4);
    // Removing company 2 leaves Alfa alone; with its title 4, the proposed number is 5.
    exec(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = 2"));
    releListas();
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    EXPECT_EQ(u->lcbEmpresa->currentText(), QStringLiteral("Alfa"));
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("5"));
    EXPECT_EQ(QApplication::focusWidget(), u->lcbEmpresa);
    // The list still drops down on entering, with Alfa already highlighted; Enter in the list
    // picks, and Enter on the combo moves on.
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbEmpresa->view()->isVisible(); }));
    EXPECT_EQ(u->lcbEmpresa->view()->currentIndex().data().toString(), QStringLiteral("Alfa"));
    QTest::keyClick(u->lcbEmpresa->view(), Qt::Key_Return);
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), u->txtFatura);
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("5"));
    escolheNaLista(u->lcbCliente, QStringLiteral("An"));
    clica(u->ToolBar1->btGrava);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chave(f), QStringLiteral("1/5"));
    ASSERT_TRUE(f->parentWidget()->close());

    // With Beta back there are two companies, so a new title starts with none chosen and no
    // number.
    exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (2, 'Beta')"));
    releListas();
    f = abre();
    u = f->ui();
    clica(u->ToolBar1->btNovo);
    EXPECT_EQ(u->lcbEmpresa->currentIndex(), -1);
    EXPECT_TRUE(u->txtFatura->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbEmpresa->view()->isVisible(); }));
    EXPECT_FALSE(u->lcbEmpresa->view()->currentIndex().isValid());
    // Enter with nothing highlighted closes the list and leaves it empty.
    QTest::keyClick(u->lcbEmpresa->view(), Qt::Key_Return);
    EXPECT_FALSE(u->lcbEmpresa->view()->isVisible());
    EXPECT_EQ(u->lcbEmpresa->currentIndex(), -1);
    // Moving focus away and back with a tab reason drops the list again.
    u->dtEmissao->setFocus(Qt::TabFocusReason);
    u->lcbEmpresa->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbEmpresa->view()->isVisible(); }));
    // Waiting past the keyboard input interval starts Qt's item-view keyboard search afresh, so
    // "be" is not appended to earlier keys; it matches Beta without regard to case.
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(u->lcbEmpresa->view(), QStringLiteral("be"));
    EXPECT_EQ(u->lcbEmpresa->view()->currentIndex().data().toString(), QStringLiteral("Beta"));
    QTest::keyClick(u->lcbEmpresa->view(), Qt::Key_Return);
    EXPECT_EQ(u->lcbEmpresa->currentText(), QStringLiteral("Beta"));
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Return);
    // Beta has no titles, so its next number is 1.
    EXPECT_EQ(u->txtFatura->text(), QStringLiteral("1"));
    // The client list the same way.
    u->lcbCliente->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([u] { return u->lcbCliente->view()->isVisible(); }));
    EXPECT_FALSE(u->lcbCliente->view()->currentIndex().isValid());
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(u->lcbCliente->view(), QStringLiteral("ca"));
    EXPECT_EQ(u->lcbCliente->view()->currentIndex().data().toString(), QStringLiteral("Carla Dias"));
    QTest::keyClick(u->lcbCliente->view(), Qt::Key_Return);
    EXPECT_EQ(u->lcbCliente->currentText(), QStringLiteral("Carla Dias"));
    clica(u->ToolBar1->btCancela);
}

// The moves are offered where there is somewhere to go: none on the only title.
TEST_F(Titulos, WithOneTitleThereIsNowhereToMove)
{
    titulo(1, 1);
    TfrmCadTitulos *f = abre();
    auto *b = f->ui()->ToolBar1;
    // Captures b by reference, so the lambda follows b when it is pointed at the reopened window's
    // toolbar.
    const auto movimentos = [&b] {
        QStringList nomes;
        for (QToolButton *botao : {b->btPrimeiro, b->btAnterior, b->btProximo, b->btUltimo})
            if (botao->isEnabled())
                nomes << botao->toolTip();
        return nomes;
    };
    EXPECT_TRUE(movimentos().isEmpty()) << movimentos().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(b->btAltera->isEnabled());
    ASSERT_TRUE(f->parentWidget()->close());

    titulo(2, 1);
    f = abre();
    b = f->ui()->ToolBar1;
    // With 1/1 and 2/1, the window opens on the last title and offers only moves back.
    EXPECT_EQ(movimentos(), (QStringList{"Primeiro", "Anterior"}));
    clica(b->btAnterior);
    // On the first title only the moves forward remain.
    EXPECT_EQ(movimentos(), (QStringList{"Próximo", "Último"}));
    clica(b->btProximo);
    EXPECT_EQ(movimentos(), (QStringList{"Primeiro", "Anterior"}));
}

// A promissory note hides the invoice buttons: their access keys reach nothing, even with
// invoices that would switch them on; Alt+A and Alt+E stay the toolbar's. A duplicata shows them
// and Alt+N opens the invoice window.
TEST_F(Titulos, TheAccessKeysOfHiddenButtonsDoNothing)
{
    // A promissory note (type 1) with an invoice: the invoice buttons are hidden, but the invoice
    // makes them enabled.
    titulo(1, 3, 1);
    fatura(1, 3, QStringLiteral("05/01/2025"), 77, "100,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    ASSERT_FALSE(u->btNovaFatura->isVisible());
    ASSERT_TRUE(u->btNovaFatura->isEnabled());
    ASSERT_TRUE(u->btAlteraFatura->isEnabled());
    ASSERT_TRUE(u->btExcluiFatura->isEnabled());

    // An invoice window that opens anyway is noted and closed, so that the test goes on.
    QStringList faturasAbertas;
    QObject guarda;
    // Polls every 20 ms, and any invoice window found visible has its title noted and is rejected.
    // This ends its dialog so that the test cannot hang on it. The timer belongs to guarda and
    // stops when the test ends.
    auto *vigia = new QTimer(&guarda);
    QObject::connect(vigia, &QTimer::timeout, &guarda, [&] {
        if (frmCadFaturas && frmCadFaturas->isVisible()) {
            faturasAbertas << frmCadFaturas->windowTitle();
            frmCadFaturas->reject();
        }
    });
    vigia->start(20);

    u->DBGrid1->setFocus();
    // Alt+N, sent with focus in the grid, reaches no hidden button: nothing opens within 100 ms
    // and the title stays in Browse.
    QTest::keyClick(u->DBGrid1, Qt::Key_N, Qt::AltModifier);
    QTest::qWait(100);
    EXPECT_TRUE(faturasAbertas.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->qrDuplicatas.state(), Estado::Browse);

    messages.answer(ui::Answer::No);
    // Alt+E reaches the toolbar's delete, which asks about title 3; the queued No keeps it.
    QTest::keyClick(u->DBGrid1, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(messages.texts(), QStringList{"Confirma exclusão de 3?"});
    EXPECT_TRUE(faturasAbertas.isEmpty());

    // Alt+A starts editing and Alt+C cancels it; the invoice and the title are both still stored.
    QTest::keyClick(u->DBGrid1, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(f->qrDuplicatas.state(), Estado::Edit);
    EXPECT_TRUE(faturasAbertas.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(f->qrDuplicatas.state(), Estado::Browse);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 1);

    // Shown, the invoice buttons answer their keys.
    exec(QStringLiteral("UPDATE Duplicatas SET Tipo = 0"));
    f->qrDuplicatas.refresh();
    ASSERT_TRUE(u->btNovaFatura->isVisible());
    u->DBGrid1->setFocus();
    QTest::keyClick(u->DBGrid1, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !faturasAbertas.isEmpty(); }));
    EXPECT_EQ(faturasAbertas, QStringList{"Cadastro de Faturas"});
}
