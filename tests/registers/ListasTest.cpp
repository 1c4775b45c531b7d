// The municipality lists as a user meets them in every window that has one, over the 5,571
// municipalities of the supplied database: dropping down under the field, typing to reach any
// city, Enter and Escape in the dropped list, F2 to the quick lookup.
#include "Programa.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "Empresa.h"
#include "PesqCli.h"
#include "Pesquisa.h"
#include "ui_Clientes.h"
#include "ui_Empresa.h"
#include "ui_PesqCli.h"
#include "ui_Pesquisa.h"
#include "ui_Principal.h"

#include <QAbstractItemView>
#include <QTest>

#include <functional>

using namespace zeltra;

namespace {

// A register's municipality list, reached from the field before it.
struct ListaDeCadastro {
    // Printed with each failure so the register at fault is named.
    const char *nome;
    // Menu action on the main window that opens the register.
    std::function<QAction *(Ui::TfrmPrincipal *)> comando;
    std::function<BarraCadastro *()> barra;
    // The field whose Enter moves the focus to the list and drops it down.
    std::function<QWidget *()> anterior;
    std::function<QComboBox *()> lista;
    // The register's query; its Municipio_ID field holds the chosen municipality.
    std::function<db::Query *()> query;
};

// Each lambda reads the form's global pointer when it is called, after comando has opened the
// form, not when this table is built.
const ListaDeCadastro kListas[] = {
    {"clients", [](Ui::TfrmPrincipal *u) { return u->Clientes1; }, [] { return frmClientes->ui()->ToolBar1; },
     [] { return frmClientes->ui()->RzDBEdit6; }, [] { return frmClientes->ui()->RzDBLookupComboBox1; },
     [] { return &frmClientes->qrClientes; }},
    {"companies", [](Ui::TfrmPrincipal *u) { return u->Empresa1; }, [] { return frmEmpresa->ui()->ToolBar1; },
     [] { return frmEmpresa->ui()->RzDBEdit9; }, [] { return frmEmpresa->ui()->RzDBLookupComboBox1; },
     [] { return &frmEmpresa->qrEmpresa; }},
};

class ListasTest : public Programa {
protected:
    // Looks up the key by exact name and UF abbreviation, so the expectations need no hard-coded
    // id for these cities. A missing row gives a null variant, which toLongLong turns into 0.
    qint64 municipio(const char *nome, const char *uf)
    {
        return dados->Conexao
            .scalar(QStringLiteral("SELECT M.Municipio_ID FROM Municipios M JOIN UFs U ON M.UF_ID = U.UF_ID "
                                   "WHERE M.Nome = '%1' AND U.Sigla = '%2'")
                        .arg(QString::fromUtf8(nome), QLatin1String(uf)))
            .toLongLong();
    }
    // A new record, the focus in the field before the list, Enter: the list drops down.
    QComboBox *entraNaLista(const ListaDeCadastro &l)
    {
        // Opening the register, starting a new record and pressing Enter in the preceding field
        // follows the user's path. EXPECT rather than ASSERT hands the list back even if the focus
        // or drop-down check fails.
        l.comando(principal->ui())->trigger();
        QTest::mouseClick(l.barra()->btNovo, Qt::LeftButton);
        QWidget *anterior = l.anterior();
        anterior->setFocus();
        QTest::keyClick(anterior, Qt::Key_Return);
        QComboBox *lista = l.lista();
        EXPECT_EQ(QApplication::focusWidget(), lista) << l.nome;
        // qWaitFor polls until the popup is visible or its default timeout runs out.
        EXPECT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); })) << l.nome;
        return lista;
    }
    // Reads the stored value, not the displayed text, so null here means nothing was written to
    // the record.
    QVariant municipioDe(const ListaDeCadastro &l) { return l.query()->field(QStringLiteral("Municipio_ID")).value().stored(); }
};

} // namespace

