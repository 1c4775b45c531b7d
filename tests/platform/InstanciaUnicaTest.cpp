#include "InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using zeltra::InstanciaUnica;
using Resultado = zeltra::InstanciaUnica::Resultado;

namespace {

class InstanciaUnicaTest : public ::testing::Test {
protected:
    QString banco(const char *nome)
    {
        const QString caminho = dados.filePath(QString::fromLatin1(nome));
        QFile(caminho).open(QIODevice::WriteOnly);
        return caminho;
    }
    // The claim files of the folder, by their endings.
    QStringList arquivos(const char *filtro) { return QDir(reivindicacoes.path()).entryList({QString::fromLatin1(filtro)}, QDir::System | QDir::Files); }

    QTemporaryDir reivindicacoes;
    QTemporaryDir dados;
};

// A socket file left by a program that was killed: bound, then closed without removing it.
void deixaSocketMorto(const QString &caminho)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray nome = QFile::encodeName(caminho);
    std::copy(nome.begin(), nome.end(), endereco.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco), 0);
    ::close(fd);
}

} // namespace

TEST_F(InstanciaUnicaTest, ALaterStartForTheSameDatabaseAsksTheFirstToComeForward)
{
    InstanciaUnica primeira(reivindicacoes.path());
    QSignalSpy pedidos(&primeira, &InstanciaUnica::pedidoParaVirAFrente);
    const QString arquivo = banco("Dados.mdb");
    EXPECT_EQ(primeira.reivindica(arquivo), Resultado::Primeira);
    EXPECT_EQ(primeira.reivindica(arquivo), Resultado::Primeira);   // kept, not asked of itself

    // Another path to the same file is the same database.
    InstanciaUnica segunda(reivindicacoes.path());
    EXPECT_EQ(segunda.reivindica(dados.path() + QStringLiteral("/./Dados.mdb")), Resultado::OutraAvisada);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pedidos.size() == 1; }));

    // Another database, another program.
    InstanciaUnica outroBanco(reivindicacoes.path());
    EXPECT_EQ(outroBanco.reivindica(banco("Outro.mdb")), Resultado::Primeira);
    QTest::qWait(50);
    EXPECT_EQ(pedidos.size(), 1);
}

TEST_F(InstanciaUnicaTest, TheClaimEndsWithTheProgramAndASocketLeftBehindIsNoObstacle)
{
    const QString arquivo = banco("Dados.mdb");
    {
        InstanciaUnica primeira(reivindicacoes.path());
        EXPECT_EQ(primeira.reivindica(arquivo), Resultado::Primeira);
    }
    // A program killed while it had the database leaves its files; its lock went with it.
    const QStringList socket = arquivos("*.sock");
    ASSERT_TRUE(socket.isEmpty());
    const QStringList trava = arquivos("*.trava");
    ASSERT_EQ(trava.size(), 1);
    const QString nome = reivindicacoes.filePath(trava.first()).chopped(QStringLiteral(".trava").size());
    deixaSocketMorto(nome + QStringLiteral(".sock"));

    InstanciaUnica depois(reivindicacoes.path());
    QSignalSpy pedidos(&depois, &InstanciaUnica::pedidoParaVirAFrente);
    EXPECT_EQ(depois.reivindica(arquivo), Resultado::Primeira);
    InstanciaUnica outra(reivindicacoes.path());
    EXPECT_EQ(outra.reivindica(arquivo), Resultado::OutraAvisada);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pedidos.size() == 1; }));
}

// The lock of a running process, then of one killed: only the living one holds the database.
TEST_F(InstanciaUnicaTest, AKilledProgramLeavesNoClaimAndOneThatCannotBeReachedIsSaidSo)
{
    const QString arquivo = banco("Dados.mdb");
    {
        InstanciaUnica sonda(reivindicacoes.path());
        sonda.reivindica(arquivo);
    }
    const QString trava = reivindicacoes.filePath(arquivos("*.trava").first());
    QProcess outroPrograma;   // holds the same lock, and listens nowhere
    outroPrograma.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), trava, QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(outroPrograma.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        InstanciaUnica tenta(reivindicacoes.path());
        return tenta.reivindica(arquivo) == Resultado::OutraNaoResponde;
    }, 15000));

    outroPrograma.kill();
    outroPrograma.waitForFinished();
    InstanciaUnica depois(reivindicacoes.path());
    EXPECT_EQ(depois.reivindica(arquivo), Resultado::Primeira);
}

TEST_F(InstanciaUnicaTest, WhereNoClaimCanBeMadeTheProgramStillRuns)
{
    InstanciaUnica semPasta(reivindicacoes.filePath(QStringLiteral("nao-existe")));
    EXPECT_EQ(semPasta.reivindica(banco("Dados.mdb")), Resultado::Primeira);
}
