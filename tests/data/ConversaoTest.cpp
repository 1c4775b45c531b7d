// Files of the program's earlier versions, in SQLCipher 3's scheme, made by Debian's sqlcipher:
// brought over to the current scheme whole or not at all.
#include "Fixtures.h"
#include "SchemaComparison.h"

#include "Compactacao.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace zeltra;
using data::EtapaReparo;

namespace {

const QString kSenha = QString::fromLatin1(testing_support::kPassword);

// Every row of every table, as text: what a conversion must keep.
QMap<QString, QStringList> conteudo(db::Connection &c)
{
    QMap<QString, QStringList> linhas;
    for (const QString &tabela : c.scalar(QStringLiteral("SELECT group_concat(name, '|') FROM pragma_table_list "
                                                         "WHERE schema = 'main' AND type = 'table' AND NOT wr "
                                                         "AND name <> 'sqlite_schema'"))
                                     .toString()
                                     .split(QLatin1Char('|')))
        linhas.insert(tabela, tableRows(c, tabela, QStringLiteral("rowid")));
    // The statements that made the file; where their pages lie is the copy's own.
    linhas.insert(QStringLiteral("sqlite_schema"),
                  tableRows(c, QStringLiteral("(SELECT type, name, tbl_name, sql FROM sqlite_schema)"), QStringLiteral("name")));
    return linhas;
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file as the program's earlier versions left one: the supplied database with two companies,
// clients, titles with installments and invoices, made in the old scheme by Debian's tool.
class ArquivoAntigo {
public:
    ArquivoAntigo()
    {
        const QString banco = testing_support::copySuppliedDatabase(dir_.path());
        {
            db::Connection c;
            testing_support::openDatabase(c, banco);
            c.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial, Fantasia) VALUES ('Loja A', 'A'), ('Loja B', 'B'), "
                                     "('Loja C', 'C')"));
            c.execute(QStringLiteral("DELETE FROM Empresa WHERE Fantasia = 'C'"));
            c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                     "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Observacoes, Municipio_ID) "
                                     "SELECT i, 'Cliente ' || i || ' ção', 'nota ' || i, 1 + i % 5000 FROM n"));
            c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                     "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, Observacao, DataEmissao) "
                                     "SELECT 1 + i % 2, i, i, i % 3, 'Observação ' || i, '2024-01-01' FROM n"));
            c.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                                     "SELECT Empresa_ID, Duplicata_ID, 1, '2024-02-01', Duplicata_ID * 12345 + 7 FROM Duplicatas"));
            c.execute(QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) "
                                     "SELECT Empresa_ID, Duplicata_ID, '2024-01-01', Duplicata_ID, 999999999 FROM Duplicatas"));
        }
        testing_support::toOldScheme(banco);
        antigo_ = bytes(banco);
        db::Connection c;
        c.setParameters({banco, kSenha, false});
        c.open();
        esperado_ = conteudo(c);
        retrato_ = data::retrataBanco(c);
        EXPECT_EQ(retrato_.linhas.value(QStringLiteral("Clientes")), 300);
        EXPECT_EQ(retrato_.linhas.value(QStringLiteral("Faturas")), 200);
        EXPECT_EQ(retrato_.somas.value(QStringLiteral("Faturas.Valor")).toLongLong(), 200 * 999999999LL);
    }

    // Its copy in the folder, as "Dados.mdb".
    QString copiaEm(const QString &pasta) const
    {
        const QString banco = QDir(pasta).filePath(QStringLiteral("Dados.mdb"));
        QFile f(banco);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(antigo_) == antigo_.size());
        return banco;
    }
    const QMap<QString, QStringList> &esperado() const { return esperado_; }
    const data::Retrato &retrato() const { return retrato_; }
    const QByteArray &antigo() const { return antigo_; }

private:
    QTemporaryDir dir_;
    QMap<QString, QStringList> esperado_;
    data::Retrato retrato_;
    QByteArray antigo_;
};

class ConversaoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { antigo = new ArquivoAntigo; }
    static void TearDownTestSuite() { delete antigo; }

    QString pasta() const { return dir.path(); }
    QString reserva() const { return dir.filePath(QLatin1String(data::kReservaAntiga)); }
    QStringList arquivos() const { return QDir(pasta()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); }

    // The file opens in the scheme with every row it had.
    void expectInteiro(const QString &arquivo, db::Esquema esquema)
    {
        db::Connection c;
        c.setParameters({arquivo, kSenha, false});
        c.open();
        EXPECT_EQ(c.esquema(), esquema);
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(conteudo(c), antigo->esperado());
        EXPECT_EQ(data::retrataBanco(c), antigo->retrato());
    }

    // Brought over: the database in the new scheme, the old file kept as it was, nothing else.
    void expectConvertido()
    {
        expectInteiro(banco, db::Esquema::SqlCipher4);
        EXPECT_EQ(bytes(reserva()), antigo->antigo());
        EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("Dados.mdb"), QLatin1String(data::kReservaAntiga)}));
    }

    static ArquivoAntigo *antigo;
    QTemporaryDir dir;
    QString banco = antigo->copiaEm(dir.path());
};

ArquivoAntigo *ConversaoTest::antigo = nullptr;

} // namespace

TEST_F(ConversaoTest, AFileOfTheEarlierVersionsOpensAsWhatItIs)
{
    expectInteiro(banco, db::Esquema::SqlCipher3);
    db::Connection semSenha;
    semSenha.setParameters({banco, QStringLiteral("outra"), false});
    EXPECT_THROW(semSenha.open(), db::DatabaseError);
}

TEST_F(ConversaoTest, ItComesOverWithEveryRowAndTheOldFileIsKept)
{
    QString erro;
    ASSERT_TRUE(data::ConverteBanco(pasta(), kSenha, &erro)) << erro.toStdString();
    expectConvertido();
    db::Connection c;
    testing_support::openDatabase(c, banco);
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 4096);
    // The counters go on from where they were: a deleted company's number is not given again.
    c.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('Loja D')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Empresa_ID FROM Empresa WHERE RazaoSocial = 'Loja D'")).toInt(), 4);
}

TEST_F(ConversaoTest, AFileInTheCurrentSchemeIsLeftAsItIs)
{
    ASSERT_TRUE(data::ConverteBanco(pasta(), kSenha));
    const QByteArray convertido = bytes(banco);
    ASSERT_TRUE(QFile::remove(reserva()));
    EXPECT_TRUE(data::ConverteBanco(pasta(), kSenha));
    EXPECT_EQ(bytes(banco), convertido);
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Dados.mdb")});
}

TEST_F(ConversaoTest, NothingChangesWhenItCannotBeDone)
{
    struct Caso {
        const char *what;
        std::function<void()> prepara;
        QString senha;
    };
    db::Connection outroPrograma;
    const Caso casos[] = {
        {"a wrong password", [] {}, QStringLiteral("outra")},
        {"another program has it open", [&] { testing_support::openDatabase(outroPrograma, banco); }, kSenha},
        {"the copy cannot be written", [&] { QDir(pasta()).mkpath(QStringLiteral("Dados.new/x")); }, kSenha},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.what);
        caso.prepara();
        QString erro;
        EXPECT_FALSE(data::ConverteBanco(pasta(), caso.senha, &erro));
        EXPECT_FALSE(erro.isEmpty());
        outroPrograma.close();
        QDir(dir.filePath(QStringLiteral("Dados.new"))).removeRecursively();
        EXPECT_EQ(bytes(banco), antigo->antigo());
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Dados.mdb")});
    }
}

// A copy that lost rows, or whose amounts changed, never takes the database's place.
TEST_F(ConversaoTest, ACopyThatDiffersFromTheOriginalIsRefused)
{
    const QString casos[] = {
        QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID = 7"),
        QStringLiteral("UPDATE ItensDuplicata SET Valor = Valor + 1 WHERE Duplicata_ID = 3"),
        QStringLiteral("UPDATE Faturas SET Valor = NULL WHERE Duplicata_ID = 3"),
    };
    for (const QString &mudanca : casos) {
        SCOPED_TRACE(mudanca.toStdString());
        EXPECT_FALSE(data::ConverteBanco(pasta(), kSenha, nullptr, [&](EtapaReparo etapa) {
            if (etapa != EtapaReparo::Verificacao)
                return;
            db::Connection copia;
            copia.setParameters({dir.filePath(QStringLiteral("Dados.new")), kSenha, false});
            copia.open();
            copia.setForeignKeysEnforced(false);
            copia.execute(mudanca);
        }));
        EXPECT_EQ(bytes(banco), antigo->antigo());
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("Dados.mdb")});
    }
}

