/*
 * Tests where printed slips go: the text form of a destination and its place in the configuration
 * file, sending the printer commands to a CUPS queue, and writing them to a device file. The
 * CupsFalso fixture swaps the function table returned by apiCups() for lambdas that log each call
 * and fail at the step named in falhaEm. It puts the saved table back after each test. A send
 * returns an empty QString on success and a message for the user on failure.
 */
#include "Boletos.h"
#include "ImpressoraBoletos.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// The commands of one small slip.
QByteArray comandos()
{
    // The date is fixed so that every call builds the same bytes. The tests rely on this when they
    // compare what was sent against a fresh call.
    DadosBoleto d;
    d.duplicata = 12;
    d.razaoSocial = QStringLiteral("Sacado");
    return ComandosEscP(MontaBoletos({d}, ConfiguracaoImpressao(), QDate(2025, 3, 1)));
}

// A CUPS that records what it is asked, failing at the step named.
class CupsFalso : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before being overwritten and restored in TearDown, so later tests get the table as
        // it was.
        original = apiCups();
        ApiCups &api = apiCups();
        api.filas = [] { return QStringList{QStringLiteral("Epson"), QStringLiteral("Laser")}; };
        api.criaTrabalho = [this](const QString &fila, const QString &titulo) {
            chamadas << QStringLiteral("cria %1 \"%2\"").arg(fila, titulo);
            // 0 stands for a refused job. 41 is the job number that the later calls must carry.
            return falhaEm == "cria" ? 0 : 41;
        };
        api.iniciaDocumento = [this](const QString &fila, int trabalho, const QString &documento, const char *formato) {
            chamadas << QStringLiteral("inicia %1 %2 \"%3\" %4").arg(fila).arg(trabalho).arg(documento,
                                                                                          QLatin1String(formato));
            // While falhaEm names no step, every call reports success.
            return falhaEm != "inicia";
        };
        api.escreve = [this](const QByteArray &dados) {
            enviados += dados;
            chamadas << QStringLiteral("escreve");
            return falhaEm != "escreve";
        };
        api.terminaDocumento = [this](const QString &fila) {
            chamadas << QStringLiteral("termina %1").arg(fila);
            return falhaEm != "termina";
        };
        api.cancela = [this](const QString &fila, int trabalho) {
            chamadas << QStringLiteral("cancela %1 %2").arg(fila).arg(trabalho);
        };
        // The error text that the reported message is expected to end with.
        api.ultimoErro = [] { return QStringLiteral("The printer or class does not exist."); };
    }
    void TearDown() override { apiCups() = original; }

    ApiCups original;
    QStringList chamadas;
    QByteArray enviados;
    std::string falhaEm;
};

} // namespace

// A destination is written as a prefix, a colon and a name. An empty name or an unknown prefix
// gives the default destination.
TEST(DestinoBoletos, KeptInTheConfigurationFile)
{
    using T = DestinoBoletos::Tipo;
    const struct {
        const char *texto;
        DestinoBoletos destino;
    } casos[] = {
        {"cups:Epson_LX300", {T::Cups, QStringLiteral("Epson_LX300")}},
        {"dispositivo:/dev/usb/lp0", {T::Dispositivo, QStringLiteral("/dev/usb/lp0")}},
        {"pagina:Escritório 2", {T::Pagina, QStringLiteral("Escritório 2")}},
        {"", {}},
        {"cups:", {}},
        {"lpt1", {}},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(LeDestinoBoletos(QString::fromUtf8(caso.texto)), caso.destino) << caso.texto;

    QTemporaryDir dir;
    const IniFile conf(dir.filePath(QStringLiteral("zeltra.conf")));
    // An absent key reads as the default destination. Writing stores the text form under section
    // Impressao, key Boletos, and reading it back gives the same destination.
    EXPECT_EQ(DestinoBoletosGravado(conf), DestinoBoletos());
    const DestinoBoletos lp0{T::Dispositivo, QStringLiteral("/dev/usb/lp0")};
    GravaDestinoBoletos(conf, lp0);
    EXPECT_EQ(conf.readString(QStringLiteral("Impressao"), QStringLiteral("Boletos")),
              QStringLiteral("dispositivo:/dev/usb/lp0"));
    EXPECT_EQ(DestinoBoletosGravado(conf), lp0);
}

// The job is titled Boletos and its document is named Boletos. It is sent in the raw CUPS format,
// so the queue passes the commands through unchanged, with one write followed by the finish call.
TEST_F(CupsFalso, TheQueueGetsTheCommandsRawUnderTheTitleBoletos)
{
    EXPECT_EQ(FilasCups(), (QStringList{QStringLiteral("Epson"), QStringLiteral("Laser")}));
    EXPECT_EQ(EnviaParaFilaCups(QStringLiteral("Epson"), comandos()), QString());
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("cria Epson \"Boletos\""),
                                     QStringLiteral("inicia Epson 41 \"Boletos\" application/vnd.cups-raw"),
                                     QStringLiteral("escreve"), QStringLiteral("termina Epson")}));
    EXPECT_EQ(enviados, comandos());
}

// Whichever step fails after the job exists, the same message comes back and cancelling job 41 is
// the last call. When the job cannot be created, nothing is cancelled.
TEST_F(CupsFalso, AFailureIsReportedAndTheJobCancelled)
{
    const QString erro = QStringLiteral("Não foi possível imprimir na fila \"Nada\": The printer or class does not exist.");
    for (const char *etapa : {"inicia", "escreve", "termina"}) {
        chamadas.clear();
        falhaEm = etapa;
        EXPECT_EQ(EnviaParaFilaCups(QStringLiteral("Nada"), comandos()), erro) << etapa;
        EXPECT_EQ(chamadas.last(), QStringLiteral("cancela Nada 41")) << etapa;
    }
    chamadas.clear();
    falhaEm = "cria";
    EXPECT_EQ(EnviaParaFilaCups(QStringLiteral("Nada"), comandos()), erro);
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("cria Nada \"Boletos\"")});
}

TEST(Dispositivo, TheDeviceFileGetsExactlyTheCommands)
{
    QTemporaryDir dir;
    const QString porta = dir.filePath(QStringLiteral("lp0"));
    {
        QFile f(porta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));   // what an earlier job left
    }
    // The earlier 5000 bytes must be gone: the file holds exactly the new commands, with no old
    // data after them.
    EXPECT_EQ(EnviaParaDispositivo(porta, comandos()), QString());
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), comandos());
}

TEST(Dispositivo, ARefusalIsReportedAndNothingCreated)
{
    QTemporaryDir dir;
    const QString ausente = dir.filePath(QStringLiteral("lp9"));
    // A path that does not exist is reported and must not be created. A folder gets a message of
    // its own.
    EXPECT_EQ(EnviaParaDispositivo(ausente, comandos()),
              QStringLiteral("Não foi possível enviar os boletos para \"%1\": o dispositivo não existe ou a "
                             "impressora está desligada.")
                  .arg(ausente));
    EXPECT_FALSE(QFile::exists(ausente));
    EXPECT_EQ(EnviaParaDispositivo(dir.path(), comandos()),
              QStringLiteral("Não foi possível enviar os boletos para \"%1\": o caminho é uma pasta.").arg(dir.path()));
    // /dev/full refuses every byte, as a printer out of order does.
    EXPECT_TRUE(EnviaParaDispositivo(QStringLiteral("/dev/full"), comandos())
                    .startsWith(QStringLiteral("Não foi possível enviar os boletos para \"/dev/full\": ")));
}
