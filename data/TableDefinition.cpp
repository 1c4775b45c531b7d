/*
 * Reads a CREATE TABLE statement back into its table name, its columns (name plus the rest of the
 * definition) and its table constraints, and can write them out again. splitTopLevel cuts the body
 * at commas outside parentheses and quotes, and isTableConstraint decides whether each item is a
 * constraint or a column. normalizedSql collapses whitespace so definitions compare as text with
 * the ones columnDefinition writes. Columns and constraints are then found by name, ignoring
 * letter case.
 */
#include "TableDefinition.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zeltra::data {
namespace {

// Strips one matching pair of SQLite quotes ("...", [...] or `...`); anything else, a
// one-character string included, comes back unchanged.
QString unquote(const QString &identifier)
{
    if (identifier.size() >= 2) {
        const QChar f = identifier.front(), b = identifier.back();
        if ((f == QLatin1Char('"') && b == QLatin1Char('"')) || (f == QLatin1Char('[') && b == QLatin1Char(']'))
            || (f == QLatin1Char('`') && b == QLatin1Char('`')))
            return identifier.mid(1, identifier.size() - 2);
    }
    return identifier;
}

// The first token of a definition (a possibly quoted identifier) and the rest.
std::pair<QString, QString> firstToken(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QChar open = t.front();
    QChar close;
    if (open == QLatin1Char('"'))
        close = QLatin1Char('"');
    else if (open == QLatin1Char('['))
        close = QLatin1Char(']');
    else if (open == QLatin1Char('`'))
        close = QLatin1Char('`');
    // A quote that never closes falls through to the plain scan below.
    if (!close.isNull()) {
        const qsizetype end = t.indexOf(close, 1);
        if (end > 0)
            return {t.left(end + 1), t.mid(end + 1).trimmed()};
    }
    qsizetype end = 0;
    // A bare name ends at a space or an opening parenthesis, so "Nome TEXT(30)" gives "Nome" and
    // "TEXT(30)".
    while (end < t.size() && !t[end].isSpace() && t[end] != QLatin1Char('('))
        ++end;
    return {t.left(end), t.mid(end).trimmed()};
}

bool isTableConstraint(const QString &item)
{
    // The keyword must stand as a whole word at the start, so a column named CHECKED stays a
    // column.
    static const QRegularExpression re(QStringLiteral("^(CONSTRAINT|PRIMARY|FOREIGN|UNIQUE|CHECK)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(item.trimmed()).hasMatch();
}

} // namespace

// Inside a quote every character is copied and only its closing character ends it, with '[' closed
// by ']'. For example, "a INT, CHECK (x IN (0, 1))" splits into "a INT" and "CHECK (x IN (0, 1))".
// A trailing empty part is dropped.
QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    int depth = 0;
    QChar quote;
    QString current;
    for (QChar c : text) {
        if (!quote.isNull()) {
            current.append(c);
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
            continue;
        }
        current.append(c);
    }
    if (!current.trimmed().isEmpty())
        parts.append(current.trimmed());
    return parts;
}

QString normalizedSql(const QString &sql)
{
    // simplified() turns each run of whitespace into one space, then spaces just inside
    // parentheses go: "CHECK ( x  IN (0,1) )" becomes "CHECK (x IN (0,1))".
    return sql.simplified().replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
}

TableDefinition TableDefinition::parse(const QString &createSql)
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\"[^\"]+\"|\\[[^\\]]+\\]|`[^`]+`|[^\\s(]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(createSql);
    // The body runs from just after the opening parenthesis to the last ')' in the text. If no ')'
    // follows the opening, there is no body and the statement throws.
    const qsizetype close = createSql.lastIndexOf(QLatin1Char(')'));
    if (!m.hasMatch() || close < m.capturedEnd())
        throw std::runtime_error("not a CREATE TABLE statement: " + createSql.toStdString());
    TableDefinition def;
    def.name = unquote(m.captured(1));
    const QString body = createSql.mid(m.capturedEnd(), close - m.capturedEnd());
    for (const QString &item : splitTopLevel(body)) {
        if (isTableConstraint(item)) {
            def.constraints.append(normalizedSql(item));
        } else {
            auto [name, rest] = firstToken(item);
            def.columns.append({unquote(name), normalizedSql(rest)});
        }
    }
    return def;
}

QString TableDefinition::createSql() const
{
    QStringList items;
    // Names are written without their original quotes, which parse removed. A column with no
    // definition is written as its name alone.
    for (const Column &c : columns)
        items.append(c.definition.isEmpty() ? c.name : c.name + QLatin1Char(' ') + c.definition);
    items.append(constraints);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(name, items.join(QLatin1String(", ")));
}

int TableDefinition::columnIndex(const QString &columnName) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TableDefinition::constraintName(const QString &constraint)
{
    // Only a named constraint yields a name; an unnamed one such as "UNIQUE (a)" gives an empty
    // string.
    static const QRegularExpression re(QStringLiteral("^\\s*CONSTRAINT\\s+(\"[^\"]+\"|\\[[^\\]]+\\]|`[^`]+`|\\S+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(constraint);
    return m.hasMatch() ? unquote(m.captured(1)) : QString();
}

int TableDefinition::constraintIndex(const QString &constraintNameWanted) const
{
    for (int i = 0; i < constraints.size(); ++i) {
        if (constraintName(constraints[i]).compare(constraintNameWanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace zeltra::data
