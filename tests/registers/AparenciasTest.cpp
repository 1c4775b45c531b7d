#include "Programa.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "Empresa.h"
#include "Estilos.h"
#include "PesqCli.h"
#include "TextosInteiros.h"
#include "ui_Clientes.h"
#include "ui_Empresa.h"
#include "ui_PesqCli.h"
#include "ui_Principal.h"

#include <QDialog>
#include <QMenu>
#include <QTest>

#include <functional>

using namespace zeltra;
using testing_support::guardaFoto;
using testing_support::textosApagados;
using testing_support::textosCortados;

namespace {

class AparenciasTest : public Programa {
protected:
    void SetUp() override
    {
        Programa::SetUp();
        principal->resize(1024, 720);   // room for the largest register, for the pictures
    }

    void TearDown() override
    {
        estilos::aplica(0);
        Programa::TearDown();
    }

    // Closes the register with its Fechar and lets it go, as the program's event loop would:
    // a window left alive would be restyled with every look.
    static void fecha(BarraCadastro *barra)
    {
        QTest::mouseClick(barra->btFechar, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString arquivo(const QString &aparencia, const char *janela)
    {
        return QString(aparencia).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-') + QLatin1String(janela);
    }

    // A new record with the widest values of the fields whose values have a fixed form, as the
    // register shows it; dropped afterwards.
    QStringList confereNovo(QWidget *f, BarraCadastro *barra, db::Query &query, const QString &foto,
                            const std::function<void()> &preenche)
    {
        QTest::mouseClick(barra->btNovo, Qt::LeftButton);
        preenche();
        query.field(QStringLiteral("Municipio_ID")).setValue(5583);
        QCoreApplication::processEvents();
        guardaFoto(principal.get(), foto);
        QStringList faltas = textosCortados(f) + textosApagados(f);
        QTest::mouseClick(barra->btCancela, Qt::LeftButton);
        fecha(barra);
        return faltas;
    }

    QStringList confereClientes(const QString &aparencia)
    {
        principal->ui()->Clientes1->trigger();
        TfrmClientes *f = frmClientes.data();
        auto *u = f->ui();
        return confereNovo(f, u->ToolBar1, f->qrClientes, arquivo(aparencia, "clientes"), [u] {
            digita(u->RzDBEdit12, QStringLiteral("Maria Souza"));
            digita(u->RzDBEdit7, QStringLiteral("12345678"));
            for (ui::DbEdit *fone : {u->RzDBEdit8, u->RzDBEdit9, u->RzDBEdit10})
                digita(fone, QStringLiteral("1134567890"));
            digita(u->RzDBEdit14, QStringLiteral("11934567890"));
            digita(u->RzDBEdit3, QStringLiteral("11.222.333/0001-81"));
        });
    }

    QStringList confereEmpresa(const QString &aparencia)
    {
        principal->ui()->Empresa1->trigger();
        TfrmEmpresa *f = frmEmpresa.data();
        auto *u = f->ui();
        return confereNovo(f, u->ToolBar1, f->qrEmpresa, arquivo(aparencia, "empresa"), [u] {
            digita(u->RzDBEdit2, QStringLiteral("Loja"));
            digita(u->RzDBEdit3, QStringLiteral("11.222.333/0001-81"));
            digita(u->RzDBEdit7, QStringLiteral("1234"));
            digita(u->RzDBEdit10, QStringLiteral("12345678"));
        });
    }

    QStringList confereTitulos(const QString &aparencia)
    {
        principal->ui()->LancamentodeTitulos1->trigger();
        QWidget *f = principal->telasFilhas().value(0);
        if (!f)
            return {QStringLiteral("the title register did not open")};
        guardaFoto(principal.get(), arquivo(aparencia, "titulos"));
        QStringList faltas = textosCortados(f) + textosApagados(f);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return faltas;
    }

    QStringList conferePesquisa(const QString &aparencia)
    {
        exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, Municipio_ID, Fone1, CEP) "
                            "VALUES (1, 'Padaria', 'Pães Ltda', 5583, '(11) 3456-7890', '70000-000')"));
        principal->ui()->Clientes1->trigger();
        QStringList faltas;
        testing_support::whenDialogShown<TfrmPesqCli>([&](TfrmPesqCli *p) {
            digita(p->ui()->edCEP, QStringLiteral("70000-000"));
            QCoreApplication::processEvents();
            guardaFoto(p, arquivo(aparencia, "pesquisa-clientes"));
            faltas = textosCortados(p) + textosApagados(p);
            p->reject();
        });
        QTest::mouseClick(frmClientes->ui()->ToolBar1->btPesquisa, Qt::LeftButton);
        fecha(frmClientes->ui()->ToolBar1);
        exec(QStringLiteral("DELETE FROM Clientes"));
        return faltas;
    }
};

} // namespace

// Every caption and every value of a fixed form reads whole, in every look, in a colour that
// stands out from what is behind it: the registers, the client search and the main window's
// toolbar, right after the look is chosen.
TEST_F(AparenciasTest, EveryCaptionAndValueReadsWholeInEveryLook)
{
    for (const QString &aparencia : estilos::registro()) {
        escolheAparencia(aparencia);
        const std::string nome = aparencia.toStdString();
        EXPECT_EQ(confereClientes(aparencia), QStringList()) << nome;
        EXPECT_EQ(confereEmpresa(aparencia), QStringList()) << nome;
        EXPECT_EQ(conferePesquisa(aparencia), QStringList()) << nome;
        EXPECT_EQ(confereTitulos(aparencia), QStringList()) << nome;
        EXPECT_EQ(textosCortados(principal->ui()->ToolBar1) + textosApagados(principal->ui()->ToolBar1), QStringList())
            << nome;
    }
}

// The other windows of the menu read whole in the program's own look: the titles report as it
// opens in the work area, the dialogs as they show.
TEST_F(AparenciasTest, TheOtherWindowsOfTheMenuReadWholeInTheDefaultLook)
{
    auto *u = principal->ui();
    u->Titulosemitidos1->trigger();
    QWidget *relatorio = principal->telasFilhas().value(0);
    ASSERT_TRUE(relatorio);
    guardaFoto(principal.get(), arquivo(estilos::emUso(), "relatorio-titulos"));
    EXPECT_EQ(textosCortados(relatorio), QStringList());
    relatorio->close();
    for (QAction *comando : {u->Configuracoes1, u->ParametrosdoSistema1, u->BackupeRestauracao1, u->Sobre1}) {
        QStringList faltas{QStringLiteral("did not show")};
        testing_support::whenShown([](QWidget *w) { return qobject_cast<QDialog *>(w) != nullptr; },
                                   [&](QWidget *w) {
                                       guardaFoto(w, arquivo(estilos::emUso(), qPrintable(w->objectName())));
                                       faltas = textosCortados(w);
                                       static_cast<QDialog *>(w)->reject();
                                   });
        comando->trigger();
        EXPECT_EQ(faltas, QStringList()) << comando->text().toStdString();
    }
}