// The typed text lacks accents and may be lowercase, yet the current row must be the accented
// city, so the list's matching ignores case and accents. Cancel and Close after each case drop the
// new record, so the next case opens the register afresh.
TEST_F(ListasTest, TypingInTheDroppedListReachesEveryCityOnFirstUse)
{
    struct Caso { const char *digitado, *mostrado, *nome, *uf; };
    const Caso casos[] = {
        {"Curitiba", "Curitiba - PR", "Curitiba", "PR"},
        {"zortea", "Zortéa - SC", "Zortéa", "SC"},
        {"sao paulo", "São Paulo - SP", "São Paulo", "SP"},
    };
    for (const ListaDeCadastro &l : kListas) {
        for (const Caso &c : casos) {
            QComboBox *lista = entraNaLista(l);
            QTest::keyClicks(lista->view(), QString::fromUtf8(c.digitado));
            EXPECT_EQ(lista->view()->currentIndex().data().toString(), QString::fromUtf8(c.mostrado)) << l.nome;
            QTest::keyClick(lista->view(), Qt::Key_Return);
            EXPECT_FALSE(lista->view()->isVisible()) << l.nome;
            EXPECT_EQ(municipioDe(l).toLongLong(), municipio(c.nome, c.uf)) << l.nome << " " << c.digitado;
            EXPECT_EQ(lista->currentText(), QString::fromUtf8(c.mostrado)) << l.nome;
            QTest::mouseClick(l.barra()->btCancela, Qt::LeftButton);
            QTest::mouseClick(l.barra()->btFechar, Qt::LeftButton);
        }
    }
}

TEST_F(ListasTest, TheListDropsAboutSixteenRowsUnderTheField)
{
    for (const ListaDeCadastro &l : kListas) {
        QComboBox *lista = entraNaLista(l);
        // The list lives in the popup's top-level window. Its top must lie between one pixel above
        // and four below the field's bottom edge, in global coordinates.
        QWidget *caixa = lista->view()->window();
        const QPoint baixoDoCampo = lista->mapToGlobal(QPoint(0, lista->height()));
        EXPECT_GE(caixa->geometry().top(), baixoDoCampo.y() - 1) << l.nome << ": over the field or above it";
        EXPECT_LE(caixa->geometry().top(), baixoDoCampo.y() + 4) << l.nome;
        const int linha = lista->view()->sizeHintForRow(0);
        ASSERT_GT(linha, 0);
        // Rows that fit are the viewport height over the first row's height, for example 320 / 20
        // = 16.
        const int linhasVisiveis = lista->view()->viewport()->height() / linha;
        EXPECT_GE(linhasVisiveis, 14) << l.nome;
        EXPECT_LE(linhasVisiveis, 17) << l.nome;
        QTest::keyClick(lista->view(), Qt::Key_Escape);
        QTest::mouseClick(l.barra()->btCancela, Qt::LeftButton);
        QTest::mouseClick(l.barra()->btFechar, Qt::LeftButton);
    }
}

// Passing through an empty list with Enter chooses nothing: the list closes, the field stays
// empty, and the next Enter moves on. Escape leaves a chosen city as it was.
TEST_F(ListasTest, ClosingTheListWithoutAChoiceLeavesTheFieldAsItWas)
{
    for (const ListaDeCadastro &l : kListas) {
        QComboBox *lista = entraNaLista(l);
        // No row may be current before the user moves, or Enter would choose it.
        EXPECT_FALSE(lista->view()->currentIndex().isValid()) << l.nome << ": a row offered that the user never chose";
        QTest::keyClick(lista->view(), Qt::Key_Return);
        EXPECT_FALSE(lista->view()->isVisible()) << l.nome;
        EXPECT_TRUE(municipioDe(l).isNull()) << l.nome;
        EXPECT_EQ(lista->currentIndex(), -1) << l.nome;
        EXPECT_EQ(QApplication::focusWidget(), lista) << l.nome;
        // With the list closed, Enter on the combo itself moves the focus on.
        QTest::keyClick(lista, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), lista) << l.nome;
        EXPECT_TRUE(municipioDe(l).isNull()) << l.nome;

        // With a city chosen, Escape and arrows that are not followed by Enter change nothing.
        l.query()->field(QStringLiteral("Municipio_ID")).setValue(5583);
        // The key was written straight to the record, so the reopened list must make its row
        // current.
        QWidget *anterior = l.anterior();
        anterior->setFocus();
        QTest::keyClick(anterior, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); }));
        EXPECT_EQ(lista->view()->currentIndex().data().toString(), QStringLiteral("Brasília - DF"));
        // Down moves only the view's current row. Escape closes without writing, so the stored key
        // keeps 5583.
        QTest::keyClick(lista->view(), Qt::Key_Down);
        QTest::keyClick(lista->view(), Qt::Key_Escape);
        EXPECT_EQ(municipioDe(l).toLongLong(), 5583) << l.nome;
        QTest::mouseClick(l.barra()->btCancela, Qt::LeftButton);
        QTest::mouseClick(l.barra()->btFechar, Qt::LeftButton);
    }
}

