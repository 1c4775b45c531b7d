#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The database's tables as the program knows them today, and the column types of the
// Access schema they were first written for, kept on SQLite with checks that give each
// type its meaning (Byte 0-255, Logical 0/1, text of at most n characters, exact money,
// ISO dates).
namespace zeltra::data {

enum class ColumnType { Integer, AutoInc, Byte, Currency, Date, Logical, Text, VarChar, OLEObject };

struct ColumnSpec {
    ColumnSpec(QString columnName, ColumnType columnType, int columnSize = 0, bool isNotNull = false)
        : name(std::move(columnName)), type(columnType), size(columnSize), notNull(isNotNull) {}
    QString name;
    ColumnType type;
    int size;          // characters, for Text and VarChar
    bool notNull;
};

struct TableSpec {
    QString name;
    QList<ColumnSpec> columns;
    QStringList constraints;   // table constraints, each as written in CREATE TABLE
    const ColumnSpec &column(const QString &name) const;
};

// The column as written in CREATE TABLE and ALTER TABLE ... ADD COLUMN:
// "RazaoSocial TEXT(100) CHECK (length(RazaoSocial) <= 100)".
QString columnDefinition(const ColumnSpec &column);
// The same without the column's name: "TEXT(100) CHECK (length(RazaoSocial) <= 100)".
QString columnTypeDefinition(const ColumnSpec &column);
QString createTableSql(const TableSpec &table);

// The current schema, in creation order (referenced tables first).
const QList<TableSpec> &currentSchema();
const TableSpec &currentTable(const QString &name);
const ColumnSpec &currentColumn(const QString &table, const QString &column);

// Indexes that keep the lookups of relationships quick; not part of what any query sees.
const QStringList &indexStatements();

// The title search's index of notes: an accent-free, case-folded copy of each title's notes
// (ObservacoesBusca, one row per title with notes), kept by triggers on Duplicatas, under a
// full-text index of its trigrams (ObservacoesTrigramas), kept by triggers on the copy, that
// finds any piece of three characters or more. The statements that make them, in order.
const QStringList &buscaObservacoesStatements();
// Fills the copy from the titles present; the index follows through its triggers.
QString preencheBuscaObservacoesSql();

// A company's charges on late payments, as percentages in units of the money type (four decimals):
// 2 % fine, 1 % interest a month, unless the company register says otherwise.
inline constexpr long long kMultaPadrao = 20000;
inline constexpr long long kJurosMesPadrao = 10000;
// What the receipts need of a file that has the company's charges already: the defaults on the
// companies present and the table of receipts.
QStringList recebimentosStatements();
// The bank collection's tables (accounts, the titles' accounts, remessas, boletos, retornos and
// their lines), for a file that has the receipts already.
QStringList cobrancaStatements();

// The schema version the current structure carries, and the first update-check date
// that a new version row gets.
inline constexpr const char *kVersaoSchema = "4.4.3.0";
inline const QDate kDataSiteInicial{2009, 6, 9};

} // namespace zeltra::data
