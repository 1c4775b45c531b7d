#include "Fixtures.h"
#include "ScriptedMessages.h"

#include "Ajuda.h"
#include "Aplicacao.h"
#include "AreaTrabalho.h"
#include "Estilos.h"
#include "IniFile.h"
#include "Principal.h"
#include "Servicos.h"
#include "Sobre.h"
#include "TelaFilha.h"
#include "dmDados.h"
#include "ui/Navegador.h"
#include "ui_Principal.h"
#include "ui_Sobre.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// A child window for the tests: refuses to close while `editando` is set.
class TelaDeTeste : public TelaFilha {
public:
    explicit TelaDeTeste(QString titulo = QStringLiteral("Tela de teste"))
    {
        setWindowTitle(titulo);
        resize(300, 200);
        setProperty("topicoAjuda", 5);
    }
    bool editando = false;
    static inline QStringList fechadas;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        fechaSeGravado(editando, e);
        if (e->isAccepted())
            fechadas << windowTitle();
    }
};

class OutraTela : public TelaDeTeste {
public:
    OutraTela() : TelaDeTeste(QStringLiteral("Outra")) {}
};

// The program started on a copy of the supplied database, its main window created.
class PrincipalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(program.path()).mkdir(QStringLiteral("Dados"));
        testing_support::copySuppliedDatabase(program.filePath(QStringLiteral("Dados")));
        TDados::Ambiente ambiente;
        ambiente.executavel = program.filePath(QStringLiteral("zeltra"));
        ambiente.instalacao = InstallationSettings::load();
        dados = std::make_unique<TDados>(ambiente);
        dados->DataModuleCreate();
        principal = novaJanela();
        TelaDeTeste::fechadas.clear();
        ui::setAbridorDeEnderecos([this](const QUrl &url) { abertos << url; });
    }
    void TearDown() override
    {
        principal.reset();
        estilos::aplica(0);
        ui::setAbridorDeEnderecos(nullptr);
        servicos() = Servicos();
    }

    std::unique_ptr<TfrmPrincipal> novaJanela()
    {
        return std::make_unique<TfrmPrincipal>(QStringLiteral("4.4.3.0"), program.path(), dados->ArquivoConf());
    }
    QString conf(const char *section, const char *key)
    {
        return IniFile(dados->ArquivoConf()).readString(QLatin1String(section), QLatin1String(key));
    }
    QAction *itemDeEstilo(const QString &nome)
    {
        for (QAction *a : principal->ui()->Aparencia1->actions())
            if (a->text() == nome)
                return a;
        return nullptr;
    }
    QString textoDaPergunta() const
    {
        return QStringLiteral("Para efetuar esta operação, o sistema fechará todas\n"
                              "as telas abertas, podendo ocorrer a perca de Dados\n"
                              "        caso não tenha sido gravado ainda.\n"
                              "           Deseja continuar assim mesmo?");
    }

    QTemporaryDir program;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<TfrmPrincipal> principal;
    ScriptedMessages messages;
    QList<QUrl> abertos;
    QPointer<TelaDeTeste> frmTeste;
    QPointer<OutraTela> frmOutra;
};

QStringList titulosDe(const QList<QAction *> &acoes)
{
    QStringList t;
    for (QAction *a : acoes)
        t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

} // namespace

