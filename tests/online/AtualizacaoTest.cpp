#include "Atualizacao.h"
#include "DownloadNovaVersao.h"
#include "Pacotes.h"
#include "Reinicio.h"
#include "ServidorFalso.h"
#include "VerificaInternet.h"
#include "ui_DownloadNovaVersao.h"

#include "Fixtures.h"
#include "ScriptedMessages.h"
#include "TextosInteiros.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace zeltra;
using ui::Answer;

namespace {

const QString kPergunta = QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?");
const QString kAtualizada = QStringLiteral("A sua versão do ZLT está atualizada!");
const QString kNaoChecou = QStringLiteral(
    "O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou verifique as configurações do Proxy!");
const QString kPeloSistema =
    QStringLiteral("Existe uma nova versão disponível. Esta instalação é atualizada pelo gerenciador de pacotes do sistema.");
const QString kNaoAutentico =
    QStringLiteral("Falha na atualização: o pacote não é autêntico ou está danificado. Nada foi alterado.");
const QString kSemConexao = QStringLiteral(
    "Sem conexão com o servidor de atualizações. Verifique a conexão com a internet e as configurações do Proxy e "
    "tente novamente.");
const QDate kHoje(2025, 3, 10);

// The program's folder with its executable, a database, the maker's two update servers.
class AtualizacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparaPasta();
        testing_support::openDatabase(conexao, testing_support::copySuppliedDatabase(raiz.path()));
        qrVersao.setSql({QStringLiteral("SELECT * FROM Versao")});
        publica("4.4.4.0\r\n", novaVersao());
    }
    void TearDown() override
    {
        online::setIniciador({});
        online::agendaInicio(QString());
    }

    // The program's folder as installed: the old executable alone.
    void preparaPasta() const
    {
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        grava(exe, programa("velho"), 0755);
    }
    QByteArray novaVersao() const { return fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755)}); }

    // What both servers publish: the version file, the package and its signature.
    void publica(const QByteArray &versao, const QByteArray &pacote, std::optional<QByteArray> assinatura = {})
    {
        principal.responde("/pub/zlt/versao.txt", versao);
        for (ServidorFalso *s : {&principal, &alternativo}) {
            s->responde("/pub/zlt/Duplicatas.zip", pacote);
            s->responde("/pub/zlt/Duplicatas.zip.sig", assinatura.value_or(chaves.assina(pacote)));
        }
    }

    ParametrosVersao parametros(bool avisar = false) 
    {
        ParametrosVersao p;
        p.servidor = principal.endereco();
        p.servidorAlternativo = alternativo.endereco();
        p.avisar = avisar;
        p.comando = &comando;
        p.qrVersao = &qrVersao;
        p.versao = QStringLiteral("4.4.3.0");
        p.executavel = exe;
        p.chavePublica = chaves.publica;
        p.hoje = kHoje;
        return p;
    }

    QDate dataSite() { return conexao.scalar(QStringLiteral("SELECT DataSite FROM Versao")).toDate(); }
    int pedidosDoPacote(const ServidorFalso &s) const { return s.pedidosDe("/pub/zlt/Duplicatas.zip").size(); }

    QTemporaryDir raiz;
    const QString pasta = raiz.filePath(QStringLiteral("programa"));
    const QString exe = pasta + QStringLiteral("/zeltra");
    Chaves chaves;
    ServidorFalso principal;
    ServidorFalso alternativo;
    db::Connection conexao;
    db::Command comando{&conexao};
    db::Query qrVersao{&conexao};
    ScriptedMessages messages;
};

} // namespace

TEST_F(AtualizacaoTest, TheSameVersionIsCurrent)
{
    principal.responde("/pub/zlt/versao.txt", "4.4.3.0\r\n");
    EXPECT_FALSE(VerificaVersao(parametros(true)));
    ASSERT_EQ(messages.texts(), QStringList{kAtualizada});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Versão atualizada"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Information);
    EXPECT_EQ(dataSite(), kHoje.addDays(25));
    ASSERT_EQ(principal.pedidos.size(), 1);
    EXPECT_EQ(principal.pedidos.first().caminho, QByteArray("/pub/zlt/versao.txt"));
    EXPECT_EQ(principal.pedidos.first().cabecalho("user-agent"), QByteArray("Mozilla/5.0 (compatible; Quillborne Sistemas)"));

    principal.responde("/pub/zlt/versao.txt", "4.4.3");   // 4.4.3 is 4.4.3.0
    messages.shown.clear();
    conexao.execute(QStringLiteral("UPDATE Versao SET DataSite = '2009-06-09'"));
    EXPECT_FALSE(VerificaVersao(parametros(false)));       // quiet
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(dataSite(), kHoje.addDays(25));
}

