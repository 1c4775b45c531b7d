/*
 * Opens, closes and runs statements on the database connection, which is a PostgreSQL engine when
 * a server is set and otherwise an encrypted SQLite file held under a shared lock. Statements run
 * through a Statement on the engine. Before each write, execute reads every pending row of the
 * attached queries. open, execute and scalar run inside a BusyScope, whose process-wide depth
 * turns the indicator on at the outermost scope and off when it ends. Queries attach and detach
 * themselves: close closes each one before releasing the engine and the lock, and the destructor
 * tells each one that the connection is gone.
 */
#include "db/Connection.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/sqlite/Cifra.h"
#include "db/sqlite/SqliteEngine.h"

#include <QFileInfo>
#include <QScopeGuard>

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

} // namespace

BusyScope::BusyScope()
{
    // The hook fires only when the depth goes from 0 to 1 and back again, so nested scopes show
    // the indicator once.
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
    SqliteEngine::createFile(path, password);
}

void Connection::setParameters(const Parameters &parameters)
{
    parameters_ = parameters;
}

void Connection::clearParameters()
{
    parameters_ = Parameters();
    server_.reset();
}

void Connection::open()
{
    if (engine_)
        return;
    if (server_) {
        BusyScope busy;
        engine_ = PgEngine::open(*server_);
        // A server connection records the current scheme; only a file reports the scheme it was
        // written in.
        esquema_ = Esquema::SqlCipher4;
        emit opened();
        return;
    }
    if (parameters_.database.isEmpty())
        throw DatabaseError(QStringLiteral("O caminho do banco de dados não foi informado."));
    if (!QFileInfo(parameters_.database).isFile())
        throw DatabaseError(QStringLiteral("O arquivo do banco de dados \"%1\" não foi encontrado.")
                                .arg(QFileInfo(parameters_.database).absoluteFilePath()));
    BusyScope busy;
    // The lock is taken before the file is opened, and a lock that cannot be had is reported as a
    // repair in progress.
    if (parameters_.lockFile && !lock_.trava(parameters_.database, TravaArquivo::Modo::Compartilhada))
        throw DatabaseError(QStringLiteral("O banco de dados está sendo reparado por outro programa; tente novamente "
                                           "em instantes."));
    try {
        auto engine = SqliteEngine::open(parameters_.database, parameters_.password);
        esquema_ = engine->esquema();
        engine_ = std::move(engine);
    } catch (...) {
        lock_.solta();
        throw;
    }
    emit opened();
}

void Connection::close()
{
    if (!engine_)
        return;
    emit aboutToClose();
    // Queries are closed before the engine is reset, so none of them keeps a statement on a
    // destroyed engine.
    for (Query *q : std::as_const(queries_))
        q->close();
    engine_.reset();
    lock_.solta();
    emit closed();
}

void Connection::ensureOpen()
{
    if (!engine_)
        open();
}

Engine &Connection::engine()
{
    ensureOpen();
    return *engine_;
}

qint64 Connection::lastInsertKey()
{
    return engine().lastInsertKey();
}

int Connection::changes()
{
    return engine().changes();
}

sqlite3 *Connection::handle()
{
    auto *file = dynamic_cast<SqliteEngine *>(&engine());
    if (!file)
        throw DatabaseError(QStringLiteral("Esta operação só é possível com o banco de dados em arquivo."));
    return file->handle();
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
    // ROLLBACK is sent only when the engine reports an open transaction, so calling this with no
    // transaction does nothing.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return engine_ && engine_->inTransaction();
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
    // handle() throws when the connection is on a server, so attaching works only with a file.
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
    ensureOpen();
    // Every query's unfinished statement is read to its end before this statement runs.
    settlePendingReads();
    Statement stmt(*this, sql);
    stmt.bind(params);
    // Steps until the statement is done; any rows it returns are discarded.
    while (stmt.step()) {
    }
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    BusyScope busy;
    Statement stmt(*this, sql);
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
