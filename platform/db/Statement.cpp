/*
 * Wraps one engine-prepared statement. The constructor has the connection's engine prepare the
 * text, and stepping, resetting and column reads pass straight to it. bind() maps each named
 * parameter of the text to its value in Params. paramKey and quotedName build the names that both
 * Params and generated SQL use.
 */
#include "db/Statement.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Engine.h"

namespace zeltra::db {

QString paramKey(const QString &name)
{
    // Strips one leading ':', '@' or '$' and lower-cases the rest, so ":Cliente" becomes
    // "cliente", the form Params keys take.
    QString n = name;
    if (n.startsWith(QLatin1Char(':')) || n.startsWith(QLatin1Char('@')) || n.startsWith(QLatin1Char('$')))
        n.remove(0, 1);
    return n.toLower();
}

QString quotedName(const QString &name)
{
    // Inner quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

Statement::Statement(Connection &connection, const QString &sql) : stmt_(connection.engine().prepare(sql)) {}

Statement::~Statement() = default;

void Statement::bind(const Params &params)
{
    // Positions run from 1 to the count; entries in params that the text never names are ignored.
    const int count = stmt_->parameterCount();
    for (int i = 1; i <= count; ++i) {
        const QString name = stmt_->parameterName(i);
        if (name.isEmpty())
            throw DatabaseError(QStringLiteral("O comando SQL usa parâmetros sem nome."));
        // The first parameter without a value throws, and positions bound before it stay bound.
        const auto it = params.constFind(paramKey(name));
        if (it == params.constEnd())
            throw DatabaseError(QStringLiteral("O parâmetro %1 não recebeu valor.").arg(name));
        stmt_->bind(i, it.value());
    }
}

void Statement::bindAt(int position, const QVariant &value)
{
    stmt_->bind(position, value);
}

bool Statement::step()
{
    return stmt_->step();
}

void Statement::reset()
{
    stmt_->reset();
}

int Statement::columnCount() const
{
    return stmt_->columnCount();
}

QString Statement::columnName(int i) const
{
    return stmt_->columnName(i);
}

QString Statement::columnDeclaredType(int i) const
{
    return stmt_->columnDeclaredType(i);
}

QString Statement::columnTable(int i) const
{
    return stmt_->columnTable(i);
}

QString Statement::columnOrigin(int i) const
{
    return stmt_->columnOrigin(i);
}

QVariant Statement::column(int i) const
{
    return stmt_->column(i);
}

} // namespace zeltra::db
