// What every register shares, tried on each of them through the main window: closing it every
// way and opening it again, the toolbar's states as the user meets them, the access keys.
#include "Programa.h"

#include "AreaTrabalho.h"
#include "BarraCadastro.h"
#include "Clientes.h"
#include "Empresa.h"
#include "ui_Clientes.h"
#include "ui_Empresa.h"
#include "ui_Principal.h"

#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <functional>

using namespace zeltra;

namespace {

// One register as the tests reach it.
struct Cadastro {
    const char *nome;
    std::function<QAction *(Ui::TfrmPrincipal *)> comando;
    std::function<QWidget *()> janela;              // the open instance, or null
    std::function<BarraCadastro *()> barra;
    std::function<QWidget *()> painel;
    std::function<db::Query *()> query;
    const char *insereTres;                         // SQL that stores three records
    bool comPesquisaEImpressao;
    std::function<QLineEdit *()> obrigatorio;       // the input Save requires first
    const char *faltaObrigatorio;                   // what Save says when it is empty
};

const Cadastro kCadastros[] = {
    {"clients", [](Ui::TfrmPrincipal *u) { return u->Clientes1; }, [] { return static_cast<QWidget *>(frmClientes.data()); },
     [] { return frmClientes->ui()->ToolBar1; }, [] { return frmClientes->ui()->Panel2; },
     [] { return &frmClientes->qrClientes; },
     "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID) VALUES (1, 'A', 5583), (2, 'B', 5583), (3, 'C', 5583)", true,
     [] { return frmClientes->ui()->RzDBEdit12; }, "É necesário cadastrar a razão social!"},
    {"companies", [](Ui::TfrmPrincipal *u) { return u->Empresa1; }, [] { return static_cast<QWidget *>(frmEmpresa.data()); },
     [] { return frmEmpresa->ui()->ToolBar1; }, [] { return frmEmpresa->ui()->Panel2; },
     [] { return &frmEmpresa->qrEmpresa; },
     "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'A'), (2, 'B'), (3, 'C')", false,
     [] { return frmEmpresa->ui()->RzDBEdit2; }, "O campo Fantasia é de preenchimento obrigatório!"},
};

class CadastrosTest : public Programa {
protected:
    QWidget *abre(const Cadastro &c)
    {
        c.comando(principal->ui())->trigger();
        QWidget *janela = c.janela();
        EXPECT_TRUE(janela && janela->isVisible()) << c.nome;
        return janela;
    }
    QMdiSubWindow *moldura(QWidget *janela) { return qobject_cast<QMdiSubWindow *>(janela->parentWidget()); }
    // A click on the close box in the frame's title bar.
    void clicaNaCaixaDeFechar(QMdiSubWindow *m)
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(m);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = m->windowFlags();
        opt.titleBarState = static_cast<int>(m->windowState());
        // As the frame lays out its title bar: inside its border, across its width.
        const int borda = m->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m);
        const int altura = m->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, m);
        opt.rect = QRect(borda, borda, m->width() - 2 * borda, altura);
        const QRect caixa = m->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, m);
        ASSERT_TRUE(caixa.isValid());
        // The frame acts on the control under the pointer: the pointer comes first.
        QTest::mouseMove(m, caixa.center());
        QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, caixa.center());
    }
    // Nothing of the register is left on screen nor in the work area; its reference is clear.
    void confereFechado(const Cadastro &c, const char *como)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(c.janela(), nullptr) << c.nome << ", " << como;
        EXPECT_TRUE(principal->areaTrabalho()->subWindowList().isEmpty()) << c.nome << ", " << como;
        EXPECT_TRUE(principal->telasFilhas().isEmpty()) << c.nome << ", " << como;
    }
    // The next command opens a register that works: a new record can be started and dropped.
    void confereReaberto(const Cadastro &c, const char *como)
    {
        QWidget *janela = abre(c);
        ASSERT_TRUE(janela);
        ASSERT_TRUE(moldura(janela));
        EXPECT_TRUE(moldura(janela)->isVisible()) << c.nome << ", " << como;
        QTest::mouseClick(c.barra()->btNovo, Qt::LeftButton);
        EXPECT_EQ(c.query()->state(), db::Query::State::Insert) << c.nome << ", " << como;
        QTest::mouseClick(c.barra()->btCancela, Qt::LeftButton);
        EXPECT_EQ(c.query()->state(), db::Query::State::Browse) << c.nome << ", " << como;
    }
};

