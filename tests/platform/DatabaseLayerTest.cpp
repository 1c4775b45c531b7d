/*
 * Tests the database layer against a fresh password-protected SQLite file in each test: opening
 * and passwords, Query navigation, typed field reading, editing with validation and events,
 * on-demand fetching, refresh, lookup and calculated fields, transactions, master-detail links,
 * the busy indicator and Portuguese collation. DatabaseLayerTest seeds cities with an
 * autoincrement key, people with a named primary key, a length check and a foreign key to cities,
 * and notes without a key. MasterDetailTest adds titles and installments keyed by company and
 * title. Money columns hold whole units of one ten-thousandth of a real, so 1000000 reads as
 * 100,00.
 */
#include "Fixtures.h"

#include "db/Collation.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::db;

namespace {

// A small database of people, cities and notes (notes have no key).
class DatabaseLayerTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder and file. createFile makes the file under password
    // senha, the connection opens it, and the statements run in order, with the cities first so
    // that the people's city references exist.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("teste.db"));
        Connection::createFile(path, QStringLiteral("senha"));
        conn.setParameters({path, QStringLiteral("senha")});
        conn.open();
        for (const char *sql : {
                 "CREATE TABLE Cidades (Cidade_ID INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT(30))",
                 "CREATE TABLE Pessoas (Pessoa_ID INT NOT NULL, Nome TEXT(10) CHECK (length(Nome) <= 10), "
                 "Saldo CURRENCY, Nascimento DATE, Ativo LOGICAL, Nivel BYTE, Cidade_ID INT, Foto OLEOBJECT, "
                 "CONSTRAINT PrimaryKey PRIMARY KEY (Pessoa_ID), "
                 "CONSTRAINT FK FOREIGN KEY (Cidade_ID) REFERENCES Cidades (Cidade_ID) ON UPDATE CASCADE)",
                 "CREATE TABLE Notas (Pessoa_ID INT, Valor CURRENCY)",
                 "INSERT INTO Cidades (Nome) VALUES ('Água Boa'), ('Santos'), ('São Paulo')",
                 "INSERT INTO Pessoas (Pessoa_ID, Nome, Saldo, Cidade_ID) VALUES (1, 'Ana', 1000000, 1), (2, 'Bia', 25000, 2), "
                 "(3, 'Caio', NULL, NULL), (7, 'Davi', 5, 3)",
                 "INSERT INTO Notas VALUES (1, 100), (1, 100), (2, 300)",
             })
            conn.execute(QString::fromUtf8(sql));
    }

    // Reads a single-value query, such as a count, as an int.
    int count(const QString &sql) { return static_cast<int>(conn.scalar(sql).toLongLong()); }

    // dir is declared before conn, so conn is destroyed before the folder and its file are
    // removed.
    QTemporaryDir dir;
    QString path;
    Connection conn;
};

} // namespace

TEST_F(DatabaseLayerTest, OpeningRefusesMissingFilesAndWrongPasswords)
{
    // A missing file is an error, not a new empty database: open throws and nothing is created.
    Connection other;
    other.setParameters({dir.filePath(QStringLiteral("nao-existe.db")), QStringLiteral("senha")});
    EXPECT_THROW(other.open(), DatabaseError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao-existe.db"))));

    // With a wrong password, the error text names the mismatch and the connection stays closed.
    conn.close();
    other.setParameters({path, QStringLiteral("errada")});
    try {
        other.open();
        FAIL() << "opened with a wrong password";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("senha não confere"))) << e.message().toStdString();
    }
    EXPECT_FALSE(other.isOpen());
}

TEST_F(DatabaseLayerTest, TheFileIsEncrypted)
{
    // The raw bytes, read after closing, must show neither the plain SQLite header nor the city
    // name Santos.
    conn.close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Santos"));
}

TEST_F(DatabaseLayerTest, AQueryOpensAClosedConnectionAndClosesWithIt)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Pessoa_ID"));
    // The connection is closed before open, so the query itself must open it; closing the
    // connection again closes the query and emits afterClose exactly once.
    conn.close();
    q.open();
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("Ana"));
    QSignalSpy closed(&q, &Query::afterClose);
    conn.close();
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(closed.count(), 1);
    Command c(&conn);
    c.setText(QStringLiteral("DELETE FROM Notas"));
    c.execute();   // opens it again
    EXPECT_TRUE(conn.isOpen());
    // Three notes were seeded, so the delete reports three rows.
    EXPECT_EQ(c.rowsAffected(), 3);
}

