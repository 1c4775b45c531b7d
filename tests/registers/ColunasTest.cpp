#include "Programa.h"

#include "BarraCadastro.h"
#include "CadFaturas.h"
#include "CadTitulos.h"
#include "Clientes.h"
#include "Estilos.h"
#include "MaisLargos.h"
#include "PesqCli.h"
#include "PesqTitulos.h"
#include "Pesquisa.h"
#include "RelTitulos.h"
#include "TextosInteiros.h"
#include "ui_CadTitulos.h"
#include "ui_Clientes.h"
#include "ui_PesqCli.h"
#include "ui_PesqTitulos.h"
#include "ui_Pesquisa.h"
#include "ui_Principal.h"
#include "ui_RelTitulos.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace zeltra;
using testing_support::celulasCortadas;
using testing_support::guardaFoto;
using testing_support::textosApagados;
using testing_support::textosCortados;
using testing_support::whenDialogShown;

namespace {

// Every grid and list of the program filled with the widest values their fields take: a title
// of the widest number with installments and invoices of the widest amounts, its drawee and
// guarantors with every field at its full length, the company of the longest trade name.
class ColunasTest : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        principal->resize(1280, 800);
        using mais_largos::texto;
        const int municipio = count(QStringLiteral("SELECT Municipio_ID FROM Municipios ORDER BY length(Nome) DESC LIMIT 1"));
        dados->Conexao.execute(QStringLiteral("INSERT INTO Empresa (Empresa_ID, Fantasia, RazaoSocial) VALUES "
                                              "(1, :f, :r), (2, 'Beta', 'Beta Ltda')"),
                               {{QStringLiteral("f"), texto(30)}, {QStringLiteral("r"), texto(100)}});
        for (int id : {1, 2, 3})
            dados->Conexao.execute(
                QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, Endereco, Bairro, Municipio_ID, "
                               "CEP, CNPJ_CPF, IE_RG, Contato, Fone1, Fone2, Fax, email, Celular) VALUES "
                               "(:id, :t50, :t50, :t50, :t30, :m, :cep, :cnpj, :t15, :t50, :fone, :fone, :fone, :t50, :cel)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("t50"), texto(50)}, {QStringLiteral("t30"), texto(30)},
                 {QStringLiteral("t15"), texto(15)}, {QStringLiteral("m"), municipio},
                 {QStringLiteral("cep"), QString::fromLatin1(mais_largos::kCepCliente)},
                 {QStringLiteral("cnpj"), QString::fromLatin1(mais_largos::kCnpj)},
                 {QStringLiteral("fone"), QString::fromLatin1(mais_largos::kFone)},
                 {QStringLiteral("cel"), QString::fromLatin1(mais_largos::kCelular)}});
        dados->Conexao.execute(
            QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Avalista2_ID, Tipo, "
                           "PracaPgto_ID, Descontode, DescontoAte, CondEspeciais, Observacao, DataEmissao) VALUES "
                           "(1, :d, 1, 2, 3, 0, :m, :t30, :t30, :t180, :t200, '2888-12-28')"),
            {{QStringLiteral("d"), qint64(mais_largos::kInteiro)}, {QStringLiteral("m"), municipio},
             {QStringLiteral("t30"), texto(30)}, {QStringLiteral("t180"), texto(180)},
             {QStringLiteral("t200"), texto(200)}});
        dados->Conexao.execute(
            QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, "
                           "DataRecebimento) VALUES (1, :d, 1, '2888-12-28', :v, NULL), "
                           "(1, :d, 2, '2888-12-28', 1111111111100, NULL), (1, :d, :p, '2888-12-28', :v, '2888-12-28')"),
            {{QStringLiteral("d"), qint64(mais_largos::kInteiro)}, {QStringLiteral("p"), qint64(mais_largos::kParcela)},
             {QStringLiteral("v"), qint64(mais_largos::kValor)}});
        dados->Conexao.execute(
            QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) VALUES "
                           "(1, :d, '2888-12-28', :n, :v), (1, :d, '2888-12-29', 12345678, 9999999999900)"),
            {{QStringLiteral("d"), qint64(mais_largos::kInteiro)}, {QStringLiteral("n"), qint64(mais_largos::kNota)},
             {QStringLiteral("v"), qint64(mais_largos::kValor)}});
        for (db::Query *lista : {&dados->qrPesqEmpresas, &dados->qrPesqClientes})
            if (lista->isOpen())
                lista->refresh();
    }

    void TearDown() override
    {
        estilos::aplica(0);
        Programa::TearDown();
    }

    static QString foto(const QString &aparencia, const char *janela)
    {
        return QString(aparencia).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-') + QLatin1String(janela);
    }

    // The list dropped down, its rows in view measured, closed again.
    static QStringList lista(QComboBox *c)
    {
        if (!c->isVisibleTo(c->window()) || !c->isEnabled())
            return {};
        c->showPopup();
        QCoreApplication::processEvents();
        QStringList faltas = celulasCortadas(c->view());
        c->hidePopup();
        return faltas;
    }

    // A grid of a window of fixed size shows all its columns: no scrolling to the side.
    static QStringList semRolagem(QTableView *grade)
    {
        const QScrollBar *lado = grade->horizontalScrollBar();
        if (lado->maximum() == 0)
            return {};
        return {QStringLiteral("%1 scrolls sideways by %2").arg(grade->objectName()).arg(lado->maximum())};
    }

    QStringList confereTitulos(const QString &aparencia)
    {
        principal->ui()->LancamentodeTitulos1->trigger();
        TfrmCadTitulos *f = frmCadTitulos.data();
        if (!f)
            return {QStringLiteral("the title register did not open")};
        auto *u = f->ui();
        QCoreApplication::processEvents();
        guardaFoto(f, foto(aparencia, "titulos"));
        QStringList faltas = celulasCortadas(u->DBGrid1) + celulasCortadas(u->DBGrid2) + semRolagem(u->DBGrid1) +
                             semRolagem(u->DBGrid2) + textosApagados(u->DBGrid1) + textosApagados(u->DBGrid2);
        QTest::mouseClick(u->ToolBar1->btAltera, Qt::LeftButton);
        for (QComboBox *c : {static_cast<QComboBox *>(u->lcbEmpresa), static_cast<QComboBox *>(u->lcbCliente),
                             static_cast<QComboBox *>(u->lcbPracaPgto)})
            faltas << lista(c);
        QTest::mouseClick(u->ToolBar1->btCancela, Qt::LeftButton);
        whenDialogShown<TfrmCadFaturas>([&](TfrmCadFaturas *j) {
            guardaFoto(j, foto(aparencia, "faturas"));
            faltas << textosCortados(j);
            j->reject();
        });
        QTest::mouseClick(u->btAlteraFatura, Qt::LeftButton);
        whenDialogShown<TFrmPesqTitulos>([&](TFrmPesqTitulos *p) {
            QCoreApplication::processEvents();
            guardaFoto(p, foto(aparencia, "pesquisa-titulos"));
            faltas << celulasCortadas(p->ui()->DBGrid1) << textosApagados(p->ui()->DBGrid1) << lista(p->ui()->lkCliente)
                   << lista(p->ui()->RzDBLookupComboBox1);
            p->reject();
        });
        QTest::mouseClick(u->ToolBar1->btPesquisa, Qt::LeftButton);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return faltas;
    }

    QStringList confereClientes(const QString &aparencia)
    {
        principal->ui()->Clientes1->trigger();
        QStringList faltas;
        whenDialogShown<TfrmPesqCli>([&](TfrmPesqCli *p) {
            digita(p->ui()->edCodigo, QStringLiteral("1"));
            QCoreApplication::processEvents();
            guardaFoto(p, foto(aparencia, "pesquisa-clientes"));
            faltas << celulasCortadas(p->ui()->DBGrid1) << textosApagados(p->ui()->DBGrid1) << lista(p->ui()->cbCidade);
            whenDialogShown<TfrmPesquisa>([&](TfrmPesquisa *cidades) {
                digita(cidades->ui()->Edit1, QStringLiteral("Vila Bela"));
                QCoreApplication::processEvents();
                faltas << celulasCortadas(cidades->ui()->DBGrid1);
                cidades->reject();
            });
            p->ui()->cbCidade->setFocus();
            QTest::keyClick(p->ui()->cbCidade, Qt::Key_F2);
            p->reject();
        });
        QTest::mouseClick(frmClientes->ui()->ToolBar1->btPesquisa, Qt::LeftButton);
        QTest::mouseClick(frmClientes->ui()->ToolBar1->btFechar, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return faltas;
    }

    QStringList confereRelatorio(const QString &aparencia)
    {
        principal->ui()->Titulosemitidos1->trigger();
        TfrmRelTitulos *f = frmRelTitulos.data();
        if (!f)
            return {QStringLiteral("the titles report did not open")};
        auto *u = f->ui();
        QTest::mouseClick(u->rbPromissoria, Qt::LeftButton);
        QStringList faltas = lista(u->lkEmpresa) + lista(u->lcbCliente) + lista(u->lcbAvalista);
        whenDialogShown<TfrmPesquisa>([&](TfrmPesquisa *empresas) {
            QCoreApplication::processEvents();
            guardaFoto(empresas, foto(aparencia, "pesquisa-empresas"));
            faltas << celulasCortadas(empresas->ui()->DBGrid1);
            empresas->reject();
        });
        u->lkEmpresa->setFocus();
        QTest::keyClick(u->lkEmpresa, Qt::Key_F2);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return faltas;
    }
};

} // namespace

// Every grid and list column shows the widest value its field takes, whole, in every look, in a
// colour that stands out from its background: the
// title register's installments and invoices, the invoice entry, the title search with its
// lists, the client search with its list and the quick lookup of municipalities, the lookup
// lists of the title register and of the titles report, and the quick lookup of companies.
TEST_F(ColunasTest, EveryGridAndListShowsItsWidestValuesWholeInEveryLook)
{
    for (const QString &aparencia : estilos::registro()) {
        escolheAparencia(aparencia);
        const std::string nome = aparencia.toStdString();
        EXPECT_EQ(confereTitulos(aparencia), QStringList()) << nome;
        EXPECT_EQ(confereClientes(aparencia), QStringList()) << nome;
        EXPECT_EQ(confereRelatorio(aparencia), QStringList()) << nome;
    }
}