TEST_F(AtualizacaoTest, ANewerVersionIsOfferedAndNoChangesNothingElse)
{
    for (const bool avisar : {false, true}) {
        messages.shown.clear();
        conexao.execute(QStringLiteral("UPDATE Versao SET DataSite = '2009-06-09'"));
        messages.answer(Answer::No);
        EXPECT_FALSE(VerificaVersao(parametros(avisar)));
        ASSERT_EQ(messages.texts(), QStringList{kPergunta});
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atualização"));
        EXPECT_EQ(messages.last().icon, ui::Icon::Question);
        EXPECT_EQ(dataSite(), kHoje.addDays(25));
    }
    EXPECT_EQ(pedidosDoPacote(principal) + pedidosDoPacote(alternativo), 0);
}

TEST_F(AtualizacaoTest, VersionsCompareByTheirParts)
{
    const std::tuple<const char *, const char *, bool> casos[] = {
        {"4.4.10.0", "4.5.0.0", true},
        {"4.4.10.0", "5.0.0.0", true},
        {"4.4.10.0", "4.4.9.0", false},
        {"4.5.0.0", "4.4.10.0", false},
    };
    for (const auto &[programa, servidor, oferece] : casos) {
        messages.shown.clear();
        principal.responde("/pub/zlt/versao.txt", servidor);
        if (oferece)
            messages.answer(Answer::No);
        ParametrosVersao p = parametros(true);
        p.versao = QString::fromLatin1(programa);
        VerificaVersao(p);
        EXPECT_EQ(messages.texts(), QStringList{oferece ? kPergunta : kAtualizada}) << programa << " / " << servidor;
    }
}

TEST_F(AtualizacaoTest, AServerThatCannotBeReachedChangesNothingAndIsToldOnlyWhenAsked)
{
    principal.desliga();
    EXPECT_FALSE(VerificaVersao(parametros(false)));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(dataSite(), QDate(2009, 6, 9));

    EXPECT_FALSE(VerificaVersao(parametros(true)));
    ASSERT_EQ(messages.texts(), QStringList{kSemConexao});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
    EXPECT_EQ(dataSite(), QDate(2009, 6, 9));
}

TEST_F(AtualizacaoTest, AWaitTheUserCancelsSaysNothingMore)
{
    TThreadInternet::setTentativa([](const DestinoConexao &, const std::atomic<bool> &parar) {
        while (!parar)
            QThread::msleep(10);
        return true;
    });
    testing_support::whenDialogShown<TfrmVerificaInternet>([](TfrmVerificaInternet *w) { w->lblCancelarClick(); });
    EXPECT_FALSE(VerificaVersao(parametros(true)));
    TThreadInternet::setTentativa({});
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(principal.pedidos.isEmpty());
}

TEST_F(AtualizacaoTest, AVersionFileThatCannotBeReadIsToldEvenWhenQuiet)
{
    const ServidorFalso::Resposta casos[] = {ServidorFalso::Resposta(500, "erro"), ServidorFalso::Resposta(404),
                                             ServidorFalso::Resposta(200, "<html>sem versão</html>"),
                                             ServidorFalso::Resposta(200, "")};
    for (const ServidorFalso::Resposta &r : casos) {
        principal.responde("/pub/zlt/versao.txt", r);
        messages.shown.clear();
        EXPECT_FALSE(VerificaVersao(parametros(false)));
        ASSERT_EQ(messages.texts(), QStringList{kNaoChecou}) << r.status;
        EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
        EXPECT_EQ(messages.last().icon, ui::Icon::Warning);
        EXPECT_EQ(dataSite(), QDate(2009, 6, 9));
    }
}

TEST_F(AtualizacaoTest, TheVersionFileIsReadInMemoryAndTheOpenVersionQueryRefreshed)
{
    QTemporaryDir atual;
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(atual.path());
    grava(atual.filePath(QStringLiteral("versao.txt")), "um arquivo do usuário");
    principal.responde("/pub/zlt/versao.txt", "4.4.3.0");
    qrVersao.open();
    messages.expect(QStringLiteral("A sua versão do ZLT está atualizada!"));
    VerificaVersao(parametros(true));
    QDir::setCurrent(anterior);
    EXPECT_EQ(QDir(atual.path()).entryList(QDir::Files), QStringList{QStringLiteral("versao.txt")});
    QFile f(atual.filePath(QStringLiteral("versao.txt")));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("um arquivo do usuário"));
    EXPECT_EQ(qrVersao.field(QStringLiteral("DataSite")).asDate(), kHoje.addDays(25));
}