// F2 in the client's municipality list, on first use: the quick lookup lists every municipality,
// in order, down to the last one.
TEST_F(ListasTest, TheQuickLookupOpensWithTheWholeTableInOrder)
{
    principal->ui()->Clientes1->trigger();
    auto *u = frmClientes->ui();
    QTest::mouseClick(u->ToolBar1->btNovo, Qt::LeftButton);
    u->RzDBLookupComboBox1->setFocus();
    QStringList primeiras;
    QString ultima;
    int linhas = 0;
    // The callback drives the lookup dialog that F2 opens, and the checks after the F2 press read
    // what it recorded.
    testing_support::whenDialogShown<TfrmPesquisa>([&](TfrmPesquisa *p) {
        ui::DbGrid *grade = p->ui()->DBGrid1;
        QCoreApplication::processEvents();
        for (int r = 0; r < 3; ++r)
            primeiras << grade->model()->index(r, 1).data().toString();
        grade->setFocus();
        // Ctrl+End goes to the last row. Column 1 holds the displayed name, and column 0 the
        // hidden key.
        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        ultima = grade->currentIndex().siblingAtColumn(1).data().toString();
        linhas = grade->model()->rowCount();
        QTest::keyClick(grade, Qt::Key_Return);
    });
    QTest::keyClick(u->RzDBLookupComboBox1, Qt::Key_F2);
    EXPECT_EQ(primeiras, (QStringList{"Abadia de Goiás - GO", "Abadia dos Dourados - MG", "Abadiânia - GO"}));
    EXPECT_EQ(linhas, 5571);
    EXPECT_EQ(ultima, QStringLiteral("Zortéa - SC"));
    // Enter chose the last row, and the clients query's lookup field now shows it.
    EXPECT_EQ(frmClientes->qrClientes.field(QStringLiteral("lkCidade")).asString(), QStringLiteral("Zortéa - SC"));
}

// The client search's municipality list behaves as the registers' lists do.
TEST_F(ListasTest, TheClientSearchListReachesEveryCityToo)
{
    // One client in each city; after the list narrows the search, only the Curitiba one may
    // remain.
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'Em Curitiba', %1), "
                        "(2, 'Em Brasília', 5583)")
             .arg(municipio("Curitiba", "PR")));
    principal->ui()->Clientes1->trigger();
    QStringList achados;
    bool abaixo = false;
    testing_support::whenDialogShown<TfrmPesqCli>([&](TfrmPesqCli *p) {
        QComboBox *lista = p->ui()->cbCidade;
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_F4);
        EXPECT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); }));
        // Records whether the list opened below the field, with the same one-pixel slack the
        // register test allows.
        abaixo = lista->view()->window()->geometry().top() >= lista->mapToGlobal(QPoint(0, lista->height())).y() - 1;
        EXPECT_FALSE(lista->view()->currentIndex().isValid());
        QTest::keyClicks(lista->view(), QStringLiteral("curitiba"));
        QTest::keyClick(lista->view(), Qt::Key_Return);
        // moveTo fails past the last row, which ends the loop.
        for (int r = 0; p->qrPesquisa.moveTo(r); ++r)
            achados << p->qrPesquisa.field(QStringLiteral("RazaoSocial")).asString();
        p->reject();
    });
    QTest::mouseClick(frmClientes->ui()->ToolBar1->btPesquisa, Qt::LeftButton);
    EXPECT_TRUE(abaixo);
    EXPECT_EQ(achados, QStringList{"Em Curitiba"});
}
