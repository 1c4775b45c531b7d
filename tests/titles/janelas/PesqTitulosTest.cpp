/*
 * Tests the title search window opened by the register's search button: how its list narrows by
 * number, client, guarantor and notes, and which title the register shows after a choice or after
 * a close without one. The fixture seeds four titles across two companies. chave reports the
 * register's current title as "company/number", and lista reads every row of the search grid after
 * fetching them all. Each test registers the search window's actions with whenDialogShown, then
 * clicks the button that opens it.
 */
#include "Titulos.h"

#include "BarraCadastro.h"
#include "PesqCli.h"
#include "PesqTitulos.h"
#include "Pesquisa.h"
#include "ui_CadTitulos.h"
#include "ui_PesqCli.h"
#include "ui_PesqTitulos.h"
#include "ui_Pesquisa.h"

#include <QAbstractItemView>
#include <QApplication>

using namespace zeltra;
using testing_support::whenDialogShown;

namespace {

QString chave(TfrmCadTitulos *f)
{
    const auto t = f->tituloAtual();
    // "nenhum" when the register has no current title.
    return t ? QStringLiteral("%1/%2").arg(t->empresa).arg(t->duplicata) : QStringLiteral("nenhum");
}

// The list as "number company client guarantor", row by row.
QStringList lista(TFrmPesqTitulos *p)
{
    QStringList linhas;
    QAbstractItemModel *m = p->ui()->DBGrid1->model();
    // The model may hold rows not yet fetched; fetching them all first makes rowCount cover the
    // whole list.
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    for (int r = 0; r < m->rowCount(); ++r)
        linhas << QStringLiteral("%1 %2 %3 %4").arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                                                     m->index(r, 2).data().toString(), m->index(r, 3).data().toString());
    return linhas;
}

class PesquisaDeTitulos : public Titulos {
protected:
    void SetUp() override
    {
        Titulos::SetUp();
        // The titles are 1/12, 2/12, 1/1 and 2/3; company 2's get guarantor 3, and title 1 gets
        // the note the notes filter looks for.
        titulo(1, 12, 0, 1);
        titulo(2, 12, 1, 2);
        titulo(1, 1, 0, 3);
        titulo(2, 3, 1, 1);
        exec(QStringLiteral("UPDATE Duplicatas SET Avalista_ID = 3 WHERE Empresa_ID = 2"));
        exec(QStringLiteral("UPDATE Duplicatas SET Observacao = 'Pagar em cheque pré-datado' WHERE Duplicata_ID = 1"));
    }
};

} // namespace

