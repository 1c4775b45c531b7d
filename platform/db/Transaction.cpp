#include "db/Transaction.h"

#include "db/Connection.h"

namespace zeltra::db {
namespace {

const QString kSavepoint = QStringLiteral("bloco");

} // namespace

// A savepoint opened inside a transaction belongs to it; the same name nests, the innermost
// one answering to it.
Transaction::Transaction(Connection &connection) : connection_(connection), nested_(connection.inTransaction())
{
    if (nested_)
        connection_.execute(QStringLiteral("SAVEPOINT ") + kSavepoint);
    else
        connection_.startTransaction();
}

Transaction::~Transaction()
{
    if (active_)
        rollback();
}

void Transaction::commit()
{
    if (!active_)
        return;
    if (nested_)
        connection_.execute(QStringLiteral("RELEASE ") + kSavepoint);
    else
        connection_.commit();
    active_ = false;
}

void Transaction::rollback() noexcept
{
    active_ = false;
    // A connection closed meanwhile has rolled everything back already; nothing reopens it here.
    if (!connection_.inTransaction())
        return;
    try {
        if (nested_) {
            connection_.execute(QStringLiteral("ROLLBACK TO ") + kSavepoint);
            connection_.execute(QStringLiteral("RELEASE ") + kSavepoint);
        } else {
            connection_.rollback();
        }
    } catch (...) {
        // Leaving the block must not throw; a transaction left open is rolled back when the
        // connection closes.
    }
}

} // namespace zeltra::db
