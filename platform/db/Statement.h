#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace zeltra::db {

// Named parameter values, keyed by the lower-cased name without its colon:
// parameter names compare without regard to case.
using Params = QHash<QString, QVariant>;

QString paramKey(const QString &name);
// A table's or column's name as the statement's text writes it: in double quotes, whatever it holds.
QString quotedName(const QString &name);

// One prepared statement of the engine; the database layer's own building block.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds every ":name" of the text from the parameters; a name without a value is an error.
    void bind(const Params &params);
    // Binds by position, from 1.
    void bindAt(int position, const QVariant &value);

    // True when a row is ready, false when the statement is done; throws on error.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclaredType(int i) const;
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;
    QVariant column(int i) const;   // qint64, double, QString, QByteArray or null

    sqlite3_stmt *handle() const { return stmt_; }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// Binds a value in its stored form (qint64, double, QString, QByteArray, null; bool as 0/1).
void bindValue(sqlite3_stmt *stmt, int position, const QVariant &value);

// The engine's message for its last error, made into a user-facing text.
[[noreturn]] void raiseEngineError(sqlite3 *db, int code, const QString &context = QString());

} // namespace zeltra::db