TEST_F(DatabaseLayerTest, ParametersAreNamedWithoutRegardToCase)
{
    Query q(&conn);
    // setSql takes the statement as a list of clauses. Parameter names match whatever their case
    // and with or without the colon. The text full of quotes is bound as a plain value: no Nome
    // equals it, so only the Pessoa_ID condition filters, which leaves Bia.
    q.setSql({QStringLiteral("SELECT Nome FROM Pessoas"), QStringLiteral("WHERE Pessoa_ID = :Pessoa AND Nome <> :nome")});
    q.setParam(QStringLiteral("PESSOA"), 2);
    q.setParam(QStringLiteral(":Nome"), QStringLiteral("x' OR '1'='1"));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("nome")).asString(), QStringLiteral("Bia"));

    // A parameter named in the SQL but never set makes open throw.
    Query missing(&conn);
    missing.setSql(QStringLiteral("SELECT * FROM Pessoas WHERE Pessoa_ID = :Falta"));
    EXPECT_THROW(missing.open(), DatabaseError);
}

TEST_F(DatabaseLayerTest, OpeningANameThatDoesNotExistFails)
{
    Query q(&conn);
    // The same query object is reused, and after each failed open it must be closed.
    for (const char *sql : {"SELECT Inexistente FROM Pessoas", "SELECT * FROM Inexistente"}) {
        q.setSql(QString::fromLatin1(sql));
        EXPECT_THROW(q.open(), DatabaseError) << sql;
        EXPECT_FALSE(q.isOpen());
    }
}

TEST_F(DatabaseLayerTest, BeginningAndEndFlagsFollowTheClassicRules)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Pessoa_ID"));
    q.open();
    // Each step moves, then checks the row, bof and eof. The four people occupy rows 0 to 3. bof
    // is set after open, after first and after a prior that could not move. eof is set after last
    // and after a next that could not move, and in those cases the row stays put.
    struct Step { std::function<void()> move; int row; bool bof; bool eof; const char *what; };
    const Step steps[] = {
        {[] {}, 0, true, false, "after opening"},
        {[&] { q.next(); }, 1, false, false, "next"},
        {[&] { q.next(); q.next(); }, 3, false, false, "next onto the last row"},
        {[&] { q.next(); }, 3, false, true, "next that could not move"},
        {[&] { q.prior(); }, 2, false, false, "prior"},
        {[&] { q.first(); }, 0, true, false, "first"},
        {[&] { q.next(); q.prior(); }, 0, false, false, "prior onto the first row"},
        {[&] { q.prior(); }, 0, true, false, "prior that could not move"},
        {[&] { q.last(); }, 3, false, true, "last"},
    };
    for (const Step &s : steps) {
        s.move();
        EXPECT_EQ(q.currentRow(), s.row) << s.what;
        EXPECT_EQ(q.bof(), s.bof) << s.what;
        EXPECT_EQ(q.eof(), s.eof) << s.what;
    }

    // With one record, a move forward that cannot move still leaves the beginning.
    Query one(&conn);
    one.setSql(QStringLiteral("SELECT * FROM Pessoas WHERE Pessoa_ID = 1"));
    one.open();
    EXPECT_TRUE(one.bof());
    EXPECT_FALSE(one.eof());
    one.next();
    EXPECT_FALSE(one.bof());
    EXPECT_TRUE(one.eof());
    // prior cannot move from the only row, so it sets bof and clears eof.
    one.prior();
    EXPECT_TRUE(one.bof());
    EXPECT_FALSE(one.eof());

    Query empty(&conn);
    // WHERE 0 gives no rows: both flags are set, the current row is -1, and next keeps eof.
    empty.setSql(QStringLiteral("SELECT * FROM Pessoas WHERE 0"));
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.currentRow(), -1);
    empty.next();
    EXPECT_TRUE(empty.eof());
}

TEST_F(DatabaseLayerTest, EveryMoveAnnouncesAScrollEvenWhenItCannotMove)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas"));
    QSignalSpy scrolled(&q, &Query::afterScroll);
    q.open();
    q.last();
    q.next();
    // There are three scrolls: open, last, and the next that cannot move past the last row.
    EXPECT_EQ(scrolled.count(), 3);
}