TEST_F(PesquisaDeTitulos, TheChosenTitleOfItsCompanyShows)
{
    TfrmCadTitulos *f = abre();
    // The register opens on 2/12.
    EXPECT_EQ(chave(f), QStringLiteral("2/12"));
    whenDialogShown<TFrmPesqTitulos>([](TFrmPesqTitulos *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Pesquisa de Títulos"));
        ativa(p);
        EXPECT_EQ(QApplication::focusWidget(), p->ui()->Edit1);
        // Unfiltered, the list is ordered by number, then by company.
        EXPECT_EQ(lista(p), (QStringList{"1 Alfa Carla Dias ", "3 Beta Ana Souza Carla Dias", "12 Alfa Ana Souza ", "12 Beta Bruno Lima Carla Dias"}));
        // Typing 1 keeps only number 1, not 12, so the number is matched whole; typing 2 then
        // gives 12, which keeps both companies' rows.
        QTest::keyClick(p->ui()->Edit1, Qt::Key_1);
        EXPECT_EQ(lista(p), (QStringList{"1 Alfa Carla Dias "}));
        QTest::keyClick(p->ui()->Edit1, Qt::Key_2);
        EXPECT_EQ(lista(p), (QStringList{"12 Alfa Ana Souza ", "12 Beta Bruno Lima Carla Dias"}));
        EXPECT_EQ(p->ui()->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Empresa"));
        const QRect primeira = p->ui()->DBGrid1->visualRect(p->ui()->DBGrid1->model()->index(0, 0));
        // Double-clicking the first row, Alfa's 12, chooses title 1/12.
        QTest::mouseDClick(p->ui()->DBGrid1->viewport(), Qt::LeftButton, {}, primeira.center());
    });
    clica(f->ui()->ToolBar1->btPesquisa);
    EXPECT_EQ(chave(f), QStringLiteral("1/12"));
    // After the choice the window's pointer is null, and the choice reads back as number "12" and
    // company "1".
    EXPECT_FALSE(frmPesqTitulos);
    EXPECT_EQ(principal->RetornoPesq(), QStringLiteral("12"));
    EXPECT_EQ(principal->RetornoPesq2(), QStringLiteral("1"));

    // Closed without a choice, by its button, its close box or Escape, the register stays.
    const std::function<void(TFrmPesqTitulos *)> maneiras[] = {
        [](TFrmPesqTitulos *p) { QTest::mouseClick(p->ui()->btFechar, Qt::LeftButton); },
        [](TFrmPesqTitulos *p) { p->close(); },
        [](TFrmPesqTitulos *p) { QTest::keyClick(p->ui()->Edit1, Qt::Key_Escape); },
    };
    // Each way of closing opens with an empty filter and leaves the register on 1/12 with
    // RetornoPesq empty.
    for (const auto &fecha : maneiras) {
        whenDialogShown<TFrmPesqTitulos>([fecha](TFrmPesqTitulos *p) {
            EXPECT_TRUE(p->ui()->Edit1->text().isEmpty());
            p->ui()->DBGrid1->setFocus();
            fecha(p);
        });
        clica(f->ui()->ToolBar1->btPesquisa);
        EXPECT_EQ(chave(f), QStringLiteral("1/12"));
        EXPECT_TRUE(principal->RetornoPesq().isEmpty());
    }

    // Enter in the list chooses too.
    whenDialogShown<TFrmPesqTitulos>([](TFrmPesqTitulos *p) {
        // Filtering by 3 leaves only company 2's title 3, which Enter in the grid then chooses.
        QTest::keyClicks(p->ui()->Edit1, QStringLiteral("3"));
        p->ui()->DBGrid1->setFocus();
        QTest::keyClick(p->ui()->DBGrid1, Qt::Key_Return);
    });
    clica(f->ui()->ToolBar1->btPesquisa);
    EXPECT_EQ(chave(f), QStringLiteral("2/3"));
}

// The same number for the same client in two companies: the company tells the two rows apart,
// and each opens its own title.
TEST_F(PesquisaDeTitulos, TheSameNumberInTwoCompaniesShowsEachCompany)
{
    titulo(1, 20, 0, 1);
    titulo(2, 20, 0, 1);
    TfrmCadTitulos *f = abre();
    // Alfa lists before Beta, so row 0 is company 1 and row 1 company 2, which makes the expected
    // company linha + 1.
    for (const int linha : {1, 0}) {
        whenDialogShown<TFrmPesqTitulos>([linha](TFrmPesqTitulos *p) {
            QTest::keyClicks(p->ui()->Edit1, QStringLiteral("20"));
            EXPECT_EQ(lista(p), (QStringList{"20 Alfa Ana Souza ", "20 Beta Ana Souza "}));
            const QRect escolhida = p->ui()->DBGrid1->visualRect(p->ui()->DBGrid1->model()->index(linha, 0));
            QTest::mouseDClick(p->ui()->DBGrid1->viewport(), Qt::LeftButton, {}, escolhida.center());
        });
        clica(f->ui()->ToolBar1->btPesquisa);
        EXPECT_EQ(chave(f), QStringLiteral("%1/20").arg(linha + 1));
    }
}

TEST_F(PesquisaDeTitulos, ClientGuarantorAndNotes)
{
    TfrmCadTitulos *f = abre();
    // `this` is captured so the handler can read the captured messages.
    whenDialogShown<TFrmPesqTitulos>([this](TFrmPesqTitulos *p) {
        auto *u = p->ui();
        // The client search on F2: the list narrowed to the client, ordered by client.
        whenDialogShown<TfrmPesqCli>([](TfrmPesqCli *c) {
            QTest::keyClicks(c->ui()->edFantasia, QStringLiteral("Ana"));
            c->ui()->DBGrid1->setFocus();
            QTest::keyClick(c->ui()->DBGrid1, Qt::Key_Return);
        });
        u->lkCliente->setFocus();
        // F2 opens the client search; "Ana" and Enter there choose Ana Souza, and the list keeps
        // her two titles.
        QTest::keyClick(u->lkCliente, Qt::Key_F2);
        EXPECT_EQ(u->lkCliente->currentText(), QStringLiteral("Ana Souza"));
        EXPECT_EQ(lista(p), (QStringList{"3 Beta Ana Souza Carla Dias", "12 Alfa Ana Souza "}));
        // Delete empties the client box (index −1), and all four titles come back.
        QTest::keyClick(u->lkCliente, Qt::Key_Delete);
        EXPECT_EQ(u->lkCliente->currentIndex(), -1);
        EXPECT_EQ(lista(p).size(), 4);

        // The guarantor's quick lookup.
        whenDialogShown<TfrmPesquisa>([](TfrmPesquisa *q) {
            EXPECT_EQ(q->windowTitle(), QStringLiteral("Pesquisa de Avalistas"));
            QTest::keyClicks(q->ui()->Edit1, QStringLiteral("car"));
            QTest::keyClick(q->ui()->Edit1, Qt::Key_Return);
        });
        u->RzDBLookupComboBox1->setFocus();
        // F2 in the guarantor box opens the quick lookup; "car" picks Carla Dias, company 2's
        // guarantor, so both of company 2's titles show.
        QTest::keyClick(u->RzDBLookupComboBox1, Qt::Key_F2);
        EXPECT_EQ(u->RzDBLookupComboBox1->currentText(), QStringLiteral("Carla Dias"));
        EXPECT_EQ(lista(p), (QStringList{"3 Beta Ana Souza Carla Dias", "12 Beta Bruno Lima Carla Dias"}));
        // The guarantor is cleared before the notes filter is tried.
        QTest::keyClick(u->RzDBLookupComboBox1, Qt::Key_Delete);

        // The notes, anywhere in them, whatever the case and accents; a quote is only a letter.
        QTest::keyClicks(u->txtObservacoes, QStringLiteral("PRE-DAT"));
        EXPECT_EQ(lista(p), (QStringList{"1 Alfa Carla Dias "}));
        // A lone quote matches nothing and raises no message.
        u->txtObservacoes->setText(QStringLiteral("'"));
        EXPECT_TRUE(lista(p).isEmpty());
        EXPECT_TRUE(messages.shown.isEmpty());
        p->close();
    });
    clica(f->ui()->ToolBar1->btPesquisa);
    // Closed without a choice, the register stays on 2/12.
    EXPECT_EQ(chave(f), QStringLiteral("2/12"));
}
