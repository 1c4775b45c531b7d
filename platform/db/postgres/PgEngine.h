#pragma once

#include "db/Engine.h"

#include <QHash>

struct pg_conn;

namespace zeltra::db {

// Where the server is and who connects.
struct ServerAddress {
    QString host;           // a name, an address, or the folder of the server's local socket
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString caFile;         // the authority that signed the server's certificate, when given
    bool plainText = false; // the user chose "sem criptografia" for a host other than this computer
};

// The encryption asked of the server: none over the local socket; the certificate checked
// against its authority and the host's name when one is given; otherwise required (never
// plain text to another computer unless the user chose it).
QString sslModeFor(const ServerAddress &address);

// The house's statement text made into the server's: ":nome" becomes "$n" (one number per name,
// in the order of first use), quoted names are lower-cased (the server's names are created in
// lower case, and the file's compare without regard to case). Text in quotes and comments is kept.
struct ServerText {
    QString sql;
    QStringList parameters;   // the names, with their colon, by position from 1
};
ServerText serverText(const QString &sql);

// A PostgreSQL server, over libpq. Said here once for every query:
//  - placeholders and names (serverText());
//  - the Portuguese order: the collation "ptbr", made from the server's ICU collation
//    "pt-BR-x-icu", so that "COLLATE PTBR" reads the same on both engines;
//  - the accent-blind comparison: the function semacento() folds the same characters as the
//    file's (db/Collation.h), made of translate() and lower();
//  - automatic keys: identity columns, the last one given read with lastval();
//  - dates: date columns come back as ISO text, the file's stored form.
class PgEngine : public Engine {
public:
    // Connects; throws DatabaseError with a Portuguese text naming what failed (host unreachable,
    // password refused, database missing, certificate), never the library's own message.
    static std::unique_ptr<PgEngine> open(const ServerAddress &address);
    ~PgEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    bool inTransaction() const override;
    qint64 lastInsertKey() override;
    int changes() override;
    std::optional<QStringList> primaryKey(const QString &table) override;
    std::optional<ColumnInfo> columnInfo(const QString &table, const QString &column) override;

    // Creates what the database needs of the program beside its tables (the collation and the
    // function above); run once on an empty database, again harmlessly.
    void prepareDatabase();

    // For the engine's statements.
    pg_conn *handle() const { return conn_; }
    void setChanges(int changes) { changes_ = changes; }
    QString tableName(unsigned int oid);
    QString columnName(unsigned int tableOid, int column);
    QByteArray nextStatementName();

private:
    explicit PgEngine(pg_conn *conn) : conn_(conn) {}
    // Runs the engine's own statement, with its parameters as text; the rows as text.
    QList<QStringList> run(const char *sql, const QStringList &params = {});

    pg_conn *conn_;
    int changes_ = 0;
    int statements_ = 0;
    QHash<unsigned int, QString> tables_;
    QHash<QString, QString> columns_;
    QHash<QString, std::optional<ColumnInfo>> columnInfo_;
};

} // namespace zeltra::db
