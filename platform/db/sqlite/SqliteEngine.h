#pragma once

#include "db/Engine.h"
#include "db/Motor.h"

struct sqlite3;

namespace zeltra::db {

// The encrypted file on this computer: SQLite with SQLCipher's schemes (SQLite3 Multiple
// Ciphers), the Portuguese order and the accent-blind function registered on every handle.
class SqliteEngine : public Engine {
public:
    // Opens the existing file keyed with the password, foreign keys enforced. A file in the scheme
    // of the program's earlier versions opens too (esquema() says so). Throws DatabaseError.
    static std::unique_ptr<SqliteEngine> open(const QString &path, const QString &password);
    // Creates a new, empty file protected by the password, in the current scheme.
    static void createFile(const QString &path, const QString &password);
    // A pending transaction is rolled back.
    ~SqliteEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    bool inTransaction() const override;
    qint64 lastInsertKey() override;
    int changes() override;
    std::optional<QStringList> primaryKey(const QString &table) override;
    std::optional<ColumnInfo> columnInfo(const QString &table, const QString &column) override;

    Esquema esquema() const { return esquema_; }
    sqlite3 *handle() const { return db_; }

private:
    SqliteEngine(sqlite3 *db, Esquema esquema) : db_(db), esquema_(esquema) {}

    sqlite3 *db_;
    Esquema esquema_;
};

// The engine's message for its last error, made into a user-facing text.
[[noreturn]] void raiseEngineError(sqlite3 *db, int code, const QString &context = QString());

// The collation PTBR and the function semacento() (db/Collation.h) on the handle.
void registerCollations(sqlite3 *db);

} // namespace zeltra::db