TEST_F(PrincipalTest, MenusFollowTheCommandTable)
{
    auto *u = principal->ui();
    EXPECT_EQ(principal->windowTitle(), QStringLiteral("Zeltra - Versão 4.4.3"));
    EXPECT_EQ(titulosDe(u->MainMenu1->actions()),
              (QStringList{"&Cadastros", "Editar", "Relatórios", "C&obrança", "Ferramentas", "Aj&uda"}));
    EXPECT_EQ(titulosDe(u->Cadastros1->actions()), (QStringList{"&Clientes", "&Empresa", "-", "Sai&r"}));
    EXPECT_EQ(titulosDe(u->Editar1->actions()), (QStringList{"&Lançamento de Títulos", "&Receber Parcelas", "Parcelas &Vencidas"}));
    EXPECT_EQ(titulosDe(u->Relatorios1->actions()),
              (QStringList{"Títulos emitidos", "&Livro de Registro de Duplicatas", "&Extrato do Cliente",
                           "Contas a Receber por &Atraso"}));
    EXPECT_EQ(titulosDe(u->Cobranca1->actions()),
              (QStringList{"&Contas de Cobrança", "&Gerar remessa", "&Importar retorno"}));
    EXPECT_EQ(titulosDe(u->Ferramentas1->actions()),
              (QStringList{"&Aparência", "Configurações", "Parâmetros do Sistema", "-", "&Backup e Restauração",
                           "&Reparar Arquivos"}));
    EXPECT_EQ(titulosDe(u->Ajuda1->actions()),
              (QStringList{"Ajuda\tF1", "Suporte On-Line via Chat", "-", "Checar nova versão", "-", "&Sobre..."}));
    // Commands whose windows come later are there but disabled.
    for (QAction *a : {u->Clientes1, u->Empresa1, u->LancamentodeTitulos1, u->ReceberParcelas1, u->ParcelasVencidas1, u->Titulosemitidos1,
                       u->LivrodeRegistrodeDuplicatas1, u->ExtratodoCliente1, u->ContasaReceberporAtraso1,
                       u->ContasdeCobranca1, u->GerarRemessa1, u->ImportarRetorno1, u->Configuracoes1, u->BackupeRestauracao1, u->Checarnovaversao1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction *a : {u->Sair1, u->ParametrosdoSistema1, u->RepararArquivos1, u->Ajuda2, u->SuporteOnLineviaChat1, u->Sobre1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(PrincipalTest, TheToolbarHasItsButtonsInOrderWithGaps)
{
    QToolBar *barra = principal->ui()->ToolBar1;
    QStringList ordem;
    for (QAction *a : barra->actions()) {
        if (a->isSeparator()) {
            ordem << QStringLiteral("-");
            continue;
        }
        auto *botao = qobject_cast<QToolButton *>(barra->widgetForAction(a));
        ASSERT_TRUE(botao);
        EXPECT_EQ(botao->height(), 52);
        EXPECT_GE(botao->width(), 52);
        EXPECT_EQ(botao->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(botao->icon().isNull());
        EXPECT_FALSE(a->toolTip().isEmpty());
        ordem << botao->text();
    }
    EXPECT_EQ(ordem, (QStringList{"Empresa", "Clientes", "-", "Títulos", "-", "Suporte", "-", "&Sair"}));
}

TEST_F(PrincipalTest, TheStatusBarShowsTheDateAndATickingClock)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(principal->textoData()).hasMatch())
        << principal->textoData().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d (am|pm)$")).match(principal->textoHora()).hasMatch())
        << principal->textoHora().toStdString();
    struct Case { QTime hora; const char *texto; };
    for (const Case &c : {Case{QTime(0, 5, 9), "12:05:09 am"}, Case{QTime(9, 30, 0), "9:30:00 am"},
                          Case{QTime(12, 0, 1), "12:00:01 pm"}, Case{QTime(23, 59, 59), "11:59:59 pm"}})
        EXPECT_EQ(TfrmPrincipal::formataHora(c.hora), QString::fromLatin1(c.texto));

    // The clock ticks across midnight, the date with it.
    QDateTime agora(QDate(2026, 12, 31), QTime(23, 59, 59));
    principal->setHoraAtual([&agora] { return agora; });
    EXPECT_EQ(principal->textoData(), QStringLiteral("31/12/2026"));
    EXPECT_EQ(principal->textoHora(), QStringLiteral("11:59:59 pm"));
    agora = agora.addSecs(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return principal->textoHora() != QStringLiteral("11:59:59 pm"); }, 3000));
    EXPECT_EQ(principal->textoData(), QStringLiteral("01/01/2027"));
    EXPECT_EQ(principal->textoHora(), QStringLiteral("12:00:00 am"));
}

TEST_F(PrincipalTest, AWindowOpensOnceAndComesBackRestoredAndInFront)
{
    principal->show();
    TelaDeTeste *primeira = principal->AbreTela(frmTeste, false);
    principal->AbreTela(frmOutra, false);
    auto *moldura = qobject_cast<QMdiSubWindow *>(primeira->parentWidget());
    ASSERT_TRUE(moldura);
    moldura->showMinimized();
    EXPECT_EQ(principal->AbreTela(frmTeste, false), primeira);
    EXPECT_EQ(principal->telasFilhas().size(), 2);
    EXPECT_FALSE(moldura->isMinimized());
    EXPECT_EQ(principal->areaTrabalho()->activeSubWindow(), moldura);

    // Closed, it is created afresh, even in the same turn of the event loop.
    QPointer<TelaDeTeste> antiga = primeira;
    moldura->close();
    EXPECT_TRUE(TelaDeTeste::fechadas.contains(QStringLiteral("Tela de teste")));
    EXPECT_NE(principal->AbreTela(frmTeste, false), nullptr);
    EXPECT_TRUE(antiga.isNull());
    EXPECT_EQ(principal->telasFilhas().size(), 2);
}

TEST_F(PrincipalTest, ClosingEveryWindowAsksOnceAndNoChangesNothing)
{
    EXPECT_TRUE(principal->FechaTelas());
    EXPECT_TRUE(messages.shown.isEmpty());   // nothing open: no question

    principal->AbreTela(frmTeste, false);
    principal->AbreTela(frmOutra, false);
    messages.answer(ui::Answer::No);
    EXPECT_FALSE(principal->FechaTelas());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().text, textoDaPergunta());
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    EXPECT_EQ(messages.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(principal->telasFilhas().size(), 2);

    messages.answer(ui::Answer::Yes);
    EXPECT_TRUE(principal->FechaTelas());
    QCoreApplication::processEvents();
    EXPECT_TRUE(principal->telasFilhas().isEmpty());
    EXPECT_EQ(TelaDeTeste::fechadas, (QStringList{"Outra", "Tela de teste"}));   // the last opened first
}

TEST_F(PrincipalTest, AChildThatRefusesStopsTheClosingWhereItStands)
{
    principal->AbreTela(frmTeste, false)->editando = true;
    principal->AbreTela(frmOutra, false);
    messages.answer(ui::Answer::Yes).expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    EXPECT_FALSE(principal->FechaTelas());
    QCoreApplication::processEvents();
    EXPECT_EQ(TelaDeTeste::fechadas, QStringList{"Outra"});   // closed before the refusal: stays closed
    EXPECT_EQ(principal->telasFilhas().size(), 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));

    // Closing the main window asks the children too, and the refusal keeps the program open.
    messages.expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    EXPECT_FALSE(principal->close());
    frmTeste->editando = false;
    EXPECT_TRUE(principal->close());
}

