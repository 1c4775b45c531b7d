#include "OlderFiles.h"

#include "Fixtures.h"
#include "Schema.h"
#include "TableDefinition.h"
#include "db/Connection.h"

#include <QFile>

using namespace zeltra;

namespace {

// The current definition of a table without some of its columns (and with others changed).
QString tableWithout(const QString &table, const QStringList &dropped, const QString &changedColumn = {},
                     const QString &changedDefinition = {})
{
    auto def = data::TableDefinition::parse(data::createTableSql(data::currentTable(table)));
    for (const QString &c : dropped)
        def.columns.removeAt(def.columnIndex(c));
    if (!changedColumn.isEmpty())
        def.columns[def.columnIndex(changedColumn)].definition = changedDefinition;
    return def.createSql();
}

QString columnsOf(const QString &table, std::initializer_list<const char *> names)
{
    QStringList defs;
    for (const char *n : names)
        defs << data::columnDefinition(data::currentColumn(table, QString::fromLatin1(n)));
    return defs.join(QLatin1String(", "));
}

void clientsAndCompanies(db::Connection &c, const OlderFileOptions &o)
{
    c.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, Municipio_ID) VALUES "
                             "(1, 'Um', 'Cliente Um Ltda', 100), (2, 'Dois', 'Cliente Dois', NULL), (3, 'Aval', 'Avalista', 5583)"));
    if (o.companies >= 1)
        c.execute(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Municipio_ID) VALUES (7, 'Sete SA', 'Sete', 100)"));
    if (o.companies >= 2)
        c.execute(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia) VALUES (9, 'Nove ME', 'Nove')"));
}

void referenceRows(db::Connection &c, const OlderFileOptions &o)
{
    c.execute(QStringLiteral("INSERT INTO UFs (UF_ID, Sigla, Nome) VALUES (1, 'SP', 'São Paulo'), (2, 'DF', 'Distrito Federal')"));
    c.execute(QStringLiteral("INSERT INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (100, 'São Paulo', 1), (5583, 'Brasília', 2)"));
    clientsAndCompanies(c, o);
}

void createReferenceTables(db::Connection &c, bool narrowCnpj, bool withClientesNotes, bool withCelular)
{
    c.execute(data::createTableSql(data::currentTable(QStringLiteral("UFs"))));
    c.execute(data::createTableSql(data::currentTable(QStringLiteral("Municipios"))));
    // The company's charges came with the receipts.
    const QStringList withoutCharges = {QStringLiteral("Multa"), QStringLiteral("JurosMes")};
    c.execute(narrowCnpj ? tableWithout(QStringLiteral("Empresa"), withoutCharges, QStringLiteral("Cnpj"),
                                        QStringLiteral("TEXT(14) CHECK (length(Cnpj) <= 14)"))
                         : tableWithout(QStringLiteral("Empresa"), withoutCharges));
    QStringList dropped;
    if (!withClientesNotes)
        dropped << QStringLiteral("Observacoes");
    if (!withCelular)
        dropped << QStringLiteral("Celular");
    c.execute(tableWithout(QStringLiteral("Clientes"), dropped));
}

// The installments of a single-company file: four columns, keyed by title and number.
void createOldInstallments(db::Connection &c)
{
    c.execute(QStringLiteral("CREATE TABLE ItensDuplicata (Duplicata_ID INT NOT NULL, Parcela INT NOT NULL, Vencimento DATE, "
                             "Valor CURRENCY, CONSTRAINT PrimaryKey PRIMARY KEY (Duplicata_ID, Parcela), "
                             "CONSTRAINT DuplicatasItensDuplicata FOREIGN KEY (Duplicata_ID) REFERENCES Duplicatas (Duplicata_ID) "
                             "ON UPDATE CASCADE ON DELETE CASCADE)"));
}

void createOldest(db::Connection &c, const OlderFileOptions &o)
{
    createReferenceTables(c, true, false, false);
    c.execute(QStringLiteral("CREATE TABLE Duplicatas (Duplicata_ID INT NOT NULL, Cliente_ID INT, "
                             "CONSTRAINT PrimaryKey PRIMARY KEY (Duplicata_ID), "
                             "CONSTRAINT ClientesDuplicatas FOREIGN KEY (Cliente_ID) REFERENCES Clientes (Cliente_ID) "
                             "ON UPDATE CASCADE ON DELETE CASCADE)"));
    createOldInstallments(c);
    referenceRows(c, o);
    c.execute(QStringLiteral("INSERT INTO Duplicatas VALUES (10, 1), (11, 2), (12, NULL)"));
    if (o.orphanTitle) {
        c.setForeignKeysEnforced(false);
        c.execute(QStringLiteral("INSERT INTO Duplicatas VALUES (13, 99)"));
        c.setForeignKeysEnforced(true);
    }
    c.execute(QStringLiteral("INSERT INTO ItensDuplicata VALUES (10, 1, '2025-01-10', 1000000), (10, 2, '2025-02-10', 1000000), "
                             "(11, 1, '2025-03-01', 55000)"));
}