TEST_F(AtualizacaoTest, AnUpdateDownloadsInstallsAndStartsTheNewProgramOnceThisOneEnds)
{
    // Random bytes do not compress: the package takes a second to arrive, in pieces.
    QByteArray ruido(60000, '\0');
    for (char &c : ruido)
        c = static_cast<char>(QRandomGenerator::global()->generate());
    ServidorFalso::Resposta lento(200, fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755),
                                               arquivo(QStringLiteral("ruido.bin"), ruido)}));
    const QByteArray pacote = lento.corpo;
    lento.pedaco = 2048;
    lento.intervaloMs = 30;
    publica("4.4.4.0", pacote);
    principal.responde("/pub/zlt/Duplicatas.zip", lento);
    messages.answer(Answer::Yes);

    QSet<QString> vistos;
    bool tentouFechar = false;
    QTimer observa;
    QObject::connect(&observa, &QTimer::timeout, [&vistos, &tentouFechar] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *j = qobject_cast<TfrmDownloadNovaVersao *>(w); j && j->isVisible()) {
                EXPECT_EQ(j->windowTitle(), QStringLiteral("Baixando nova versão"));
                EXPECT_EQ(j->ui()->Label1->text(), QStringLiteral("Aguarde. Baixando nova versão."));
                vistos << j->ui()->lblStatus2->text() << j->ui()->lblTempoEstimado->text();
                if (!tentouFechar && j->ui()->lblStatus2->text().startsWith(QLatin1String("Baixando"))) {
                    tentouFechar = true;   // the window stays while the transfer runs
                    j->close();
                    QTest::keyClick(j, Qt::Key_Escape);
                    EXPECT_TRUE(j->isVisible());
                }
            }
    });
    observa.start(20);
    EXPECT_TRUE(VerificaVersao(parametros()));
    observa.stop();

    EXPECT_EQ(messages.texts(), QStringList{kPergunta});
    EXPECT_TRUE(vistos.contains(QStringLiteral("Conectando ao site 127.0.0.1...")));
    const auto algum = [&vistos](const char *inicio) {
        return std::any_of(vistos.begin(), vistos.end(), [inicio](const QString &t) { return t.startsWith(QLatin1String(inicio)); });
    };
    const QRegularExpression baixando(QStringLiteral("^Baixando [0-9]+ kb de %1 kb$").arg(pacote.size() / 1024));
    EXPECT_TRUE(std::any_of(vistos.begin(), vistos.end(), [&baixando](const QString &t) { return baixando.match(t).hasMatch(); }));
    EXPECT_TRUE(algum("Tempo Restante : 00:00:"));
    EXPECT_TRUE(tentouFechar);

    EXPECT_EQ(executa(exe), QByteArray("novo"));
    EXPECT_EQ(executa(pasta + QStringLiteral("/zeltra.ant")), QByteArray("velho"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("ruido.bin"), QStringLiteral("zeltra"), QStringLiteral("zeltra.ant")}));
    EXPECT_EQ(dataSite(), kHoje.addDays(25));

    const ServidorFalso::Pedido baixado = principal.pedidosDe("/pub/zlt/Duplicatas.zip").value(0);
    EXPECT_EQ(baixado.cabecalho("user-agent"), QByteArray("Mozilla/5.0 (compatible; Web Update)"));
    EXPECT_EQ(baixado.cabecalho("accept"), QByteArray("text/html, */*"));
    EXPECT_EQ(principal.pedidosDe("/pub/zlt/Duplicatas.zip.sig").size(), 1);

    // The new program starts only when this one has ended.
    EXPECT_EQ(online::programaAgendado(), exe);
    QStringList iniciados;
    online::setIniciador([&iniciados](const QString &p) {
        iniciados << p;
        return true;
    });
    EXPECT_TRUE(online::iniciaProgramaAgendado());
    EXPECT_EQ(iniciados, QStringList{exe});
    EXPECT_TRUE(online::iniciaProgramaAgendado());   // once
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_F(AtualizacaoTest, OddCustomersDownloadFromTheAlternateServer)
{
    for (const int cliente : {0, 2, 3, -1, 32767}) {
        preparaPasta();
        principal.pedidos.clear();
        alternativo.pedidos.clear();
        messages.answer(Answer::Yes);
        ParametrosVersao p = parametros();
        p.cliente = cliente;
        EXPECT_TRUE(VerificaVersao(p)) << cliente;
        const bool impar = cliente % 2 != 0;
        EXPECT_EQ(pedidosDoPacote(alternativo), impar ? 1 : 0) << cliente;
        EXPECT_EQ(pedidosDoPacote(principal), impar ? 0 : 1) << cliente;
        EXPECT_EQ(alternativo.pedidosDe("/pub/zlt/versao.txt").size(), 0);
    }
}

