// zeltra-sql, run as support would run it.
#include "Fixtures.h"

#include "IniFile.h"
#include "InstallationSettings.h"
#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

struct Saida {
    int status = -1;
    QString out;
    QString err;
};

class ZeltraSqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkdir(QStringLiteral("Dados"));
        banco = testing_support::copySuppliedDatabase(dir.filePath(QStringLiteral("Dados")));
        conf = dir.filePath(QStringLiteral("zeltra.conf"));
        IniFile(conf).writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), dir.filePath(QStringLiteral("Dados")));
    }

    Saida roda(const QStringList &argumentos, const QByteArray &entrada = {},
               const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(QStringLiteral(ZELTRA_SQL), argumentos);
        p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    Saida consulta(const QString &sql) { return roda({QStringLiteral("--conf"), conf, sql}); }
    int clientes()
    {
        db::Connection c;
        testing_support::openDatabase(c, banco);
        return c.scalar(QStringLiteral("SELECT count(*) FROM Clientes")).toInt();
    }

    QTemporaryDir dir;
    QString banco;
    QString conf;
};

} // namespace

TEST_F(ZeltraSqlTest, PrintsEachResultUnderItsColumnNames)
{
    const Saida s = consulta(QStringLiteral("SELECT count(*) AS n FROM Municipios; "
                                            "SELECT 'a' || char(9) || 'b' || char(10) || 'c\\' || char(1) AS texto, NULL AS nada, "
                                            "x'00ff' AS bytes, 1.5 AS real"));
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("n\n5571\ntexto\tnada\tbytes\treal\na\\tb\\nc\\\\\\x01\t\tX'00FF'\t1.5\n"));
    EXPECT_TRUE(s.err.isEmpty());
}

TEST_F(ZeltraSqlTest, ReadsTheStatementsFromStandardInput)
{
    const Saida s = roda({QStringLiteral("--database"), banco},
                         "-- a comment\nSELECT Sigla FROM UFs WHERE Sigla IN ('SP', 'RJ') ORDER BY Sigla;\n\nSELECT 2;\n");
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("Sigla\nRJ\nSP\n2\n2\n"));
}

TEST_F(ZeltraSqlTest, WritesOnlyWhenAskedTo)
{
    const QString inclui = QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'Ana')");
    const Saida recusada = consulta(inclui);
    EXPECT_EQ(recusada.status, 1);
    EXPECT_EQ(recusada.err, QStringLiteral("zeltra-sql: O banco de dados está somente para leitura. "
                                           "Para alterar os dados, use --write.\n"));
    EXPECT_EQ(clientes(), 0);

    const Saida feita = roda({QStringLiteral("--write"), QStringLiteral("--conf"), conf, inclui});
    EXPECT_EQ(feita.status, 0) << feita.err.toStdString();
    EXPECT_EQ(clientes(), 1);
}

TEST_F(ZeltraSqlTest, FailuresSayWhyInPortuguese)
{
    QSettings errada(dir.filePath(QStringLiteral("instalacao.ini")), QSettings::IniFormat);
    errada.setValue(QStringLiteral("SenhaBanco"), QStringLiteral("errada"));
    errada.sync();
    QProcessEnvironment outraSenha = QProcessEnvironment::systemEnvironment();
    outraSenha.insert(QLatin1String(InstallationSettings::kEnvironmentVariable), errada.fileName());

    struct Caso { const char *what; Saida saida; int status; QString inicio; };
    const Caso casos[] = {
        {"a wrong password", roda({QStringLiteral("--conf"), conf, QStringLiteral("SELECT 1")}, {}, outraSenha), 1,
         QStringLiteral("zeltra-sql: O banco de dados não pôde ser aberto: a senha não confere")},
        {"a wrong statement", consulta(QStringLiteral("SELECT * FROM Nada")), 1,
         QStringLiteral("zeltra-sql: Erro no banco de dados: no such table: Nada")},
        {"no database", roda({QStringLiteral("--database"), dir.filePath(QStringLiteral("nada.mdb")), QStringLiteral("SELECT 1")}), 1,
         QStringLiteral("zeltra-sql: banco de dados não encontrado: ") + dir.filePath(QStringLiteral("nada.mdb"))},
        {"a wrong option", roda({QStringLiteral("--tudo")}), 2, QStringLiteral("zeltra-sql: opção inválida: --tudo")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.what);
        EXPECT_EQ(caso.saida.status, caso.status);
        EXPECT_TRUE(caso.saida.err.startsWith(caso.inicio)) << caso.saida.err.toStdString();
        EXPECT_TRUE(caso.saida.out.isEmpty());
    }
}

// A file of the earlier versions is read as it is; it is brought over only to be written.
TEST_F(ZeltraSqlTest, AFileOfTheEarlierVersionsIsReadAsItIsAndBroughtOverToBeWritten)
{
    ASSERT_NO_FATAL_FAILURE(testing_support::toOldScheme(banco));
    QFile arquivo(banco);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray antigo = arquivo.readAll();
    arquivo.close();

    const Saida lida = consulta(QStringLiteral("SELECT count(*) FROM UFs"));
    EXPECT_EQ(lida.out, QStringLiteral("count(*)\n27\n"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), antigo);
    arquivo.close();

    const Saida escrita = roda({QStringLiteral("--write"), QStringLiteral("--conf"), conf,
                                QStringLiteral("UPDATE UFs SET Nome = upper(Nome)")});
    EXPECT_EQ(escrita.status, 0) << escrita.err.toStdString();
    EXPECT_TRUE(escrita.err.contains(QStringLiteral("convertido para o formato atual")));
    db::Connection c;
    testing_support::openDatabase(c, banco);
    EXPECT_EQ(c.esquema(), db::Esquema::SqlCipher4);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Dados/Dados.sqlcipher3.bak"))));
}

TEST_F(ZeltraSqlTest, TellsItsVersionAndTheEngines)
{
    const Saida s = roda({QStringLiteral("--version")});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.out, QStringLiteral("zeltra-sql 4.4.3.0 (SQLite 3.53.4, SQLite3 Multiple Ciphers 2.4.0)\n"));
}