void createBeforeCompanies(db::Connection &c, const OlderFileOptions &o)
{
    createReferenceTables(c, true, false, false);
    c.execute(QStringLiteral("CREATE TABLE Duplicatas (Duplicata_ID INT NOT NULL, Cliente_ID INT, Avalista_ID INT, Tipo BYTE, "
                             "PracaPgto_ID INT CONSTRAINT FK_DuplicataMunicipio REFERENCES Municipios (Municipio_ID) ON UPDATE CASCADE, "
                             "CONSTRAINT PrimaryKey PRIMARY KEY (Duplicata_ID), "
                             "CONSTRAINT ClientesDuplicatas FOREIGN KEY (Cliente_ID) REFERENCES Clientes (Cliente_ID) "
                             "ON UPDATE CASCADE ON DELETE CASCADE)"));
    createOldInstallments(c);
    // As the upgrade of an older version left them.
    c.execute(QStringLiteral("CREATE TABLE Faturas (%1, CONSTRAINT FK_FATURASDUPLICATAS FOREIGN KEY (Duplicata_ID) "
                             "REFERENCES Duplicatas (Duplicata_ID) ON UPDATE CASCADE ON DELETE CASCADE)")
                  .arg(columnsOf(QStringLiteral("Faturas"), {"Duplicata_ID", "Data", "Nota", "Valor"})));
    c.execute(QStringLiteral("CREATE TABLE Configuracoes (%1)").arg(columnsOf(QStringLiteral("Configuracoes"), {"ImpFatura"})));
    c.execute(QStringLiteral("INSERT INTO Configuracoes VALUES (0)"));
    referenceRows(c, o);
    c.execute(QStringLiteral("INSERT INTO Duplicatas VALUES (10, 1, 3, 0, 100), (11, 2, NULL, 1, NULL), (12, 1, 3, 2, NULL)"));
    c.execute(QStringLiteral("INSERT INTO ItensDuplicata VALUES (10, 1, '2025-01-10', 1000000), (11, 1, '2025-03-01', 55000)"));
    c.execute(QStringLiteral("INSERT INTO Faturas VALUES (10, '2025-01-05', 123, 2000000), (10, '2025-01-06', 124, 5)"));
}

// A file with every first-stage feature; the columns of later versions left out.
void createStamped(db::Connection &c, const OlderFileOptions &o, const QString &stamp, const QStringList &droppedDuplicatas,
                   bool withCelular)
{
    createReferenceTables(c, false, true, withCelular);
    for (const char *t : {"ItensDuplicata", "Faturas", "Configuracoes", "Versao"})
        c.execute(data::createTableSql(data::currentTable(QString::fromLatin1(t))));
    c.execute(tableWithout(QStringLiteral("Duplicatas"), droppedDuplicatas));
    for (const QString &index : data::indexStatements()) {
        if (!index.contains(QLatin1String("Recebimentos")))   // receipts came later
            c.execute(index);
    }
    referenceRows(c, o);
    c.execute(QStringLiteral("INSERT INTO Configuracoes VALUES (1, 2, 1, 'Apos o vencimento cobrar 0,33% ao dia', NULL, NULL, 1)"));
    c.execute(QStringLiteral("INSERT INTO Versao VALUES ('%1', '2009-06-09')").arg(stamp));
    c.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, PracaPgto_ID) VALUES "
                             "(7, 1, 1, 0, 100), (9, 1, 2, 1, NULL)"));
    c.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                             "(7, 1, 1, '2025-01-10', 1000000), (9, 1, 1, '2025-01-10', 25)"));
    c.execute(QStringLiteral("INSERT INTO Faturas VALUES (1, '2025-01-05', 123, 2000000, 7)"));
}

} // namespace

QString createOlderFile(const QString &folder, Age age, const OlderFileOptions &options)
{
    const QString path = folder + QStringLiteral("/Dados.mdb");
    OlderFileOptions o = options;
    if (age == Age::Stamped3820 || age == Age::Stamped4200 || age == Age::Current)
        o.companies = std::max(o.companies, 2);
    if (age == Age::Current) {
        testing_support::copySuppliedDatabase(folder);
        db::Connection c;
        testing_support::openDatabase(c, path);
        clientsAndCompanies(c, o);
        c.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, PracaPgto_ID, DataEmissao) "
                                 "VALUES (7, 1, 1, 0, 100, '2025-01-02')"));
        return path;
    }
    QFile::remove(path);
    db::Connection::createFile(path, QString::fromLatin1(testing_support::kPassword));
    db::Connection c;
    testing_support::openDatabase(c, path);
    switch (age) {
    case Age::Oldest: createOldest(c, o); break;
    case Age::BeforeCompanies: createBeforeCompanies(c, o); break;
    case Age::Stamped3820:
        createStamped(c, o, QStringLiteral("3.8.2.0"), {QStringLiteral("DataEmissao")}, false);
        break;
    case Age::Stamped4200:
        createStamped(c, o, QStringLiteral("4.2.0.0"), {}, o.duplicatedCelular);
        break;
    case Age::Current: break;
    }
    return path;
}
