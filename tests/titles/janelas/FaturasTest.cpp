/*
 * Drives the invoice window of the title register through keys and clicks, and checks the grid,
 * the buttons' enabled state, the plan's total field and the Faturas table. Faturas adds two
 * helpers to the Titulos fixture: novaFatura types a whole invoice into the window that "&Novo"
 * opens, and faturas reads back what the table holds for one title. Each test seeds titles and
 * invoices, opens the register, then acts only through the UI. A window's actions are registered
 * with whenDialogShown before the click that opens it.
 */
#include "Titulos.h"

#include "CadFaturas.h"
#include "ui/CampoData.h"
#include "ui/CampoValor.h"
#include "ui_CadFaturas.h"
#include "ui_CadTitulos.h"

#include <QApplication>

using namespace zeltra;
using testing_support::whenDialogShown;

namespace {

class Faturas : public Titulos {
protected:
    // A new invoice typed in the invoice window and saved with Enter in the amount.
    void novaFatura(TfrmCadTitulos *f, const QString &data, const QString &nota, const QString &valor)
    {
        // Registered before the click that opens the window; the check after the click expects the
        // window's pointer cleared, so this handler must have saved and closed it.
        whenDialogShown<TfrmCadFaturas>([=](TfrmCadFaturas *j) {
            EXPECT_EQ(j->windowTitle(), QStringLiteral("Cadastro de Faturas"));
            ativa(j);
            // The date field must hold the focus when the window appears.
            EXPECT_EQ(QApplication::focusWidget(), j->ui()->lkData);
            // Dates are typed as digits without separators: "01022025" stands for 01/02/2025.
            QTest::keyClicks(j->ui()->lkData, data);
            QTest::keyClick(j->ui()->lkData, Qt::Key_Return);
            QTest::keyClicks(j->ui()->txtNota, nota);
            QTest::keyClick(j->ui()->txtNota, Qt::Key_Return);
            QTest::keyClicks(j->ui()->txtValor, valor);
            QTest::keyClick(j->ui()->txtValor, Qt::Key_Return);
        });
        clica(f->ui()->btNovaFatura);
        EXPECT_FALSE(frmCadFaturas);
    }
    // Returns the title's stored invoices as "Data Nota Valor", in date-then-number order and
    // joined by '|', with the date and amount in their raw column form, e.g. "2025-01-05 12
    // 3000000"; with no rows the scalar is null and converts to an empty QString.
    QString faturas(int empresa, int numero)
    {
        return dados->Conexao
            .scalar(QStringLiteral("SELECT group_concat(Data || ' ' || Nota || ' ' || Valor, '|') FROM "
                                   "(SELECT * FROM Faturas WHERE Empresa_ID = %1 AND Duplicata_ID = %2 ORDER BY Data, Nota)")
                        .arg(empresa)
                        .arg(numero))
            .toString();
    }
};

} // namespace

// At most 13 invoices: "&Novo" is offered while there are fewer. Their total fills the plan's
// total while the title has no installments.
TEST_F(Faturas, ThirteenInvoicesAtMostAndTheirTotalFillsThePlan)
{
    titulo(1, 1);
    // Eleven invoices of 10,00, numbered 1 to 11 on days 1 to 11 of January; the zero padding
    // turns 3 into "03/01/2025".
    for (int n = 1; n <= 11; ++n)
        fatura(1, 1, QStringLiteral("%1/01/2025").arg(n, 2, 10, QLatin1Char('0')), n, "10,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // With no installments the total field is the invoices' sum: 11 × 10,00 = 110,00.
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("110,00"));
    EXPECT_TRUE(u->btNovaFatura->isEnabled());
    // A twelfth invoice of 1.000,00 gives 1.110,00, and twelve is still below the limit, so
    // "&Novo" stays on.
    novaFatura(f, QStringLiteral("01022025"), QStringLiteral("12"), QStringLiteral("1000"));
    EXPECT_EQ(u->DBGrid2->model()->rowCount(), 12);
    EXPECT_TRUE(u->btNovaFatura->isEnabled());
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("1.110,00"));
    // The thirteenth, 0,50 on 31/12/2024, reaches the limit: "&Novo" turns off while change stays
    // on, and the total becomes 1.110,00 + 0,50 = 1.110,50.
    novaFatura(f, QStringLiteral("31122024"), QStringLiteral("13"), QStringLiteral("0,5"));
    EXPECT_EQ(u->DBGrid2->model()->rowCount(), 13);
    EXPECT_FALSE(u->btNovaFatura->isEnabled());
    EXPECT_TRUE(u->btAlteraFatura->isEnabled());
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("1.110,50"));
    // Listed by date, then number.
    EXPECT_EQ(u->DBGrid2->model()->index(0, 1).data().toString(), QStringLiteral("13"));
    EXPECT_EQ(u->DBGrid2->model()->index(0, 2).data().toString(), QStringLiteral("0,50"));
    // No message may have been shown so far; the streamed text lists any that were.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();

    // With installments, the plan's total is left as it is.
    parcela(1, 1, 1, QStringLiteral("10/01/2025"), "1,00");
    // Refreshed so the window sees the installment inserted behind its back.
    f->qrItensDuplicata.refresh();
    // A total the deletion must not overwrite: with an installment present it stays 7,00 instead
    // of becoming the remaining invoices' sum.
    u->txtVrTotal->setText(QStringLiteral("7,00"));
    messages.answer(ui::Answer::Yes);
    // Yes answers the confirmation; deleting one of the 13 brings the count under the limit again,
    // so "&Novo" turns back on.
    clica(u->btExcluiFatura);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja mesmo excluir esta fatura?"});
    EXPECT_EQ(u->DBGrid2->model()->rowCount(), 12);
    EXPECT_TRUE(u->btNovaFatura->isEnabled());
    EXPECT_EQ(u->txtVrTotal->text(), QStringLiteral("7,00"));
}