TEST_F(PrincipalTest, ClosingTheMainWindowEndsTheProgramEvenWithTheManualOpen)
{
    principal->show();
    principal->ui()->Ajuda2->trigger();
    QTimer::singleShot(0, principal.get(), [this] { principal->close(); });
    QTimer::singleShot(2000, [] { QCoreApplication::exit(9); });
    EXPECT_EQ(QApplication::exec(), 0);
}

// One program per user and database: a second start, even while the first is still starting,
// brings the running program forward, restored, and opens nothing of its own.
TEST_F(PrincipalTest, ASecondStartOnTheSameDatabaseBringsTheRunningProgramForward)
{
    QTemporaryDir reivindicacoes;
    const auto segundoInicio = [&] {
        ProgramaUnico segundo(reivindicacoes.path());
        TDados::Ambiente ambiente;
        ambiente.executavel = program.filePath(QStringLiteral("zeltra"));
        ambiente.instalacao = InstallationSettings::load();
        ambiente.reivindicaBanco = [&segundo](const QString &banco) { return segundo.reivindica(banco); };
        auto outro = std::make_unique<TDados>(ambiente);
        outro->DataModuleCreate();
        const bool terminou = outro->terminarPrograma() && !outro->Conexao.isOpen();
        outro.reset();
        Dados = dados.get();
        return terminou;
    };
    ProgramaUnico primeiro(reivindicacoes.path());
    ASSERT_TRUE(primeiro.reivindica(dados->ArquivoBanco()));   // as its start-up does, before any window
    EXPECT_TRUE(segundoInicio());

    primeiro.setJanelaPrincipal(principal.get());
    principal->showMaximized();
    principal->showMinimized();
    ASSERT_TRUE(principal->isMinimized());
    EXPECT_TRUE(segundoInicio());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !principal->isMinimized(); }));
    EXPECT_TRUE(principal->isMaximized());
    EXPECT_TRUE(QTest::qWaitFor([this] { return principal->isActiveWindow(); }));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Sair closes the main window: a child that refuses keeps the program running.
