/*
 * Brings an older database file to the current schema. runFirstStage walks an ordered list of
 * steps, each a probe query that fails while a table or column is missing, plus a fix that adds
 * it, and wraps fixes in transactions according to their group. runSecondStage adds columns by
 * stored version number. Fixes go through Upgrader, which sends statements to the shared command
 * and reproduces constraint and type changes by copying a table aside, recreating it from an
 * edited TableDefinition and copying the rows back. Target definitions come from the current
 * schema (currentColumn, currentTable), so each fix produces the structure the program uses now.
 */
#include "Upgrade.h"

#include "LivroDuplicatas.h"
#include "Schema.h"
#include "TableDefinition.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace zeltra::data {
namespace {

using db::DatabaseError;

// The rows of the table that a relationship given as "FOREIGN KEY (a, b) REFERENCES P (x, y)"
// would not accept (a row with an empty column in the key refers to nothing and is accepted);
// empty for a constraint that is not a relationship.
QString orphanCountSql(const QString &table, const QString &constraint)
{
    static const QRegularExpression re(QStringLiteral("FOREIGN\\s+KEY\\s*\\(([^)]*)\\)\\s*REFERENCES\\s+(\\w+)\\s*\\(([^)]*)\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(constraint);
    if (!m.hasMatch())
        return QString();
    const QStringList from = m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString parent = m.captured(2);
    const QStringList to = m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList filled, matches;
    // Child and parent columns are paired by position; when one list is longer, its extra columns
    // are ignored.
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) {
        filled << QStringLiteral("C.%1 IS NOT NULL").arg(from[i].trimmed());
        matches << QStringLiteral("P.%1 = C.%2").arg(to[i].trimmed(), from[i].trimmed());
    }
    // Example: "FOREIGN KEY (Cliente_ID) REFERENCES Clientes (Cliente_ID)" on Duplicatas gives
    // SELECT count(*) FROM Duplicatas C WHERE C.Cliente_ID IS NOT NULL AND NOT EXISTS (SELECT 1
    // FROM Clientes P WHERE P.Cliente_ID = C.Cliente_ID).
    return QStringLiteral("SELECT count(*) FROM %1 C WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 P WHERE %4)")
        .arg(table, filled.join(QLatin1String(" AND ")), parent, matches.join(QLatin1String(" AND ")));
}

// Runs the statements of the fixes through the upgrade command, and does in SQLite what
// the Access statements did in one go (adding or dropping a constraint, changing a type)
// by rebuilding the table inside the running transaction.
class Upgrader {
public:
    // Holds references to objects the caller owns; they must outlive the Upgrader.
    Upgrader(db::Connection &connection, db::Query &probe, db::Command &command)
        : connection_(connection), probe_(probe), command_(command) {}

    // Closes and refills the shared probe query each time, so one query object serves every probe.
    // A DatabaseError on opening means the table or column is missing: it gives false and is not
    // passed on. Errors of other types still propagate.
    bool probe(const QString &sql)
    {
        probe_.close();
        probe_.clearSql();
        probe_.addSql(sql);
        try {
            probe_.open();
        } catch (const DatabaseError &) {
            return false;
        }
        probe_.close();
        return true;
    }

    // Clears the parameters left by the previous statement before setting new ones, since the same
    // command runs every statement; errors from execute reach the caller, which rolls back.
    void run(const QString &sql, const db::Params &params = {})
    {
        command_.clearParams();
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            command_.setParam(it.key(), it.value());
        command_.setText(sql);
        command_.execute();
    }

    QVariant scalar(const QString &sql) { return connection_.scalar(sql); }

    void preencheLivro() { data::preencheLivro(connection_, QDateTime::currentDateTime()); }

    // Takes the column's definition from the current schema. The column must not exist yet, and
    // plain ADD COLUMN serves only where no constraint or type change is needed.
    void addColumn(const QString &table, const QString &column)
    {
        run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition(currentColumn(table, column))));
    }