QStringList ligados(const BarraCadastro *b)
{
    QStringList nomes;
    for (const QToolButton *botao : {b->btNovo, b->btAltera, b->btExclui, b->btPesquisa, b->btImprime, b->btGrava,
                                     b->btCancela, b->btPrimeiro, b->btUltimo, b->btAnterior, b->btProximo, b->btFechar})
        if (botao->isVisible() && botao->isEnabled())
            nomes << botao->text().remove(QLatin1Char('&'));
    return nomes;
}

} // namespace

TEST_F(CadastrosTest, EveryWayOfClosingLeavesNothingBehindAndTheCommandOpensItAgain)
{
    struct Saida {
        const char *como;
        std::function<void(const Cadastro &, QWidget *)> fecha;
    };
    const Saida saidas[] = {
        {"Fechar", [](const Cadastro &c, QWidget *) { QTest::mouseClick(c.barra()->btFechar, Qt::LeftButton); }},
        {"Alt+F", [](const Cadastro &c, QWidget *) { QTest::keyClick(c.barra(), Qt::Key_F, Qt::AltModifier); }},
        {"the close box", [this](const Cadastro &, QWidget *janela) { clicaNaCaixaDeFechar(moldura(janela)); }},
        {"closing every window", [this](const Cadastro &, QWidget *) {
             messages.answer(ui::Answer::Yes);
             EXPECT_TRUE(principal->FechaTelas());
         }},
    };
    for (const Cadastro &c : kCadastros) {
        for (const Saida &s : saidas) {
            QWidget *janela = abre(c);
            ASSERT_TRUE(janela);
            s.fecha(c, janela);
            confereFechado(c, s.como);
            confereReaberto(c, s.como);
            QTest::mouseClick(c.barra()->btFechar, Qt::LeftButton);
            confereFechado(c, "Fechar after reopening");
        }
    }
}