TEST_F(PrincipalTest, SairAsksTheChildrenAsClosingTheMainWindowDoes)
{
    principal->show();
    principal->AbreTela(frmTeste, false)->editando = true;
    messages.expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    QTimer::singleShot(0, principal.get(), [this] {
        principal->ui()->Sair1->trigger();
        QCoreApplication::exit(9);   // reached only when Sair did not end the program
    });
    EXPECT_EQ(QApplication::exec(), 9);
    EXPECT_TRUE(principal->isVisible());

    frmTeste->editando = false;
    QTimer::singleShot(0, principal.get(), [this] { principal->ui()->Sair1->trigger(); });
    QTimer::singleShot(2000, [] { QCoreApplication::exit(9); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(TelaDeTeste::fechadas, QStringList{"Tela de teste"});
}

TEST_F(PrincipalTest, BackupAndRestoreClosesTheConnectionAndUpgradesWhatWasRestored)
{
    const QString banco = dados->ArquivoBanco();
    bool conexaoFechada = false;
    servicos().abreBackup = [&] {
        conexaoFechada = !dados->Conexao.isOpen();
        // The restore puts back an older file, without the settings table.
        db::Connection antigo;
        testing_support::openDatabase(antigo, banco);
        antigo.execute(QStringLiteral("DROP TABLE Configuracoes"));
    };
    principal = novaJanela();
    EXPECT_TRUE(principal->ui()->BackupeRestauracao1->isEnabled());
    principal->ui()->BackupeRestauracao1->trigger();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(conexaoFechada);
    EXPECT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT BoletoLinha FROM Configuracoes")).toInt(), 2);
}

TEST_F(PrincipalTest, TheUpdateCheckFromTheMenuAlsoTellsWhenCurrent)
{
    QList<bool> chamadas;
    servicos().ChecaAtualizacao = [&](bool avisar) {
        chamadas << avisar;
        return false;
    };
    principal = novaJanela();
    ASSERT_TRUE(principal->ui()->Checarnovaversao1->isEnabled());
    principal->ui()->Checarnovaversao1->trigger();
    EXPECT_EQ(chamadas, QList<bool>{true});
}

TEST_F(PrincipalTest, BackupAndRestoreAnsweredNoDoesNothing)
{
    int aberturas = 0;
    servicos().abreBackup = [&] { ++aberturas; };
    principal = novaJanela();
    principal->AbreTela(frmTeste, false);
    messages.answer(ui::Answer::No);
    principal->ui()->BackupeRestauracao1->trigger();
    EXPECT_EQ(aberturas, 0);
    EXPECT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(principal->telasFilhas().size(), 1);

    frmTeste->editando = true;   // a register still editing refuses: the window does not open
    messages.answer(ui::Answer::Yes).expect(QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
    principal->ui()->BackupeRestauracao1->trigger();
    EXPECT_EQ(aberturas, 0);
    EXPECT_TRUE(dados->Conexao.isOpen());
}

TEST_F(PrincipalTest, RepairWithNoWindowOpenAsksNothingAndLeavesNoCopy)
{
    dados->Conexao.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'Antes do reparo')"));
    messages.expect(QStringLiteral("Dados reparados com sucesso!"));
    principal->ui()->RepararArquivos1->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Reparo"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Dados reparados com sucesso!"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Information);
    EXPECT_FALSE(QFile::exists(dados->CaminhoBanco + QStringLiteral("/Dados.new")));
    EXPECT_FALSE(dados->Conexao.isOpen());
    EXPECT_FALSE(dados->qrPesqEmpresas.isOpen());
    // The next use opens the connection again, without restarting.
    db::Query clientes(&dados->Conexao);
    clientes.setSql(QStringLiteral("SELECT RazaoSocial FROM Clientes"));
    clientes.open();
    EXPECT_EQ(clientes.field(0).asString(), QStringLiteral("Antes do reparo"));
}

TEST_F(PrincipalTest, RepairReportsAFailure)
{
    principal->AbreTela(frmTeste, false);
    messages.answer(ui::Answer::No);
    principal->ui()->RepararArquivos1->trigger();
    EXPECT_TRUE(dados->Conexao.isOpen());   // No: nothing happens
    messages.answer(ui::Answer::Yes);
    QFile::remove(dados->ArquivoBanco());
    messages.expect(QStringLiteral("Falha na reparação dos Dados!"));
    principal->ui()->RepararArquivos1->trigger();
    EXPECT_EQ(messages.last().text, QStringLiteral("Falha na reparação dos Dados!"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Reparo"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Error);
}

TEST_F(PrincipalTest, TheAboutWindowShowsTheWholeVersionAndHidesOnClose)
{
    QPointer<TfrmSobre> frmSobre;
    QTimer::singleShot(0, [&] { QTest::mouseClick(frmSobre->ui()->btOk, Qt::LeftButton); });
    TfrmSobre *sobre = principal->AbreTela(frmSobre, true);
    ASSERT_TRUE(sobre);
    EXPECT_EQ(sobre->windowTitle(), QStringLiteral("Sobre o programa Zeltra"));
    EXPECT_EQ(sobre->ui()->lbVersao->text(), QStringLiteral("Zeltra - Versão 4.4.3.0"));
    EXPECT_EQ(sobre->ui()->lbMotor->text(), QStringLiteral("Banco de dados: SQLite 3.53.4, SQLite3 Multiple Ciphers 2.4.0"));
    EXPECT_LE(sobre->ui()->lbMotor->sizeHint().width(), sobre->ui()->lbMotor->width());
    EXPECT_EQ(sobre->size(), QSize(610, 297));
    EXPECT_EQ(sobre->ui()->lbSite->toolTip(), QStringLiteral("Home page!"));
    QTimer::singleShot(0, [&] { frmSobre->reject(); });
    EXPECT_EQ(principal->AbreTela(frmSobre, true), sobre);   // kept, shown again as it was

    const InstallationSettings instalacao = InstallationSettings::load();
    emit sobre->ui()->lbEmail->linkActivated(QStringLiteral("mailto:") + instalacao.supportEmail);
    EXPECT_EQ(abertos.last(), QUrl(QStringLiteral("mailto:") + instalacao.supportEmail));
    EXPECT_TRUE(sobre->ui()->lbEmail->text().contains(instalacao.supportEmail));
    EXPECT_TRUE(sobre->ui()->lbTelefones->text().contains(instalacao.supportPhones));
}

TEST_F(PrincipalTest, SupportOpensTheChatPageFromMenuAndToolbar)
{
    principal->ui()->SuporteOnLineviaChat1->trigger();
    auto *botao = qobject_cast<QToolButton *>(principal->ui()->ToolBar1->widgetForAction(principal->ui()->SuporteOnLineviaChat1));
    ASSERT_TRUE(botao);
    QTest::mouseClick(botao, Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0], abertos[1]);
    EXPECT_EQ(abertos[0].path(), QStringLiteral("/chatquillo/chat.php"));
}

TEST_F(PrincipalTest, FirstStartUsesTheDefaultLookAndAChoiceSurvivesARestart)
{
    ASSERT_EQ(conf("Personalizacao", "Skin"), QString());
    QAction *windows = principal->ui()->Aparencia1->findChild<QAction *>(QStringLiteral("mnuAparencia0"));
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->text(), QStringLiteral("Windows"));
    EXPECT_TRUE(windows->isChecked());
    EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows"));

    QAction *escuro = itemDeEstilo(QStringLiteral("Windows10 Dark"));
    ASSERT_TRUE(escuro);
    escuro->trigger();
    const int posicao = static_cast<int>(estilos::registro().indexOf(QStringLiteral("Windows10 Dark")));
    EXPECT_EQ(conf("Personalizacao", "Skin"), QString::number(posicao));
    EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows10 Dark"));
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.3);
    EXPECT_FALSE(windows->isChecked());

    principal = novaJanela();   // the next start
    EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows10 Dark"));
    EXPECT_TRUE(itemDeEstilo(QStringLiteral("Windows10 Dark"))->isChecked());

    itemDeEstilo(QStringLiteral("Windows"))->trigger();
    EXPECT_EQ(conf("Personalizacao", "Skin"), QStringLiteral("0"));
    EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows"));
}

