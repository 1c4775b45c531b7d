// The update check as the program runs it: quietly at start-up when it is due, and from the
// menu command "Checar nova versão", against a fake update server named in the installation
// settings.
#include "../registers/Programa.h"
#include "Atualizacao.h"
#include "Janelas.h"
#include "Pacotes.h"
#include "Reinicio.h"
#include "ServidorFalso.h"
#include "Servicos.h"

#include "ui_Principal.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

using namespace zeltra;

namespace {

class AtualizacaoNoProgramaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidores = configuracaoDaInstalacao()->value(QStringLiteral("Atualizacao/Servidor"));
        configuracaoDaInstalacao()->setValue(QStringLiteral("Atualizacao/Servidor"), servidor.endereco());
        substituiChavePublica(chaves.publica);
        QDir(pasta.path()).mkdir(QStringLiteral("Dados"));
        testing_support::copySuppliedDatabase(pasta.filePath(QStringLiteral("Dados")));
        grava(exe, programa("velho"), 0755);
        const QByteArray zip = fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755)});
        servidor.responde("/pub/zlt/versao.txt", "4.4.3.0");
        servidor.responde("/pub/zlt/Duplicatas.zip", zip);
        servidor.responde("/pub/zlt/Duplicatas.zip.sig", chaves.assina(zip));
    }
    void TearDown() override
    {
        principal.reset();
        dados.reset();
        configuracaoDaInstalacao()->setValue(QStringLiteral("Atualizacao/Servidor"), servidores);
        substituiChavePublica({});
        servicos() = Servicos();
        online::agendaInicio(QString());
    }

    // Start-up as the program does it, with the services plugged in.
    void inicia()
    {
        registraServicos();
        TDados::Ambiente ambiente;
        ambiente.executavel = exe;
        ambiente.instalacao = InstallationSettings::load();
        dados = std::make_unique<TDados>(ambiente);
        dados->DataModuleCreate();
    }
    QDate dataSite() { return dados->Conexao.scalar(QStringLiteral("SELECT DataSite FROM Versao")).toDate(); }

    QTemporaryDir pasta;
    const QString exe = pasta.filePath(QStringLiteral("zeltra"));
    ServidorFalso servidor;
    Chaves chaves;
    ScriptedMessages messages;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<TfrmPrincipal> principal;
    QVariant servidores;
};

} // namespace

TEST_F(AtualizacaoNoProgramaTest, StartUpChecksQuietlyWhenDue)
{
    inicia();
    EXPECT_FALSE(dados->terminarPrograma());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(servidor.pedidosDe("/pub/zlt/versao.txt").size(), 1);
    EXPECT_EQ(dataSite(), QDate::currentDate().addDays(25));
    dados.reset();

    inicia();   // not due again for 25 days
    EXPECT_EQ(servidor.pedidosDe("/pub/zlt/versao.txt").size(), 1);
}

TEST_F(AtualizacaoNoProgramaTest, AnUpdateInstalledAtStartUpEndsTheProgramBeforeItsMainWindow)
{
    servidor.responde("/pub/zlt/versao.txt", "99.0");
    messages.answer(ui::Answer::Yes);
    inicia();
    EXPECT_TRUE(dados->terminarPrograma());
    EXPECT_EQ(executa(exe), QByteArray("novo"));
    EXPECT_EQ(online::programaAgendado(), exe);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?")});
}

TEST_F(AtualizacaoNoProgramaTest, TheMenuCommandChecksAndTells)
{
    inicia();
    principal = std::make_unique<TfrmPrincipal>(dados->Versao, pasta.path(), dados->ArquivoConf());
    registraJanelas(*principal);
    ASSERT_TRUE(principal->ui()->Checarnovaversao1->isEnabled());
    principal->ui()->Checarnovaversao1->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("A sua versão do ZLT está atualizada!")});
    EXPECT_EQ(servidor.pedidosDe("/pub/zlt/versao.txt").size(), 2);

    servidor.responde("/pub/zlt/versao.txt", "4.4.10.0");
    messages.answer(ui::Answer::Yes);
    principal->ui()->Checarnovaversao1->trigger();
    EXPECT_EQ(executa(exe), QByteArray("novo"));
    EXPECT_EQ(online::programaAgendado(), exe);
}

TEST_F(AtualizacaoNoProgramaTest, WithoutConnectionTheMenuCommandSaysSoAndStartUpStaysQuiet)
{
    servidor.desliga();
    inicia();
    EXPECT_TRUE(messages.shown.isEmpty());
    principal = std::make_unique<TfrmPrincipal>(dados->Versao, pasta.path(), dados->ArquivoConf());
    registraJanelas(*principal);
    principal->ui()->Checarnovaversao1->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Sem conexão com o servidor de atualizações. Verifique a conexão "
                                                           "com a internet e as configurações do Proxy e tente novamente.")});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_TRUE(servidor.pedidos.isEmpty());
}