// The buttons each register offers, as the user moves through an empty table, three records,
// a new record, an edit and a single record.
TEST_F(CadastrosTest, TheToolbarFollowsWhatTheUserDoes)
{
    for (const Cadastro &c : kCadastros) {
        const QStringList extras = c.comPesquisaEImpressao ? QStringList{"Procurar", "Imprimir"} : QStringList();
        abre(c);
        BarraCadastro *b = c.barra();
        EXPECT_EQ(ligados(b), (QStringList{"Incluir", "Fechar"})) << c.nome << ": empty table";
        EXPECT_FALSE(c.painel()->isEnabled()) << c.nome;
        QTest::mouseClick(b->btFechar, Qt::LeftButton);

        exec(QString::fromUtf8(c.insereTres));
        abre(c);
        b = c.barra();
        const QStringList comRegistros = QStringList({"Incluir", "Alterar", "Excluir"}) + extras;
        EXPECT_EQ(ligados(b), comRegistros + QStringList({"Último", "Próximo", "Fechar"})) << c.nome << ": at the first";
        QTest::mouseClick(b->btProximo, Qt::LeftButton);
        EXPECT_EQ(ligados(b), comRegistros + QStringList({"Primeiro", "Último", "Anterior", "Próximo", "Fechar"}))
            << c.nome << ": in the middle";
        // Stepping onto the last record greys the moves forward at once, and back onto the first
        // the moves back: nowhere left to go.
        QTest::mouseClick(b->btProximo, Qt::LeftButton);
        EXPECT_EQ(ligados(b), comRegistros + QStringList({"Primeiro", "Anterior", "Fechar"})) << c.nome << ": stepped to the last";
        QTest::mouseClick(b->btAnterior, Qt::LeftButton);
        QTest::mouseClick(b->btAnterior, Qt::LeftButton);
        EXPECT_EQ(ligados(b), comRegistros + QStringList({"Último", "Próximo", "Fechar"})) << c.nome << ": stepped to the first";
        QTest::mouseClick(b->btUltimo, Qt::LeftButton);
        EXPECT_EQ(ligados(b), comRegistros + QStringList({"Primeiro", "Anterior", "Fechar"})) << c.nome << ": at the last";
        QTest::mouseClick(b->btPrimeiro, Qt::LeftButton);
        EXPECT_EQ(ligados(b), comRegistros + QStringList({"Último", "Próximo", "Fechar"})) << c.nome << ": back at the first";

        QTest::mouseClick(b->btNovo, Qt::LeftButton);
        EXPECT_EQ(ligados(b), (QStringList{"Salvar", "Cancelar"})) << c.nome << ": inserting";
        EXPECT_TRUE(c.painel()->isEnabled()) << c.nome;
        QTest::mouseClick(b->btCancela, Qt::LeftButton);
        QTest::mouseClick(b->btAltera, Qt::LeftButton);
        EXPECT_EQ(ligados(b), (QStringList{"Salvar", "Cancelar"})) << c.nome << ": editing";
        EXPECT_TRUE(c.painel()->isEnabled()) << c.nome;
        QTest::mouseClick(b->btCancela, Qt::LeftButton);
        EXPECT_FALSE(c.painel()->isEnabled()) << c.nome;

        messages.answer(ui::Answer::Yes).answer(ui::Answer::Yes);
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(b->btExclui, Qt::LeftButton);
        EXPECT_EQ(ligados(b), comRegistros + QStringList{"Fechar"}) << c.nome << ": one record left";
        QTest::mouseClick(b->btFechar, Qt::LeftButton);
        abre(c);
        b = c.barra();
        EXPECT_EQ(ligados(b), comRegistros + QStringList{"Fechar"}) << c.nome << ": opened on its one record";
        messages.answer(ui::Answer::Yes);
        QTest::mouseClick(b->btExclui, Qt::LeftButton);
        EXPECT_EQ(ligados(b), (QStringList{"Incluir", "Fechar"})) << c.nome << ": all deleted";
        QTest::mouseClick(b->btFechar, Qt::LeftButton);
    }
}

// Alt+S saves; when Save refuses with a message, the user closes it with Enter and the letter of
// the access key must not land in the input that Save put the focus on.
TEST_F(CadastrosTest, TheLetterOfAnAccessKeyNeverReachesAnInputAfterItsMessage)
{
    messages.answerInAModalWindow();
    for (const Cadastro &c : kCadastros) {
        exec(QString::fromUtf8(c.insereTres));
        abre(c);
        for (const bool novo : {true, false}) {
            QTest::keyClick(c.barra(), novo ? Qt::Key_I : Qt::Key_A, Qt::AltModifier);
            ASSERT_TRUE(c.query()->isEditing()) << c.nome;
            QLineEdit *campo = c.obrigatorio();
            campo->setFocus();
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Delete);
            messages.expect(QString::fromUtf8(c.faltaObrigatorio));
            QTest::keyClick(campo, Qt::Key_S, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), campo) << c.nome;
            EXPECT_EQ(campo->text(), QString()) << c.nome << (novo ? ", new record" : ", editing");
            EXPECT_TRUE(c.query()->isEditing()) << c.nome;
            QTest::keyClick(campo, Qt::Key_C, Qt::AltModifier);   // Cancelar
            EXPECT_EQ(c.query()->state(), db::Query::State::Browse) << c.nome;
        }
        QTest::mouseClick(c.barra()->btFechar, Qt::LeftButton);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes WHERE RazaoSocial = 's'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa WHERE Fantasia = 's'")), 0);
}