// The earlier program stopped in the middle of a save leaves its journal beside the file: the
// save is undone as the earlier program would have undone it, and the file comes over as it
// stood before that save.
TEST_F(ConversaoTest, ASaveInterruptedByTheEarlierVersionIsUndoneFirst)
{
    QProcess sqlcipher;
    sqlcipher.start(QStringLiteral(ZELTRA_SQLCIPHER), {banco});
    ASSERT_TRUE(sqlcipher.waitForStarted());
    // A cache of two pages: the change reaches the file itself before it is committed.
    sqlcipher.write(QStringLiteral("PRAGMA key = '%1'; PRAGMA cache_size = 2; BEGIN; "
                                   "UPDATE Clientes SET RazaoSocial = 'mudado', Observacoes = randomblob(3000);\n")
                        .arg(kSenha)
                        .toUtf8());
    ASSERT_TRUE(sqlcipher.waitForBytesWritten());
    QElapsedTimer espera;
    espera.start();
    while (bytes(banco) == antigo->antigo() || !QFile::exists(banco + QStringLiteral("-journal"))) {
        ASSERT_LT(espera.elapsed(), 30000) << "the save never reached the file";
        QThread::msleep(20);
    }
    sqlcipher.kill();
    ASSERT_TRUE(sqlcipher.waitForFinished());
    ASSERT_NE(bytes(banco), antigo->antigo());
    ASSERT_TRUE(QFile::exists(banco + QStringLiteral("-journal")));

    ASSERT_TRUE(data::ConverteBanco(pasta(), kSenha));
    expectInteiro(banco, db::Esquema::SqlCipher4);
    EXPECT_FALSE(QFile::exists(banco + QStringLiteral("-journal")));
    expectInteiro(reserva(), db::Esquema::SqlCipher3);
}

// Compacting a file of the earlier versions brings it over too.
TEST_F(ConversaoTest, CompactingAnOldFileBringsItOver)
{
    ASSERT_TRUE(data::ReparaBanco(pasta(), kSenha));
    expectConvertido();
}

namespace {

std::string nomeDaEtapa(const ::testing::TestParamInfo<EtapaReparo> &etapa)
{
    static const char *const nomes[] = {"Trava",       "Sobras",      "Origem",    "Copia",       "Anexo",
                                        "Retrato",     "Tabelas",     "Linhas",    "Indices",     "Sequencias",
                                        "Gravacao",    "Verificacao", "Integridade", "Conferida", "Reserva",
                                        "Reservando",  "Reservada",   "Substituicao", "Substituida", "Fim"};
    return nomes[static_cast<int>(etapa.param)];
}

} // namespace

// Killed at any step, the conversion leaves one working database, old or new, and the next
// start brings it over.
class ConversaoInterrompida : public ConversaoTest, public ::testing::WithParamInterface<EtapaReparo> {};

TEST_P(ConversaoInterrompida, LeavesOneWorkingDatabaseAndTheNextStartFinishes)
{
    QProcess processo;
    processo.start(QStringLiteral(ZELTRA_MATA_CONVERSAO), {pasta(), QString::number(static_cast<int>(GetParam()))});
    ASSERT_TRUE(processo.waitForFinished(60000));
    ASSERT_EQ(processo.exitStatus(), QProcess::CrashExit) << processo.readAllStandardError().toStdString();

    const bool novo = bytes(banco) != antigo->antigo();
    expectInteiro(banco, novo ? db::Esquema::SqlCipher4 : db::Esquema::SqlCipher3);

    QString erro;
    ASSERT_TRUE(data::ConverteBanco(pasta(), kSenha, &erro)) << erro.toStdString();
    expectConvertido();
}

INSTANTIATE_TEST_SUITE_P(
    CadaEtapa, ConversaoInterrompida,
    ::testing::Values(EtapaReparo::Trava, EtapaReparo::Sobras, EtapaReparo::Origem, EtapaReparo::Copia, EtapaReparo::Anexo,
                      EtapaReparo::Retrato, EtapaReparo::Tabelas, EtapaReparo::Linhas, EtapaReparo::Indices,
                      EtapaReparo::Sequencias, EtapaReparo::Gravacao, EtapaReparo::Verificacao, EtapaReparo::Integridade,
                      EtapaReparo::Conferida, EtapaReparo::Reserva, EtapaReparo::Reservando, EtapaReparo::Reservada, EtapaReparo::Substituicao,
                      EtapaReparo::Substituida, EtapaReparo::Fim),
    nomeDaEtapa);
