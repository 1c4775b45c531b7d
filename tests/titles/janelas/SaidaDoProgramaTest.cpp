// Every way out of the program goes through the main window, which asks its registers first:
// a record still being typed keeps the program running, whole, as closing the register does.
#include "Titulos.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "Empresa.h"
#include "ui_CadTitulos.h"
#include "ui_Clientes.h"
#include "ui_Empresa.h"
#include "ui_Principal.h"

#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <functional>

using namespace zeltra;

namespace {

// A register as the way-out test reaches it: its command, its toolbar, an input to type in.
struct Registro {
    const char *nome;
    std::function<QAction *(Ui::TfrmPrincipal *)> comando;
    std::function<BarraCadastro *()> barra;
    std::function<QLineEdit *()> campo;
};

const Registro kRegistros[] = {
    {"clients", [](Ui::TfrmPrincipal *u) { return u->Clientes1; }, [] { return frmClientes->ui()->ToolBar1; },
     [] { return static_cast<QLineEdit *>(frmClientes->ui()->RzDBEdit12); }},
    {"companies", [](Ui::TfrmPrincipal *u) { return u->Empresa1; }, [] { return frmEmpresa->ui()->ToolBar1; },
     [] { return static_cast<QLineEdit *>(frmEmpresa->ui()->RzDBEdit2); }},
    {"titles", [](Ui::TfrmPrincipal *u) { return u->LancamentodeTitulos1; },
     [] { return frmCadTitulos->ui()->ToolBar1; },
     [] { return static_cast<QLineEdit *>(frmCadTitulos->ui()->txtCondEspeciais); }},
};

class SaidaDoPrograma : public Titulos {
protected:
    // Runs a way out in the program's event loop; true when it ended the program.
    static bool terminaOPrograma(const std::function<void()> &saida)
    {
        bool terminou = false;
        QTimer::singleShot(0, [&] {
            QEventLoop laco;
            QTimer::singleShot(0, &laco, [&] {
                saida();
                terminou = !laco.isRunning();   // the end of the program ends every loop
                laco.exit();
            });
            laco.exec();
            QCoreApplication::exit(0);
        });
        QApplication::exec();
        return terminou;
    }

    // "Sair" of the menu "Cadastros", clicked.
    void sairPeloMenu()
    {
        QMenuBar *barra = principal->menuBar();
        QMenu *cadastros = principal->ui()->Cadastros1;
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(cadastros->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([cadastros] { return cadastros->isVisible(); }));
        QTest::mouseClick(cadastros, Qt::LeftButton, {}, cadastros->actionGeometry(principal->ui()->Sair1).center());
    }
};

} // namespace

TEST_F(SaidaDoPrograma, NoWayOutEndsTheProgramWhileARecordIsBeingTyped)
{
    titulo(1, 5);
    struct Saida {
        const char *como;
        std::function<void()> sai;
    };
    const Saida saidas[] = {
        {"the toolbar's Sair", [this] {
             QTest::mouseClick(principal->ui()->ToolBar1->widgetForAction(principal->ui()->Sair1), Qt::LeftButton);
         }},
        {"the menu's Sair", [this] { sairPeloMenu(); }},
        {"Alt+F4 (the window manager closes the window)", [this] { principal->windowHandle()->close(); }},
    };
    for (const Registro &r : kRegistros) {
        for (const bool novo : {true, false}) {
            for (const Saida &s : saidas) {
                SCOPED_TRACE(std::string(r.nome) + (novo ? ", new record, " : ", editing, ") + s.como);
                r.comando(principal->ui())->trigger();
                clica(novo ? r.barra()->btNovo : r.barra()->btAltera);
                QLineEdit *campo = r.campo();
                campo->setFocus();
                campo->selectAll();
                QTest::keyClicks(campo, QStringLiteral("digitando"));
                messages.expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));

                EXPECT_FALSE(terminaOPrograma(s.sai));
                EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
                EXPECT_TRUE(principal->isVisible());
                ASSERT_EQ(principal->telasFilhas().size(), 1);
                EXPECT_EQ(r.campo()->text(), QStringLiteral("digitando"));   // nothing typed is lost

                clica(r.barra()->btCancela);
                clica(r.barra()->btFechar);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(principal->telasFilhas().isEmpty());
            }
        }
    }
}

// With nothing being typed, each way out ends the program without a question.
TEST_F(SaidaDoPrograma, WithTheRecordsSavedSairEndsTheProgram)
{
    clica(abre()->ui()->ToolBar1->btNovo);
    clica(frmCadTitulos->ui()->ToolBar1->btCancela);
    EXPECT_TRUE(terminaOPrograma([this] {
        QTest::mouseClick(principal->ui()->ToolBar1->widgetForAction(principal->ui()->Sair1), Qt::LeftButton);
    }));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(principal->isVisible());
}