    // Rebuilds the table after change() has edited its definition; new columns are filled
    // with the given SQL expressions (or left empty). Indexes and the auto-number counter
    // are kept.
    void rebuild(const QString &table, const std::function<void(TableDefinition &)> &change,
                 const QHash<QString, QString> &newColumnValues = {})
    {
        // Reads the stored CREATE statement, matching the name case-insensitively; an empty result
        // means the table is absent.
        const QString createSql =
            scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1' COLLATE NOCASE")
                       .arg(table))
                .toString();
        if (createSql.isEmpty())
            throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(table));
        const TableDefinition before = TableDefinition::parse(createSql);
        TableDefinition after = before;
        change(after);

        // Index definitions are saved first because dropping the table drops its indexes.
        // Automatic indexes have no SQL and are skipped by the IS NOT NULL filter.
        QStringList indexes;
        {
            db::Query q(&connection_);
            q.setSql(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' "
                                    "COLLATE NOCASE AND sql IS NOT NULL").arg(before.name));
            for (q.open(); !q.eof(); q.next())
                indexes.append(q.field(0).asString());
        }
        // sqlite_sequence exists only once some table has used AUTOINCREMENT, so its presence is
        // checked before the table's counter is read. A null sequence means there is no counter to
        // restore.
        const bool hasSequence = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")).toInt() > 0;
        const QVariant sequence = hasSequence
            ? scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '%1'").arg(before.name))
            : QVariant();

        // Pairs each column of the new definition with its source. A column kept by name copies
        // itself, and a new column listed in newColumnValues takes that expression. Any other new
        // column is left out of the INSERT and gets its default, and columns removed by change()
        // are not copied. Example: adding Empresa_ID with value "3" gives INSERT INTO Faturas
        // (Duplicata_ID, ..., Empresa_ID) SELECT Duplicata_ID, ..., 3 FROM Faturas_Reconstrucao.
        QStringList targetColumns, sourceValues;
        for (const auto &c : after.columns) {
            if (before.hasColumn(c.name)) {
                targetColumns.append(c.name);
                sourceValues.append(c.name);
            } else if (newColumnValues.contains(c.name)) {
                targetColumns.append(c.name);
                sourceValues.append(newColumnValues.value(c.name));
            }
        }
        const QString copy = before.name + QStringLiteral("_Reconstrucao");
        // CREATE TABLE AS copies the rows but not the constraints. The original is then dropped so
        // that its name can take the new definition, and the rows return from the copy.
        run(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(copy, before.name));
        run(QStringLiteral("DROP TABLE %1").arg(before.name));
        run(after.createSql());
        run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(after.name, targetColumns.join(QLatin1String(", ")), sourceValues.join(QLatin1String(", ")), copy));
        run(QStringLiteral("DROP TABLE %1").arg(copy));
        for (const QString &index : std::as_const(indexes))
            run(index);
        // The counter is only raised back to its old value, never lowered, so ids above the copied
        // maximum that the table had already handed out are not given again. The UPDATE touches
        // only a counter row that exists after the INSERT.
        if (!sequence.isNull())
            run(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = '%2' AND seq < %1")
                    .arg(sequence.toLongLong()).arg(after.name));
    }

    // Adds a constraint of the current schema; a relationship is checked against the rows.
    void addConstraint(const QString &table, const QString &constraintName)
    {
        // The constraint's full text comes from the current schema; names match case-insensitively
        // and, when several match, the last one is kept.
        QString constraint;
        for (const QString &c : currentTable(table).constraints) {
            if (TableDefinition::constraintName(c).compare(constraintName, Qt::CaseInsensitive) == 0)
                constraint = c;
        }
        // A constraint of the same name already in the table is replaced rather than duplicated.
        rebuild(table, [&](TableDefinition &def) {
            const int existing = def.constraintIndex(constraintName);
            if (existing >= 0)
                def.constraints.removeAt(existing);
            def.constraints.append(constraint);
        });
        // The check runs after the rebuild because foreign keys are not enforced during the
        // upgrade, so the rebuilt table accepts orphan rows silently. Throwing here lets the
        // caller roll back the rebuild together with the rest of its transaction.
        if (const QString orphans = orphanCountSql(table, constraint); !orphans.isEmpty() && scalar(orphans).toLongLong() > 0)
            throw DatabaseError(QStringLiteral("O relacionamento %1 não pôde ser criado: a tabela %2 tem registros "
                                               "sem correspondência na tabela relacionada.")
                                    .arg(constraintName, table));
    }

    // A name the table does not have still causes a rebuild, which leaves the table unchanged.
    void dropConstraint(const QString &table, const QString &constraintName)
    {
        rebuild(table, [&](TableDefinition &def) {
            const int existing = def.constraintIndex(constraintName);
            if (existing >= 0)
                def.constraints.removeAt(existing);
        });
    }