TEST_F(DatabaseLayerTest, ReadsEachTypeByItsMeaning)
{
    // Gives person 1 a date, a logical and a byte so that each kind can be read back.
    conn.execute(QStringLiteral("UPDATE Pessoas SET Nascimento = '1990-05-17', Ativo = 1, Nivel = 200 WHERE Pessoa_ID = 1"));
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT P.*, (SELECT SUM(Saldo) FROM Pessoas) AS Total FROM Pessoas P WHERE Pessoa_ID = 1"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("Saldo")).kind(), FieldKind::Currency);
    // Ana's Saldo of 1000000 units reads as 100 reais and displays with a decimal comma.
    EXPECT_EQ(q.field(QStringLiteral("Saldo")).asMoney(), Money::fromReais(100));
    EXPECT_EQ(q.field(QStringLiteral("Saldo")).displayText(), QStringLiteral("100,00"));
    // SUM skips Caio's NULL: 1000000 + 25000 + 5 = 1025005 units.
    EXPECT_EQ(q.field(QStringLiteral("Total")).asMoney(), Money::fromUnits(1025005));   // a sum of money stays exact
    EXPECT_EQ(q.field(QStringLiteral("Nascimento")).kind(), FieldKind::Date);
    EXPECT_EQ(q.field(QStringLiteral("Nascimento")).asDate(), QDate(1990, 5, 17));
    // Dates are stored as ISO text and shown day first.
    EXPECT_EQ(q.field(QStringLiteral("Nascimento")).displayText(), QStringLiteral("17/05/1990"));
    EXPECT_TRUE(q.field(QStringLiteral("Ativo")).asBoolean());
    EXPECT_EQ(q.field(QStringLiteral("Nivel")).kind(), FieldKind::Byte);
    EXPECT_EQ(q.field(QStringLiteral("Nivel")).asInteger(), 200);
    // size comes from the declared TEXT(10), and a NULL blob reads as an empty QByteArray.
    EXPECT_EQ(q.field(QStringLiteral("Nome")).size(), 10);
    EXPECT_TRUE(q.field(QStringLiteral("Foto")).isNull());
    EXPECT_EQ(q.field(QStringLiteral("Foto")).asBytes(), QByteArray());
}

TEST_F(DatabaseLayerTest, AnEditableQueryWritesAtOnce)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Pessoa_ID"));
    q.setUpdateTable(QStringLiteral("Pessoas"));
    q.open();
    // append enters Insert. Text values are parsed in Brazilian form, so 1.234,56 becomes 12345600
    // units and 31/01/2001 is stored as 2001-01-31; true is stored as 1.
    q.append();
    EXPECT_EQ(q.state(), Query::State::Insert);
    q.field(QStringLiteral("Pessoa_ID")).setValue(8);
    q.field(QStringLiteral("Nome")).setValue(QStringLiteral("Edu"));
    q.field(QStringLiteral("Saldo")).setValue(QStringLiteral("1.234,56"));
    q.field(QStringLiteral("Nascimento")).setValue(QStringLiteral("31/01/2001"));
    q.field(QStringLiteral("Ativo")).setValue(true);
    q.post();
    EXPECT_EQ(q.state(), Query::State::Browse);
    // The posted row becomes the current one, at row 4, after the four loaded rows.
    EXPECT_EQ(q.currentRow(), 4);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Saldo FROM Pessoas WHERE Pessoa_ID = 8")).toLongLong(), 12345600);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Nascimento FROM Pessoas WHERE Pessoa_ID = 8")).toString(),
              QStringLiteral("2001-01-31"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Ativo FROM Pessoas WHERE Pessoa_ID = 8")).toLongLong(), 1);

    // Changing the key: the row is found by the key it had.
    q.moveTo(0);
    q.edit();
    q.field(QStringLiteral("Pessoa_ID")).setValue(10);
    EXPECT_EQ(q.field(QStringLiteral("Pessoa_ID")).oldValue().asInteger(), 1);
    q.post();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Pessoas WHERE Pessoa_ID = 10 AND Nome = 'Ana'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Pessoas WHERE Pessoa_ID = 1")), 0);

    // Row 1 is still Bia although Ana's key is now 10, so the loaded rows keep their places after
    // a post. Removing Bia makes the following row, Caio, current.
    q.moveTo(1);
    q.remove();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Pessoas WHERE Pessoa_ID = 2")), 0);
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("Caio"));
}

TEST_F(DatabaseLayerTest, AnEmptyTextStoresAnEmptyValue)
{
    // A null QString and a blank money text both store SQL NULL, not an empty string or zero.
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas WHERE Pessoa_ID = 1"));
    q.setUpdateTable(QStringLiteral("Pessoas"));
    q.open();
    q.edit();
    q.field(QStringLiteral("Nome")).setValue(QString());
    q.field(QStringLiteral("Saldo")).setValue(QStringLiteral("  "));
    q.post();
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT Nome FROM Pessoas WHERE Pessoa_ID = 1")).isNull());
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT Saldo FROM Pessoas WHERE Pessoa_ID = 1")).isNull());
}