TEST_F(AtualizacaoTest, APackageThatIsNotAuthenticChangesNothing)
{
    const QByteArray fora = fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755),
                                    arquivo(QStringLiteral("../fora.txt"), "escapou")});
    const Chaves outras;
    const std::pair<QByteArray, QByteArray> casos[] = {
        {novaVersao(), outras.assina(novaVersao())},
        {fora, chaves.assina(fora)},
    };
    const QMap<QString, QString> antes = retrato(raiz.path());
    for (const auto &[pacote, assinatura] : casos) {
        publica("4.4.4.0", pacote, assinatura);
        messages.shown.clear();
        messages.answer(Answer::Yes);
        EXPECT_FALSE(VerificaVersao(parametros()));
        EXPECT_EQ(messages.texts(), (QStringList{kPergunta, kNaoAutentico}));
        EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
        QMap<QString, QString> depois = retrato(raiz.path());
        EXPECT_EQ(depois.take(QStringLiteral("Dados.mdb")).isEmpty(), false);   // the check date moved
        QMap<QString, QString> semBanco = antes;
        semBanco.remove(QStringLiteral("Dados.mdb"));
        EXPECT_EQ(depois, semBanco);
        EXPECT_TRUE(online::programaAgendado().isEmpty());
    }
}

TEST_F(AtualizacaoTest, AFailedTransferSaysWhatFailedAndChangesNothing)
{
    const PortaRecusada fechada;
    const QByteArray enderecoFechado = (fechada.endereco() + QStringLiteral("/pub/zlt/Duplicatas.zip?chave=segredo")).toLatin1();
    ServidorFalso::Resposta derrubada(200, novaVersao());
    derrubada.derrubaApos = 50;
    const auto redireciona = [](const QByteArray &destino) {
        ServidorFalso::Resposta r(302, "Movido para outro lugar");
        r.cabecalhos << qMakePair(QByteArray("Location"), destino);
        return r;
    };
    const QString recusou = QStringLiteral("O servidor recusou a conexão.");
    const std::pair<ServidorFalso::Resposta, QString> casos[] = {
        {derrubada, QStringLiteral("O servidor encerrou a conexão antes de terminar a resposta.")},
        {ServidorFalso::Resposta(404, "nada"), QStringLiteral("O servidor respondeu com o erro HTTP 404.")},
        {redireciona(enderecoFechado), recusou},
        {redireciona((alternativo.endereco() + QStringLiteral("/nada")).toLatin1()),
         QStringLiteral("O servidor respondeu com o erro HTTP 404.")},
    };
    const QMap<QString, QString> antes = retrato(pasta);
    int caso = 0;
    for (const auto &[resposta, motivo] : casos) {
        ++caso;
        principal.responde("/pub/zlt/Duplicatas.zip", resposta);
        messages.shown.clear();
        messages.answer(Answer::Yes);
        QStringList janela;
        testing_support::whenShown(
            [this](QWidget *w) {
                return qobject_cast<TfrmDownloadNovaVersao *>(w) && !messages.shown.isEmpty()
                       && messages.last().caption == QStringLiteral("Erro");
            },
            [&janela, caso](QWidget *w) {
                auto *j = qobject_cast<TfrmDownloadNovaVersao *>(w);
                EXPECT_TRUE(j->isVisible());   // it stays until the user closes it
                janela << j->ui()->Label1->text() << j->ui()->lblStatus2->text() << j->ui()->lblTempoEstimado->text();
                EXPECT_EQ(testing_support::textosCortados(j), QStringList());
                testing_support::guardaFoto(j, QStringLiteral("download-falhou-%1").arg(caso));
                j->close();
            },
            20000);
        EXPECT_FALSE(VerificaVersao(parametros()));
        EXPECT_EQ(janela, (QStringList{QStringLiteral("Falha ao baixar a nova versão."), motivo, QString()}));
        ASSERT_EQ(messages.shown.size(), 2);
        EXPECT_EQ(messages.last().text, QStringLiteral("Não foi possível baixar a nova versão. ") + motivo);
        EXPECT_EQ(messages.last().icon, ui::Icon::Error);
        EXPECT_EQ(retrato(pasta), antes);
        EXPECT_EQ(dataSite(), kHoje.addDays(25));
    }
}