TEST_F(PrincipalTest, AStoredLookOutsideTheListLeavesTheDefault)
{
    for (const char *skin : {"abc", "50", "-1", "3.5", ""}) {
        estilos::aplica(5);
        IniFile(dados->ArquivoConf()).writeString(QStringLiteral("Personalizacao"), QStringLiteral("Skin"), QLatin1String(skin));
        principal = novaJanela();
        EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows")) << skin;
        EXPECT_TRUE(principal->ui()->Aparencia1->findChild<QAction *>(QStringLiteral("mnuAparencia0"))->isChecked());
    }
}

TEST_F(PrincipalTest, F1OpensTheTopicOfTheWindowAndAjudaTheContents)
{
    principal->show();
    principal->ui()->Ajuda2->trigger();
    auto *ajuda = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<ajuda::TfrmAjuda *>(w); a && a->isVisible())
                return a;
        return static_cast<ajuda::TfrmAjuda *>(nullptr);
    }();
    ASSERT_TRUE(ajuda);
    EXPECT_EQ(ajuda->navegador()->source().fileName(), QStringLiteral("indice.html"));

    TelaDeTeste *tela = principal->AbreTela(frmTeste, false);
    auto *campo = new QLineEdit(tela);
    campo->show();
    QApplication::setActiveWindow(principal.get());
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_F1);
    EXPECT_EQ(ajuda->navegador()->source().fileName(), QStringLiteral("clientes.html"));
    ajuda->close();
}