TEST_F(DatabaseLayerTest, ValuesAreCheckedAgainstTheirColumnsBeforeWriting)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas"));
    q.setUpdateTable(QStringLiteral("Pessoas"));
    q.open();
    q.edit();
    // setValue itself must refuse each bad value, before any post. Eleven letters exceed TEXT(10).
    // 256 and -1 leave the byte range. 1 << 40 is 1099511627776, which exceeds an INT. 12,345678
    // is not a whole number of units. 31 February does not exist.
    struct Case { const char *field; QVariant value; const char *message; };
    const Case bad[] = {
        {"Nome", QStringLiteral("Onze letras"), "no máximo 10 caracteres"},
        {"Nivel", 256, "fora do intervalo"},
        {"Nivel", -1, "fora do intervalo"},
        {"Pessoa_ID", QStringLiteral("abc"), "não é um valor inteiro válido"},
        {"Pessoa_ID", QVariant(qint64(1) << 40), "fora do intervalo"},
        {"Saldo", QStringLiteral("12,345678"), "não é um valor monetário válido"},
        {"Nascimento", QStringLiteral("31/02/2020"), "não é uma data válida"},
    };
    for (const Case &c : bad) {
        try {
            q.field(QString::fromLatin1(c.field)).setValue(c.value);
            ADD_FAILURE() << c.field << " accepted " << c.value.toString().toStdString();
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
    q.cancel();
    EXPECT_THROW(q.field(QStringLiteral("Nome")).setValue(QStringLiteral("x")), DatabaseError);   // not editing

    // A failed post keeps the Insert state and the typed values, so the same new row can be
    // corrected and posted again; key 2 belongs to Bia.
    q.append();
    q.field(QStringLiteral("Nome")).setValue(QStringLiteral("Sem chave"));
    EXPECT_THROW(q.post(), DatabaseError);   // the key is required
    EXPECT_EQ(q.state(), Query::State::Insert);
    q.field(QStringLiteral("Pessoa_ID")).setValue(2);
    try {
        q.post();
        FAIL() << "a duplicate key was stored";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Já existe um registro com esta chave"))) << e.message().toStdString();
    }
    EXPECT_EQ(q.state(), Query::State::Insert);
    q.field(QStringLiteral("Pessoa_ID")).setValue(9);
    // City 99 does not exist, so the foreign key refuses the row. After all the refusals the table
    // still holds only the four seeded people.
    q.field(QStringLiteral("Cidade_ID")).setValue(99);
    EXPECT_THROW(q.post(), DatabaseError);   // no such city
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Pessoas")), 4);
}

TEST_F(DatabaseLayerTest, ARowOfATableWithoutKeyIsTheRowItself)
{
    // Two identical notes: changing one must leave the other as it was.
    Query q(&conn);
    // DISTINCT over the two identical notes of person 1 still gives two records, so each row is
    // told apart by more than its columns.
    q.setSql({QStringLiteral("SELECT DISTINCT * FROM Notas"), QStringLiteral("WHERE Pessoa_ID = :p")});
    q.setParam(QStringLiteral("p"), 1);
    q.setUpdateTable(QStringLiteral("Notas"));
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldCount(), 2);   // the identity is not a field
    q.edit();
    // Money::fromCents(5) is 500 units: one of the notes of 100 becomes 500 and its twin stays
    // 100.
    q.field(QStringLiteral("Valor")).setValue(Money::fromCents(5));
    q.post();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Notas WHERE Valor = 100")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Notas WHERE Valor = 500")), 1);
    // next moves to the unchanged twin; removing it leaves the edited note and person 2's note,
    // two rows in all.
    q.next();
    q.remove();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Notas")), 2);
    // The appended note has only Pessoa_ID, so its Valor is NULL. Editing it right after the post
    // writes 7,00 as 70000 units to that row alone.
    q.append();
    q.field(QStringLiteral("Pessoa_ID")).setValue(1);
    q.post();
    q.edit();
    q.field(QStringLiteral("Valor")).setValue(QStringLiteral("7,00"));
    q.post();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Notas WHERE Valor = 70000")), 1);
}

TEST_F(DatabaseLayerTest, EventsComeInTheirOrderAndBeforePostCanStopSilently)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Cidades"));
    q.setUpdateTable(QStringLiteral("Cidades"));
    QStringList events;
    // newRecord handlers run after append and may fill defaults, here Nome.
    QObject::connect(&q, &Query::newRecord, [&] {
        events << QStringLiteral("new");
        q.field(QStringLiteral("Nome")).setValue(QStringLiteral("Padrão"));
    });
    QObject::connect(&q, &Query::stateChanged, [&] { events << QStringLiteral("state"); });
    QObject::connect(&q, &Query::afterPost, [&] { events << QStringLiteral("post"); });
    QObject::connect(&q, &Query::afterCancel, [&] { events << QStringLiteral("cancel"); });
    QObject::connect(&q, &Query::afterDelete, [&] { events << QStringLiteral("delete"); });
    bool refuse = true;
    // Throwing Abort from the before-post callback stops post: the exception reaches the caller,
    // the state stays Insert and nothing is written.
    q.onBeforePost([&] {
        events << QStringLiteral("before");
        if (refuse)
            throw Abort();
    });
    q.open();
    // Events from open itself are dropped, so the lists hold only those of the edits.
    events.clear();

    q.append();
    EXPECT_THROW(q.post(), Abort);
    EXPECT_EQ(q.state(), Query::State::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Cidades")), 3);
    q.cancel();
    // append changes the state and then announces the new record. post calls the before-post
    // callback first. cancel changes the state and then announces it.
    EXPECT_EQ(events, (QStringList{"state", "new", "before", "state", "cancel"}));

    events.clear();
    refuse = false;
    q.append();
    q.post();
    EXPECT_EQ(events, (QStringList{"state", "new", "before", "state", "post"}));
    // AUTOINCREMENT gives 4 after the three seeded cities. The new row holds that key and the
    // default name, and the key field is read-only.
    EXPECT_EQ(q.field(QStringLiteral("Cidade_ID")).asInteger(), 4);   // numbered by the database
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("Padrão"));
    EXPECT_TRUE(q.field(QStringLiteral("Cidade_ID")).isReadOnly());

    events.clear();
    q.remove();
    // remove while browsing emits only afterDelete, with no state change.
    EXPECT_EQ(events, (QStringList{"delete"}));
}