private:
    db::Connection &connection_;
    db::Query &probe_;
    db::Command &command_;
};

// Joins the current schema's definitions of the named columns, in the order given, into the body
// of a CREATE TABLE.
QString columns(const QString &table, const QStringList &names)
{
    QStringList defs;
    for (const QString &n : names)
        defs.append(columnDefinition(currentColumn(table, n)));
    return defs.join(QLatin1String(", "));
}

// Gives every title, installment and invoice of an older single-company file its company.
void rebuildWithCompany(Upgrader &u)
{
    // A file with no company gets a default one first, so every row can receive a company id; n is
    // that id written as a literal for the statements below.
    QVariant company = u.scalar(QStringLiteral("SELECT Empresa_ID FROM Empresa LIMIT 1"));
    if (company.isNull()) {
        u.run(QStringLiteral("INSERT INTO Empresa (RazaoSocial, Municipio_ID) VALUES ('EMPRESA PADRAO', 5583)"));
        company = u.scalar(QStringLiteral("SELECT Empresa_ID FROM Empresa LIMIT 1"));
    }
    const QString n = QString::number(company.toLongLong());

    // Titles and installments are saved aside while Duplicatas and ItensDuplicata are recreated
    // with Empresa_ID as their first column. Columns missing from the temporary tables, such as
    // Descontode, start empty.
    u.run(QStringLiteral("CREATE TABLE DuplicatasTmp (Duplicata_ID INT, Cliente_ID INT, Avalista_ID INT, Tipo BYTE, "
                         "PracaPgto_ID INT)"));
    u.run(QStringLiteral("INSERT INTO DuplicatasTmp (Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, PracaPgto_ID) "
                         "SELECT Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, PracaPgto_ID FROM Duplicatas"));
    u.run(QStringLiteral("CREATE TABLE ItensDuplicataTmp (Duplicata_ID INT, Parcela INT, Vencimento DATE, Valor CURRENCY)"));
    u.run(QStringLiteral("INSERT INTO ItensDuplicataTmp (Duplicata_ID, Parcela, Vencimento, Valor) "
                         "SELECT Duplicata_ID, Parcela, Vencimento, Valor FROM ItensDuplicata"));
    u.run(QStringLiteral("DROP TABLE ItensDuplicata"));
    // The old title table goes whole, its relationship to the municipalities with it.
    u.dropConstraint(QStringLiteral("Faturas"), QStringLiteral("FK_FATURASDUPLICATAS"));
    u.run(QStringLiteral("DROP TABLE Duplicatas"));
    u.run(QStringLiteral("CREATE TABLE Duplicatas (%1)")
              .arg(columns(QStringLiteral("Duplicatas"),
                           {QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID"), QStringLiteral("Cliente_ID"),
                            QStringLiteral("Avalista_ID"), QStringLiteral("Tipo"), QStringLiteral("PracaPgto_ID"),
                            QStringLiteral("Descontode"), QStringLiteral("DescontoAte"), QStringLiteral("CondEspeciais")})));
    u.run(QStringLiteral("CREATE TABLE ItensDuplicata (%1)")
              .arg(columns(QStringLiteral("ItensDuplicata"),
                           {QStringLiteral("Empresa_ID"), QStringLiteral("Duplicata_ID"), QStringLiteral("Parcela"),
                            QStringLiteral("Vencimento"), QStringLiteral("Valor")})));
    u.run(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, PracaPgto_ID) "
                         "SELECT %1, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, PracaPgto_ID FROM DuplicatasTmp").arg(n));
    u.run(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                         "SELECT %1, Duplicata_ID, Parcela, Vencimento, Valor FROM ItensDuplicataTmp").arg(n));
    u.run(QStringLiteral("DROP TABLE DuplicatasTmp"));
    u.run(QStringLiteral("DROP TABLE ItensDuplicataTmp"));
    // A new column that may not be empty: the rows present take the company at once.
    u.rebuild(QStringLiteral("Faturas"),
              [](TableDefinition &def) {
                  def.columns.append({QStringLiteral("Empresa_ID"),
                                      columnTypeDefinition(currentColumn(QStringLiteral("Faturas"), QStringLiteral("Empresa_ID")))});
              },
              {{QStringLiteral("Empresa_ID"), n}});
    u.run(QStringLiteral("UPDATE Faturas SET Empresa_ID = %1").arg(n));
    // Constraints come last, after every row is in place, so each relationship's orphan check sees
    // the final data.
    u.addConstraint(QStringLiteral("Duplicatas"), QStringLiteral("PrimaryKey"));
    u.addConstraint(QStringLiteral("ItensDuplicata"), QStringLiteral("PrimaryKey"));
    u.addConstraint(QStringLiteral("Duplicatas"), QStringLiteral("ClientesDuplicatas"));
    u.addConstraint(QStringLiteral("Duplicatas"), QStringLiteral("FK_DuplicataMunicipio"));
    u.addConstraint(QStringLiteral("ItensDuplicata"), QStringLiteral("DuplicatasItensDuplicata"));
    u.addConstraint(QStringLiteral("Faturas"), QStringLiteral("FaturasDuplicatas"));
}

