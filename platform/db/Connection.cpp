#include "db/Connection.h"

#include "db/Collation.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

namespace zeltra::db {
namespace {

std::function<void(bool)> &busyIndicator()
{
    static std::function<void(bool)> indicator;
    return indicator;
}

int &busyDepth()
{
    static int depth = 0;
    return depth;
}

// Opens the file and keys it under the scheme; the first read checks the key.
int openKeyed(const QByteArray &path, const QString &password, Esquema esquema, sqlite3 **db)
{
    int rc = sqlite3_open_v2(path.constData(), db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_extended_result_codes(*db, 1);
    // A backup reads the file under SQLite's read lock: a save waits for it to end (it takes
    // moments) instead of failing at once.
    sqlite3_busy_timeout(*db, 30000);
    rc = aplicaChave(*db, password, esquema);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace

BusyScope::BusyScope()
{
    if (busyDepth()++ == 0 && busyIndicator())
        busyIndicator()(true);
}

BusyScope::~BusyScope()
{
    if (--busyDepth() == 0 && busyIndicator())
        busyIndicator()(false);
}

void BusyScope::setIndicator(std::function<void(bool)> indicator)
{
    busyIndicator() = std::move(indicator);
}

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection()
{
    close();
    for (Query *q : std::as_const(queries_))
        q->connectionDestroyed();
}

void Connection::createFile(const QString &path, const QString &password)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("O arquivo \"%1\" já existe.").arg(path));
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = aplicaChave(db, password, Esquema::SqlCipher4);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        try {
            raiseEngineError(db, rc);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    sqlite3_close(db);
}

void Connection::setParameters(const Parameters &parameters)
{
    parameters_ = parameters;
}

void Connection::clearParameters()
{
    parameters_ = Parameters();
}

void Connection::open()
{
    if (db_)
        return;
    if (parameters_.database.isEmpty())
        throw DatabaseError(QStringLiteral("O caminho do banco de dados não foi informado."));
    if (!QFileInfo(parameters_.database).isFile())
        throw DatabaseError(QStringLiteral("O arquivo do banco de dados \"%1\" não foi encontrado.")
                                .arg(QFileInfo(parameters_.database).absoluteFilePath()));
    BusyScope busy;
    if (parameters_.lockFile && !lock_.trava(parameters_.database, TravaArquivo::Modo::Compartilhada))
        throw DatabaseError(QStringLiteral("O banco de dados está sendo reparado por outro programa; tente novamente "
                                           "em instantes."));
    sqlite3 *db = nullptr;
    const QByteArray path = parameters_.database.toUtf8();
    Esquema esquema = Esquema::SqlCipher4;
    int rc = openKeyed(path, parameters_.password, esquema, &db);
    // A file of the program's earlier versions, in their scheme: it opens, and the caller
    // brings it over (esquema()).
    if (rc == SQLITE_NOTADB) {
        sqlite3 *antigo = nullptr;
        if (openKeyed(path, parameters_.password, Esquema::SqlCipher3, &antigo) == SQLITE_OK) {
            std::swap(db, antigo);
            esquema = Esquema::SqlCipher3;
            rc = SQLITE_OK;
        }
        sqlite3_close(antigo);
    }
    auto fail = [&](int code) {
        try {
            raiseEngineError(db, code);
        } catch (...) {
            sqlite3_close(db);
            lock_.solta();
            throw;
        }
    };
    if (rc != SQLITE_OK)
        fail(rc);
    rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    registerCollations(db);
    db_ = db;
    esquema_ = esquema;
    emit opened();
}

void Connection::close()
{
    if (!db_)
        return;
    emit aboutToClose();
    for (Query *q : std::as_const(queries_))
        q->close();
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
    lock_.solta();
    emit closed();
}

void Connection::ensureOpen()
{
    if (!db_)
        open();
}

sqlite3 *Connection::handle()
{
    ensureOpen();
    return db_;
}

void Connection::startTransaction()
{
    execute(QStringLiteral("BEGIN"));
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    if (db_ && !sqlite3_get_autocommit(db_))
        execute(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

void Connection::setForeignKeysEnforced(bool on)
{
    execute(on ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

bool Connection::foreignKeysEnforced()
{
    return scalar(QStringLiteral("PRAGMA foreign_keys")).toLongLong() != 0;
}

void Connection::attachDatabase(const QString &path, const QString &schema, const QString &password, Esquema esquema)
{
    sqlite3 *db = handle();
    configuraEsquema(db, esquema);
    // What this connection opens afterwards takes the current scheme again, whatever happened.
    const auto volta = qScopeGuard([db] { configuraEsquema(db, Esquema::SqlCipher4); });
    execute(QStringLiteral("ATTACH DATABASE :arquivo AS \"%1\" KEY :senha").arg(schema),
            {{QStringLiteral("arquivo"), path}, {QStringLiteral("senha"), password}});
}

void Connection::execute(const QString &sql, const Params &params)
{
    BusyScope busy;
    sqlite3 *db = handle();
    settlePendingReads();
    Statement stmt(db, sql);
    stmt.bind(params);
    while (stmt.step()) {
    }
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    BusyScope busy;
    Statement stmt(handle(), sql);
    stmt.bind(params);
    return stmt.step() ? stmt.column(0) : QVariant();
}

void Connection::attach(Query *query)
{
    if (!queries_.contains(query))
        queries_.append(query);
}

void Connection::detach(Query *query)
{
    queries_.removeAll(query);
}

void Connection::settlePendingReads()
{
    for (Query *q : std::as_const(queries_))
        q->settle();
}

} // namespace zeltra::db