TEST_F(AtualizacaoTest, TheLongestReasonReadsWholeInTheWindow)
{
    const QStringList motivos = {
        QStringLiteral("O servidor redirecionou o pedido para um endereço sem segurança."),
        QStringLiteral("Não foi possível estabelecer a conexão segura com o servidor."),
        QStringLiteral("Não foi possível alcançar o servidor. Verifique a conexão com a internet."),
        QStringLiteral("O endereço do servidor usa um protocolo que o programa não conhece."),
        QStringLiteral("O servidor encerrou a conexão antes de terminar a resposta."),
    };
    const ParametrosVersao p = parametros();
    TfrmDownloadNovaVersao janela(p);
    janela.show();
    for (const QString &motivo : motivos) {
        janela.ui()->lblStatus2->setText(motivo);
        EXPECT_EQ(testing_support::textosCortados(&janela), QStringList()) << qPrintable(motivo);
    }
}

TEST_F(AtualizacaoTest, AnUpdateThroughALinkInTheProgramsFolderIsRefused)
{
    const QString fora = raiz.filePath(QStringLiteral("fora"));
    QDir().mkpath(fora);
    ASSERT_TRUE(QFile::link(QStringLiteral("../fora"), pasta + QStringLiteral("/fontes")));
    const QByteArray pacote = fazZip({arquivo(QStringLiteral("zeltra"), programa("novo"), 0755),
                                      arquivo(QStringLiteral("fontes/arial.ttf"), "fonte")});
    publica("4.4.4.0", pacote);
    const QMap<QString, QString> antes = retrato(pasta);
    messages.answer(Answer::Yes);
    EXPECT_FALSE(VerificaVersao(parametros()));
    EXPECT_EQ(messages.texts(), (QStringList{kPergunta, kNaoAutentico}));
    EXPECT_EQ(retrato(pasta), antes);
    EXPECT_TRUE(QDir(fora).isEmpty());
    EXPECT_EQ(executa(exe), QByteArray("velho"));
}

TEST_F(AtualizacaoTest, AFolderThatCannotBeWrittenOrASystemPackageIsLeftToThePackageManager)
{
    const QMap<QString, QString> antes = retrato(pasta);
    ::chmod(QFile::encodeName(pasta).constData(), 0555);
    {
        const SemPrivilegio semPrivilegio;
        if (!semPrivilegio.ok()) {
            ::chmod(QFile::encodeName(pasta).constData(), 0755);
            GTEST_SKIP() << "this system does not let root give up writing anywhere";
        }
        EXPECT_FALSE(VerificaVersao(parametros()));
    }
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
    ParametrosVersao sistema = parametros();
    sistema.instaladoPeloSistema = true;
    EXPECT_FALSE(VerificaVersao(sistema));
    EXPECT_EQ(messages.texts(), (QStringList{kPeloSistema, kPeloSistema}));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atualização"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Information);
    EXPECT_EQ(pedidosDoPacote(principal), 0);
    EXPECT_EQ(retrato(pasta), antes);
    EXPECT_EQ(dataSite(), kHoje.addDays(25));
}

TEST_F(AtualizacaoTest, EveryRequestGoesThroughTheProxy)
{
    principal.exigeCredenciais(QStringLiteral("ana"), QStringLiteral("segredo"));
    messages.answer(Answer::Yes);
    ParametrosVersao p = parametros();
    p.servidor = QStringLiteral("http://atualizacao.invalid");
    p.servidorAlternativo = QStringLiteral("http://alternativo.invalid");
    p.proxy = {QStringLiteral("127.0.0.1"), principal.porta(), QStringLiteral("ana"), QStringLiteral("segredo"), true};
    EXPECT_TRUE(VerificaVersao(p));
    ASSERT_EQ(principal.pedidos.size(), 3);
    for (const ServidorFalso::Pedido &pedido : principal.pedidos) {
        EXPECT_TRUE(pedido.viaProxy);
        EXPECT_TRUE(pedido.alvo.startsWith("http://atualizacao.invalid/pub/zlt/")) << pedido.alvo.constData();
    }
    EXPECT_EQ(executa(exe), QByteArray("novo"));
}