// Steps of one of T1 to T4 share one transaction over a consecutive run. Own gives each step its
// own transaction, and None opens no transaction for its fix.
enum class Group { T1, T2, T3, T4, Own, None };

// The fix runs only when the probe query fails to open.
struct Step {
    const char *probe;
    Group group;
    std::function<void(Upgrader &)> fix;
};

const QList<Step> &firstStageSteps()
{
    // Ordered with the oldest feature first: later fixes rely on tables and columns that earlier
    // ones add. Steps of one T group must stay adjacent, because the group's transaction opens at
    // its first step and commits at its last.
    static const QList<Step> steps = {
        {"SELECT Avalista_ID FROM Duplicatas", Group::T1,
         [](Upgrader &u) { u.addColumn(QStringLiteral("Duplicatas"), QStringLiteral("Avalista_ID")); }},
        {"SELECT Tipo FROM Duplicatas", Group::T1,
         [](Upgrader &u) { u.addColumn(QStringLiteral("Duplicatas"), QStringLiteral("Tipo")); }},
        {"SELECT * FROM Faturas", Group::T1,
         [](Upgrader &u) {
             u.run(QStringLiteral("CREATE TABLE Faturas (%1, CONSTRAINT FK_FATURASDUPLICATAS FOREIGN KEY (Duplicata_ID) "
                                  "REFERENCES Duplicatas (Duplicata_ID) ON UPDATE CASCADE ON DELETE CASCADE)")
                       .arg(columns(QStringLiteral("Faturas"), {QStringLiteral("Duplicata_ID"), QStringLiteral("Data"),
                                                                QStringLiteral("Nota"), QStringLiteral("Valor")})));
         }},
        {"SELECT PracaPgto_ID FROM Duplicatas", Group::T2,
         [](Upgrader &u) {
             // After this rebuild, existing rows have PracaPgto_ID empty. The relationship's
             // orphan check therefore passes, since empty keys are accepted, and the UPDATEs below
             // then fill the column.
             u.rebuild(QStringLiteral("Duplicatas"), [](TableDefinition &def) {
                 def.columns.append({QStringLiteral("PracaPgto_ID"),
                                     columnTypeDefinition(currentColumn(QStringLiteral("Duplicatas"), QStringLiteral("PracaPgto_ID")))});
             });
             u.addConstraint(QStringLiteral("Duplicatas"), QStringLiteral("FK_DuplicataMunicipio"));
             // Titles without a type are first set to ordinary (0), so the next UPDATE also gives
             // them their drawee's municipality.
             u.run(QStringLiteral("UPDATE Duplicatas SET Tipo = 0 WHERE Tipo IS NULL"));
             // Ordinary titles are paid where their drawee is.
             u.run(QStringLiteral("UPDATE Duplicatas SET PracaPgto_ID = (SELECT M.Municipio_ID FROM Clientes C "
                                  "JOIN Municipios M ON C.Municipio_ID = M.Municipio_ID "
                                  "WHERE C.Cliente_ID = Duplicatas.Cliente_ID) WHERE Tipo = 0"));
         }},
        {"SELECT * FROM Configuracoes", Group::T3,
         [](Upgrader &u) {
             u.run(QStringLiteral("CREATE TABLE Configuracoes (%1)")
                       .arg(columns(QStringLiteral("Configuracoes"), {QStringLiteral("ImpFatura")})));
             u.run(QStringLiteral("INSERT INTO Configuracoes (ImpFatura) VALUES (1)"));
         }},
        {"SELECT Empresa_ID FROM Duplicatas", Group::T4, rebuildWithCompany},
        {"SELECT BoletoLinha FROM Configuracoes", Group::Own,
         [](Upgrader &u) {
             // Each column is added with ADD COLUMN; the UPDATEs below then give every
             // Configuracoes row its starting values.
             for (const char *c : {"BoletoLinha", "BoletoColuna", "Instrucao1", "Instrucao2", "Instrucao3"})
                 u.addColumn(QStringLiteral("Configuracoes"), QString::fromLatin1(c));
             u.run(QStringLiteral("UPDATE Configuracoes SET BoletoLinha = 2"));
             u.run(QStringLiteral("UPDATE Configuracoes SET BoletoColuna = 1"));
             u.run(QStringLiteral("UPDATE Configuracoes SET Instrucao1 = 'Apos o vencimento cobrar 0,33% ao dia' "));
         }},
        {"SELECT Avalista2_ID FROM Duplicatas", Group::None,
         [](Upgrader &u) { u.addColumn(QStringLiteral("Duplicatas"), QStringLiteral("Avalista2_ID")); }},
        {"SELECT ImpLocalPagto FROM Configuracoes", Group::Own,
         [](Upgrader &u) {
             u.addColumn(QStringLiteral("Configuracoes"), QStringLiteral("ImpLocalPagto"));
             u.run(QStringLiteral("UPDATE Configuracoes SET ImpLocalPagto = 1"));
         }},
        {"SELECT Observacoes FROM Clientes", Group::Own,
         [](Upgrader &u) {
             u.addColumn(QStringLiteral("Clientes"), QStringLiteral("Observacoes"));
             u.addColumn(QStringLiteral("Duplicatas"), QStringLiteral("Observacao"));
         }},
        {"SELECT DataRecebimento FROM ItensDuplicata", Group::Own,
         [](Upgrader &u) {
             u.addColumn(QStringLiteral("ItensDuplicata"), QStringLiteral("DataRecebimento"));
             // The tax id column is widened to hold the formatted CNPJ.
             u.rebuild(QStringLiteral("Empresa"), [](TableDefinition &def) {
                 // A table without Cnpj is rebuilt unchanged.
                 const int i = def.columnIndex(QStringLiteral("Cnpj"));
                 if (i >= 0)
                     def.columns[i].definition =
                         columnTypeDefinition(currentColumn(QStringLiteral("Empresa"), QStringLiteral("Cnpj")));
             });
         }},
        {"SELECT Versao FROM Versao", Group::Own,
         [](Upgrader &u) {
             u.run(QStringLiteral("CREATE TABLE Versao (%1)")
                       .arg(columns(QStringLiteral("Versao"), {QStringLiteral("Versao"), QStringLiteral("DataSite")})));
             u.run(QStringLiteral("INSERT INTO Versao (Versao, DataSite) VALUES ('3.8.2.0', :Data)"),
                   {{QStringLiteral("data"), kDataSiteInicial}});
         }},
        // The title search's index of notes, over the titles already there.
        {"SELECT Observacao_ID FROM ObservacoesBusca", Group::Own,
         [](Upgrader &u) {
             // Creates the search index's tables, then fills the index from the notes of the
             // titles already present.
             for (const QString &statement : buscaObservacoesStatements())
                 u.run(statement);
             u.run(preencheBuscaObservacoesSql());
         }},
        // The receipts of installments, and the charges of each company.
        {"SELECT Recebimento_ID FROM Recebimentos", Group::Own,
         [](Upgrader &u) {
             // Multa and JurosMes are probed one by one, because a file may already have either
             // column; only the missing ones are added.
             for (const QString &column : {QStringLiteral("Multa"), QStringLiteral("JurosMes")}) {
                 if (!u.probe(QStringLiteral("SELECT %1 FROM Empresa").arg(column)))
                     u.addColumn(QStringLiteral("Empresa"), column);
             }
             for (const QString &statement : recebimentosStatements())
                 u.run(statement);
         }},
        // The register of duplicatas, with the duplicatas already issued entered once.
        {"SELECT Lancamento_ID FROM LivroDuplicatas", Group::Own,
         [](Upgrader &u) {
             // The table is created from the current schema before the statements that depend on
             // it. preencheLivro then enters the titles already present, stamped with the current
             // time.
             u.run(createTableSql(currentTable(QStringLiteral("LivroDuplicatas"))));
             for (const QString &statement : livroStatements())
                 u.run(statement);
             u.preencheLivro();
         }},
        // The bank collection: accounts, boletos, remessas and retornos.
        {"SELECT ContaCobranca_ID FROM ContasCobranca", Group::Own,
         [](Upgrader &u) {
             for (const QString &statement : cobrancaStatements())
                 u.run(statement);
         }},
    };
    return steps;
}

