#pragma once

#include "TravaArquivo.h"
#include "db/Motor.h"
#include "db/Statement.h"
#include "db/postgres/PgEngine.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace zeltra::db {

class Engine;
class Query;

// The one connection to the database: an encrypted SQLite file opened with the database
// password as its key, foreign keys enforced, or a PostgreSQL server. The engine behind it (db/Engine.h) does the work. A file in the scheme of the program's
// earlier versions opens too (esquema() says so): bringing it over is the caller's. A query or command used while the
// connection is closed opens it first, on the same parameters.
class Connection : public QObject {
    Q_OBJECT
public:
    struct Parameters {
        QString database;   // full path of the file
        QString password;   // the key of the file
        // While open, the file carries a shared lock, so that no other program replaces it
        // (compaction takes it exclusively).
        bool lockFile = true;
    };

    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Creates a new, empty database file protected by the password, in the current scheme (a
    // file already there is refused).
    static void createFile(const QString &path, const QString &password);

    void setParameters(const Parameters &parameters);
    const Parameters &parameters() const { return parameters_; }
    void clearParameters();
    // From the next opening the database is on this server instead of in a file (the
    // parameters above are not used); clearParameters() goes back to the file.
    void setServer(const ServerAddress &address) { server_ = address; }
    const std::optional<ServerAddress> &server() const { return server_; }

    // Opens the existing file; throws DatabaseError when it is missing, the password is
    // wrong or the file is not a database. Opening an open connection does nothing.
    void open();
    // Closes every query on the connection, then the file. A pending transaction is rolled back.
    void close();
    bool isOpen() const { return engine_ != nullptr; }
    // The encryption scheme of the open file.
    Esquema esquema() const { return esquema_; }
    void ensureOpen();

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Foreign-key enforcement; it can change only outside a transaction.
    void setForeignKeysEnforced(bool on);
    bool foreignKeysEnforced();

    // Attaches another encrypted file under the schema name, keyed with the password under
    // its scheme.
    void attachDatabase(const QString &path, const QString &schema, const QString &password, Esquema esquema);

    // Runs one statement that returns no rows (for the layer and the schema code).
    void execute(const QString &sql, const Params &params = {});
    // The first column of the first row, or a null value.
    QVariant scalar(const QString &sql, const Params &params = {});

    // The engine of the connection, opened first when closed.
    Engine &engine();
    // The key the engine gave the row the last INSERT added.
    qint64 lastInsertKey();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes();

    // The file's own handle, for what only the file's engine does (progress callbacks, the SQL tool).
    sqlite3 *handle();

    // Queries register themselves so that they close with the connection and so that
    // rows they have not fetched yet are read before anything writes.
    void attach(Query *query);
    void detach(Query *query);
    void settlePendingReads();

signals:
    void opened();
    void aboutToClose();
    void closed();

private:
    Parameters parameters_;
    std::optional<ServerAddress> server_;
    std::unique_ptr<Engine> engine_;
    Esquema esquema_ = Esquema::SqlCipher4;
    QList<Query *> queries_;
    TravaArquivo lock_;
};

// Shows the busy pointer while a database operation runs. The hook is set by the
// user interface; scopes nest.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // Called with true when the outermost scope begins and false when it ends.
    static void setIndicator(std::function<void(bool)> indicator);
};

} // namespace zeltra::db