TEST_F(DatabaseLayerTest, CancelRestoresTheStoredValues)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Pessoa_ID"));
    q.setUpdateTable(QStringLiteral("Pessoas"));
    q.open();
    q.edit();
    q.field(QStringLiteral("Nome")).setValue(QStringLiteral("Outra"));
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("Outra"));
    // cancel puts back the stored name Ana and writes nothing.
    q.cancel();
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("Ana"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Pessoas WHERE Nome = 'Outra'")), 0);
}

TEST_F(DatabaseLayerTest, RowsAreReadOnDemandAndSettledBeforeWrites)
{
    // Adds 1000 people with keys 100 to 1099, for 1004 in all.
    conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
                                "INSERT INTO Pessoas (Pessoa_ID, Nome) SELECT i, 'P' || i FROM n"));
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Pessoa_ID"));
    q.open();
    // Only a few rows are read on open.
    EXPECT_LT(q.fetchedCount(), 10);
    EXPECT_FALSE(q.allFetched());
    // A write elsewhere on the connection reads the rest first, so the rows stay a snapshot.
    conn.execute(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome) VALUES (5000, 'Nova')"));
    EXPECT_TRUE(q.allFetched());
    // There are 1004 rows: Nova, key 5000, is not among them, and the last row is key 1099.
    EXPECT_EQ(q.recordCount(), 1004);
    q.last();
    EXPECT_EQ(q.field(QStringLiteral("Pessoa_ID")).asInteger(), 1099);
}

TEST_F(DatabaseLayerTest, RefreshKeepsTheCurrentRecord)
{
    Query q(&conn);
    // Ordered by name descending, the rows are Davi, Caio, Bia, Ana, so Bia is row 2. After Zeca
    // is added and the query refreshed, the current record is still Bia, now at row 3.
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Nome DESC"));
    q.setUpdateTable(QStringLiteral("Pessoas"));
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("Pessoa_ID"), 2));
    conn.execute(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome) VALUES (50, 'Zeca')"));
    q.refresh();
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("Bia"));
    EXPECT_EQ(q.currentRow(), 3);
    // A failed locate leaves the current row where it was.
    EXPECT_FALSE(q.locate(QStringLiteral("Pessoa_ID"), QStringLiteral("nada")));
    EXPECT_EQ(q.currentRow(), 3);
}

TEST_F(DatabaseLayerTest, LookupAndCalculatedFields)
{
    Query cidades(&conn);
    cidades.setSql(QStringLiteral("SELECT * FROM Cidades"));
    cidades.open();
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas ORDER BY Pessoa_ID"));
    q.setUpdateTable(QStringLiteral("Pessoas"));
    // lkCidade takes Nome from the cidades row whose Cidade_ID equals this row's Cidade_ID, with
    // size 30. ccRotulo is built from each record's key and name.
    q.addLookupField(QStringLiteral("lkCidade"), QStringLiteral("Cidade_ID"), &cidades, QStringLiteral("Cidade_ID"),
                     QStringLiteral("Nome"), 30);
    q.addCalculatedField(QStringLiteral("ccRotulo"), FieldKind::Text, [](const Record &r) {
        return QVariant(r.value(QStringLiteral("Pessoa_ID")).asString() + QStringLiteral(" - ")
                        + r.value(QStringLiteral("Nome")).asString());
    });
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("lkCidade")).asString(), QStringLiteral("Água Boa"));
    EXPECT_EQ(q.field(QStringLiteral("ccRotulo")).asString(), QStringLiteral("1 - Ana"));
    EXPECT_TRUE(q.field(QStringLiteral("lkCidade")).isReadOnly());
    q.moveTo(2);
    // Row 2 is Caio, who has no city, so the lookup is null.
    EXPECT_TRUE(q.field(QStringLiteral("lkCidade")).isNull());
    // The pending row shows what is being typed.
    q.edit();
    q.field(QStringLiteral("Cidade_ID")).setValue(3);
    EXPECT_EQ(q.field(QStringLiteral("lkCidade")).asString(), QStringLiteral("São Paulo"));
    q.cancel();
    // The lookup follows its source when the source is read again.
    conn.execute(QStringLiteral("UPDATE Cidades SET Nome = 'Santos (SP)' WHERE Cidade_ID = 2"));
    q.moveTo(1);
    EXPECT_EQ(q.field(QStringLiteral("lkCidade")).asString(), QStringLiteral("Santos"));
    cidades.refresh();
    EXPECT_EQ(q.field(QStringLiteral("lkCidade")).asString(), QStringLiteral("Santos (SP)"));
    cidades.close();
    EXPECT_TRUE(q.field(QStringLiteral("lkCidade")).isNull());
}