// Cancelling a new invoice leaves the list as it was; cancelling a change restores the stored
// values; the window closes by its button, its close box and Escape, each a cancel.
TEST_F(Faturas, CancellingKeepsWhatWasStored)
{
    titulo(1, 1);
    fatura(1, 1, QStringLiteral("05/01/2025"), 77, "300,00");
    TfrmCadTitulos *f = abre();
    auto *u = f->ui();
    // The stored invoices before any cancel, compared after each one.
    const QString antes = faturas(1, 1);
    const std::function<void(TfrmCadFaturas *)> maneiras[] = {
        [](TfrmCadFaturas *j) { QTest::mouseClick(j->ui()->btCancela, Qt::LeftButton); },
        [](TfrmCadFaturas *j) { j->close(); },
        [](TfrmCadFaturas *j) { QTest::keyClick(j->ui()->txtNota, Qt::Key_Escape); },
    };
    // Each way of closing is tried on a new invoice and then on a change.
    for (const auto &fecha : maneiras) {
        // A new invoice is partly typed and then closed; the grid must still have only the one
        // invoice.
        whenDialogShown<TfrmCadFaturas>([fecha](TfrmCadFaturas *j) {
            QTest::keyClicks(j->ui()->lkData, QStringLiteral("01012025"));
            j->ui()->txtNota->setFocus();
            QTest::keyClicks(j->ui()->txtNota, QStringLiteral("9"));
            fecha(j);
        });
        clica(u->btNovaFatura);
        EXPECT_EQ(u->DBGrid2->model()->rowCount(), 1);

        // The change window opens filled with the stored invoice; the number is replaced by 88 and
        // Enter pressed, yet closing still stores nothing.
        whenDialogShown<TfrmCadFaturas>([fecha](TfrmCadFaturas *j) {
            EXPECT_EQ(j->ui()->txtNota->text(), QStringLiteral("77"));
            j->ui()->txtNota->setFocus();
            QTest::keyClick(j->ui()->txtNota, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(j->ui()->txtNota, QStringLiteral("88"));
            QTest::keyClick(j->ui()->txtNota, Qt::Key_Return);
            fecha(j);
        });
        clica(u->btAlteraFatura);
        EXPECT_EQ(faturas(1, 1), antes);
        EXPECT_EQ(u->DBGrid2->model()->index(0, 1).data().toString(), QStringLiteral("77"));
        // A cancel leaves no edit pending on the invoices query.
        EXPECT_EQ(f->qrFaturas.state(), db::Query::State::Browse);
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();

    // A changed invoice saved; letters in the number are refused by the field and the window stays.
    whenDialogShown<TfrmCadFaturas>([this](TfrmCadFaturas *j) {
        j->ui()->txtNota->setFocus();
        QTest::keyClick(j->ui()->txtNota, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(j->ui()->txtNota, QStringLiteral("12a"));
        // With "12a" the save shows one message and keeps the window open; Backspace leaves "12",
        // which then saves.
        QTest::mouseClick(j->ui()->btGrava, Qt::LeftButton);
        EXPECT_TRUE(j->isVisible());
        EXPECT_EQ(messages.shown.size(), 1);
        QTest::keyClick(j->ui()->txtNota, Qt::Key_Backspace);
        QTest::mouseClick(j->ui()->btGrava, Qt::LeftButton);
    });
    clica(u->btAlteraFatura);
    // The stored row holds the ISO date, the new number and the amount's raw form: 300,00 is
    // 3000000 there, ten thousand per unit.
    EXPECT_EQ(faturas(1, 1), QStringLiteral("2025-01-05 12 3000000"));
    // The one message from the refused save was captioned "Erro".
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));

    // Deleting the last one turns change and delete off.
    messages.answer(ui::Answer::Yes);
    u->DBGrid2->setFocus();
    // After the Yes above, Delete in the invoice grid removes the only invoice without a save.
    QTest::keyClick(u->DBGrid2, Qt::Key_Delete);
    EXPECT_EQ(faturas(1, 1), QString());
    EXPECT_FALSE(u->btAlteraFatura->isEnabled());
    EXPECT_FALSE(u->btExcluiFatura->isEnabled());
    // With no invoice left, only "&Novo" stays on.
    EXPECT_TRUE(u->btNovaFatura->isEnabled());
}