bool opensTransaction(Group g)
{
    return g == Group::T1 || g == Group::T2 || g == Group::T3 || g == Group::T4;
}

} // namespace

bool temTabelasDoPrograma(db::Connection &connection)
{
    const QStringList tabelas = {QStringLiteral("UFs"), QStringLiteral("Municipios"), QStringLiteral("Empresa"),
                                 QStringLiteral("Clientes"), QStringLiteral("Duplicatas"), QStringLiteral("ItensDuplicata")};
    const QString lista = QStringLiteral("'%1'").arg(tabelas.join(QStringLiteral("', '")));
    // Counts how many of the six names exist as tables. SQLite table names are unique regardless
    // of case, so the count reaches six only when all are present. Example: a file lacking
    // ItensDuplicata gives 5, hence false.
    return connection
               .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (%1) "
                                      "COLLATE NOCASE").arg(lista))
               .toLongLong()
           == tabelas.size();
}

void runFirstStage(db::Connection &connection, db::Query &probe, db::Command &command)
{
    Upgrader u(connection, probe, command);
    // Enforcement is switched back on after success and also, while the connection is still open,
    // after a failure.
    connection.setForeignKeysEnforced(false);
    try {
        const QList<Step> &steps = firstStageSteps();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step &step = steps[i];
            // A transaction opens at the first step of a run of equal T groups and commits at its
            // last, whether or not any fix in the run was needed. Example: the three T1 steps
            // share one transaction, opened before the Avalista_ID probe and committed after the
            // Faturas step.
            const bool groupStarts = opensTransaction(step.group) && (i == 0 || steps[i - 1].group != step.group);
            const bool groupEnds = opensTransaction(step.group) && (i + 1 == steps.size() || steps[i + 1].group != step.group);
            if (groupStarts)
                connection.startTransaction();
            if (!u.probe(QString::fromLatin1(step.probe))) {
                // An Own step's transaction surrounds its fix alone, and only when the fix runs. A
                // None step gets no transaction here.
                if (step.group == Group::Own)
                    connection.startTransaction();
                step.fix(u);
                if (step.group == Group::Own)
                    connection.commit();
            }
            if (groupEnds)
                connection.commit();
        }
        // Indexes that keep relationships quick. They change nothing that a query returns, so a
        // file whose tables do not allow one simply goes without it.
        for (const QString &statement : indexStatements()) {
            // Each index statement is tried on its own, so one that fails does not stop the
            // others.
            try {
                u.run(statement);
            } catch (const DatabaseError &) {
            }
        }
    } catch (...) {
        // Steps committed before the failure are not undone; only the open transaction is rolled
        // back, and the error then goes on to the caller.
        if (connection.isOpen()) {
            connection.rollback();
            connection.setForeignKeysEnforced(true);
        }
        throw;
    }
    connection.setForeignKeysEnforced(true);
}

void runSecondStage(db::Connection &connection, db::Command &command, int schemaVersion)
{
    // The second stage never probes, so this query serves only to satisfy Upgrader's constructor.
    db::Query unusedProbe(&connection);
    Upgrader u(connection, unusedProbe, command);
    struct VersionStep {
        int below;
        const char *table;
        const char *column;
        const char *stamp;
    };
    static const VersionStep steps[] = {
        {4200, "Duplicatas", "DataEmissao", "4.2.0.0"},
        {4430, "Clientes", "Celular", "4.4.3.0"},
    };
    for (const VersionStep &step : steps) {
        if (schemaVersion >= step.below)
            continue;
        connection.startTransaction();
        try {
            u.addColumn(QString::fromLatin1(step.table), QString::fromLatin1(step.column));
            // The stamp is written in the column's transaction, so the column and its stamp are
            // committed or rolled back together.
            u.run(QStringLiteral("UPDATE Versao SET Versao = '%1'").arg(QString::fromLatin1(step.stamp)));
            connection.commit();
        } catch (...) {
            connection.rollback();
            throw;
        }
    }
}

} // namespace zeltra::data