TEST_F(DatabaseLayerTest, TransactionsRollBack)
{
    // The rollback undoes both the delete and the CREATE TABLE.
    conn.startTransaction();
    EXPECT_TRUE(conn.inTransaction());
    conn.execute(QStringLiteral("DELETE FROM Pessoas"));
    conn.execute(QStringLiteral("CREATE TABLE Nova (X INT)"));
    conn.rollback();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Pessoas")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Nova'")), 0);
}

TEST_F(DatabaseLayerTest, AScopedTransactionKeepsOnlyWhatWasCommitted)
{
    // nomes reads the city names in key order; insere adds a city through a bound parameter.
    const auto nomes = [this] {
        Query q(&conn);
        q.setSql(QStringLiteral("SELECT Nome FROM Cidades ORDER BY Cidade_ID"));
        q.open();
        QStringList n;
        for (; !q.eof(); q.next())
            n << q.field(0).asString();
        return n;
    };
    const auto insere = [this](const char *nome) {
        conn.execute(QStringLiteral("INSERT INTO Cidades (Nome) VALUES (:n)"), {{QStringLiteral("n"), QString::fromUtf8(nome)}});
    };
    const QStringList antes = nomes();

    {
        Transaction t(conn);
        insere("Guardada");
        t.commit();
    }
    EXPECT_EQ(nomes(), antes + QStringList{"Guardada"});

    try {   // an error leaves the block: nothing of it stays
        Transaction t(conn);
        insere("Perdida");
        // Person 1 already exists, so this insert throws before commit. Leaving the block without
        // a commit undoes Perdida and ends the transaction.
        conn.execute(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome) VALUES (1, 'Repetida')"));
        t.commit();
        FAIL() << "the repeated key was accepted";
    } catch (const DatabaseError &) {
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(nomes(), antes + QStringList{"Guardada"});

    {   // an inner block rolled back undoes only its own work
        Transaction externa(conn);
        insere("Externa");
        {
            Transaction interna(conn);
            insere("Interna");
        }
        // The inner block that was not committed undid Interna, but the outer transaction is still
        // open.
        EXPECT_TRUE(conn.inTransaction());
        {
            Transaction interna(conn);
            insere("Interna guardada");
            interna.commit();
        }
        externa.commit();
    }
    EXPECT_EQ(nomes(), (antes + QStringList{"Guardada", "Externa", "Interna guardada"}));

    {   // an inner block committed goes with the outer one
        Transaction externa(conn);
        Transaction interna(conn);
        insere("Nunca");
        interna.commit();
    }
    EXPECT_EQ(nomes(), (antes + QStringList{"Guardada", "Externa", "Interna guardada"}));

    {   // the connection closed inside the block (a backup) is not opened again by it
        Transaction t(conn);
        insere("Fechada");
        // Fechada was never committed and is lost. nomes then opens the connection again through
        // its query.
        conn.close();
    }
    EXPECT_FALSE(conn.isOpen());
    EXPECT_EQ(nomes(), (antes + QStringList{"Guardada", "Externa", "Interna guardada"}));
}

namespace {

// Titles of companies with their installments, keyed the way the program keys them.
class MasterDetailTest : public DatabaseLayerTest {
protected:
    // Titles are keyed by company and number, and installments by both plus their own number; key
    // changes and deletes cascade. Title 1/10 has two installments, 1/11 has none, and 2/10 has
    // three under the same title number. The detail's parameters carry the master's field names,
    // and setMaster links them to titulos through those two fields.
    void SetUp() override
    {
        DatabaseLayerTest::SetUp();
        for (const char *sql : {
                 "CREATE TABLE Titulos (Empresa_ID INT NOT NULL, Duplicata_ID INT NOT NULL, Obs TEXT(20), "
                 "PRIMARY KEY (Empresa_ID, Duplicata_ID))",
                 "CREATE TABLE Parcelas (Empresa_ID INT NOT NULL, Duplicata_ID INT NOT NULL, Parcela INT NOT NULL, "
                 "Valor CURRENCY, PRIMARY KEY (Empresa_ID, Duplicata_ID, Parcela), "
                 "FOREIGN KEY (Empresa_ID, Duplicata_ID) REFERENCES Titulos (Empresa_ID, Duplicata_ID) "
                 "ON UPDATE CASCADE ON DELETE CASCADE)",
                 "INSERT INTO Titulos VALUES (1, 10, 'um'), (1, 11, 'sem parcelas'), (2, 10, 'outra empresa')",
                 "INSERT INTO Parcelas VALUES (1, 10, 1, 1000000), (1, 10, 2, 1000000), (2, 10, 1, 50000), "
                 "(2, 10, 2, 50000), (2, 10, 3, 50000)",
             })
            conn.execute(QString::fromUtf8(sql));
        titulos.setSql({QStringLiteral("SELECT * FROM Titulos"), QStringLiteral("ORDER BY Empresa_ID, Duplicata_ID")});
        titulos.setUpdateTable(QStringLiteral("Titulos"));
        parcelas.setSql({QStringLiteral("SELECT * FROM Parcelas"),
                         QStringLiteral("WHERE Empresa_ID = :Empresa_ID AND Duplicata_ID = :Duplicata_ID"),
                         QStringLiteral("ORDER BY Parcela")});
        parcelas.setUpdateTable(QStringLiteral("Parcelas"));
        parcelas.setMaster(&titulos, {QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID")});
    }

    // The installments shown, as "company/title/number".
    QStringList mostradas()
    {
        if (!parcelas.isOpen())
            return {QStringLiteral("fechada")};
        QStringList p;
        // Values 0, 1 and 2 of each record are the company, title and installment columns of
        // Parcelas.
        for (int r = 0; r < parcelas.recordCount(); ++r)
            p << QStringLiteral("%1/%2/%3").arg(parcelas.record(r).value(0).asInteger())
                     .arg(parcelas.record(r).value(1).asInteger()).arg(parcelas.record(r).value(2).asInteger());
        return p;
    }

    // Declared after the base class's conn, both queries are destroyed before it.
    Query titulos{&conn};
    Query parcelas{&conn};
};

} // namespace

TEST_F(MasterDetailTest, TheDetailFollowsTheMastersRow)
{
    // The detail stays closed until its master opens.
    EXPECT_EQ(mostradas(), QStringList{"fechada"});   // it opens with the master
    titulos.open();
    EXPECT_EQ(mostradas(), (QStringList{"1/10/1", "1/10/2"}));
    // 1/11 has no installments, and 2/10 shows the other company's three, so both parts of the key
    // are used.
    titulos.next();
    EXPECT_EQ(mostradas(), QStringList{});
    titulos.next();   // the same number in another company
    EXPECT_EQ(mostradas(), (QStringList{"2/10/1", "2/10/2", "2/10/3"}));
    titulos.first();
    EXPECT_EQ(mostradas(), (QStringList{"1/10/1", "1/10/2"}));
    ASSERT_TRUE(titulos.locate(QStringLiteral("Obs"), QStringLiteral("outra empresa")));
    EXPECT_EQ(mostradas(), (QStringList{"2/10/1", "2/10/2", "2/10/3"}));

    // A new title shows none until it is stored; cancelling brings back the row's own.
    titulos.append();
    EXPECT_EQ(mostradas(), QStringList{});
    titulos.cancel();
    EXPECT_EQ(mostradas(), (QStringList{"2/10/1", "2/10/2", "2/10/3"}));
    titulos.append();
    titulos.field(QStringLiteral("Empresa_ID")).setValue(3);
    titulos.field(QStringLiteral("Duplicata_ID")).setValue(1);
    titulos.post();
    // After the post, the detail's parameters take the new title's key, 3/1, which has no
    // installments.
    EXPECT_EQ(parcelas.param(QStringLiteral("Empresa_ID")).toLongLong(), 3);
    EXPECT_EQ(mostradas(), QStringList{});

    // A change of the title's key reaches its installments through the database and the detail follows.
    titulos.first();
    titulos.edit();
    titulos.field(QStringLiteral("Duplicata_ID")).setValue(20);
    titulos.post();
    EXPECT_EQ(mostradas(), (QStringList{"1/20/1", "1/20/2"}));

    // Deleting the title takes its installments; the detail moves with the master.
    titulos.remove();
    // The cascade removed both 1/20 installments, and the master's current row becomes 1/11.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Parcelas WHERE Duplicata_ID = 20")), 0);
    EXPECT_EQ(titulos.field(QStringLiteral("Obs")).asString(), QStringLiteral("sem parcelas"));
    EXPECT_EQ(mostradas(), QStringList{});

    // Reopening starts on 1/11, which has none. Without the master link, moving to the last title
    // leaves the detail as it was.
    titulos.close();
    EXPECT_EQ(mostradas(), QStringList{"fechada"});
    titulos.open();
    EXPECT_EQ(mostradas(), QStringList{});
    parcelas.setMaster(nullptr, {});   // the link ends: the master moves alone
    titulos.last();
    EXPECT_EQ(mostradas(), QStringList{});
}

TEST_F(MasterDetailTest, AMoveOfTheMasterSettlesThePendingDetailFirst)
{
    titulos.open();
    // afterOpen counts the reopenings of the detail that the master causes.
    QSignalSpy reaberturas(&parcelas, &Query::afterOpen);
    parcelas.first();
    EXPECT_EQ(reaberturas.count(), 0) << "moving the detail itself does not reopen it";

    parcelas.edit();
    // 12,34 is 123400 units; the pending edit is posted when titulos moves.
    parcelas.field(QStringLiteral("Valor")).setValue(QStringLiteral("12,34"));
    titulos.next();   // the changed installment is stored before the title changes
    EXPECT_EQ(count(QStringLiteral("SELECT Valor FROM Parcelas WHERE Duplicata_ID = 10 AND Empresa_ID = 1 AND Parcela = 1")),
              123400);

    titulos.next();
    parcelas.edit();   // not changed: simply cancelled
    titulos.prior();
    EXPECT_EQ(parcelas.state(), Query::State::Browse);

    titulos.first();
    // The new installment lacks the NOT NULL company and title, so posting it during the master's
    // move throws, and the move does not happen.
    parcelas.append();
    parcelas.field(QStringLiteral("Parcela")).setValue(3);   // the title's key is missing: refused
    EXPECT_THROW(titulos.next(), DatabaseError);
    EXPECT_EQ(titulos.field(QStringLiteral("Duplicata_ID")).asInteger(), 10) << "the master stays where it was";
    EXPECT_EQ(parcelas.state(), Query::State::Insert);
    // With the keys filled in, the move posts the installment, giving title 1/10 three
    // installments.
    parcelas.field(QStringLiteral("Empresa_ID")).setValue(1);
    parcelas.field(QStringLiteral("Duplicata_ID")).setValue(10);
    titulos.next();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Parcelas WHERE Empresa_ID = 1 AND Duplicata_ID = 10")), 3);
}

TEST_F(DatabaseLayerTest, TheBusyPointerShowsWhileTheDatabaseWorks)
{
    QList<bool> calls;
    // The indicator is called with true and then false around the open. It is cleared before the
    // test ends because the lambda refers to the local list.
    BusyScope::setIndicator([&](bool busy) { calls.append(busy); });
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT * FROM Pessoas"));
    q.open();
    BusyScope::setIndicator(nullptr);
    EXPECT_EQ(calls, (QList<bool>{true, false}));
}

TEST(Collation, OrdersAndMatchesTheWayAPortugueseReaderExpects)
{
    // The names are ordered as if without accents or case: abaete, agua boa, aguai, with the space
    // sorting before i. Then santos comes before sao paulo because n precedes o, and sao paulo
    // before sape because o precedes p.
    const QStringList sorted = {QStringLiteral("Abaeté"), QStringLiteral("Água Boa"), QStringLiteral("aguaí"),
                                QStringLiteral("Santos"), QStringLiteral("São Paulo"), QStringLiteral("Sapé")};
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i)
        EXPECT_LT(comparePortuguese(sorted[i], sorted[i + 1]), 0) << sorted[i].toStdString();
    // Only identical texts are equal: José and Jose differ, though they fold alike.
    EXPECT_EQ(comparePortuguese(QStringLiteral("José"), QStringLiteral("José")), 0);
    EXPECT_NE(comparePortuguese(QStringLiteral("José"), QStringLiteral("Jose")), 0);
    EXPECT_EQ(foldAccentsAndCase(QStringLiteral("AÇÃO São JOSÉ Ü")), QStringLiteral("acao sao jose u"));
}

TEST_F(DatabaseLayerTest, TheEngineSortsAndFoldsInPortuguese)
{
    Query q(&conn);
    // semacento folds each name before LIKE, so %a% matches Água Boa too, and sao% finds São
    // Paulo.
    q.setSql(QStringLiteral("SELECT Nome FROM Cidades WHERE semacento(Nome) LIKE :p ORDER BY Nome COLLATE PTBR"));
    q.setParam(QStringLiteral("p"), QStringLiteral("%a%"));
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.field(0).asString();
    EXPECT_EQ(names, (QStringList{"Água Boa", "Santos", "São Paulo"}));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Cidades WHERE semacento(Nome) LIKE 'sao%'")).toInt(), 1);
}
