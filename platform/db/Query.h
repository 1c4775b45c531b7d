#pragma once

#include "db/Statement.h"
#include "db/Value.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zeltra::db {

class Connection;
class Query;

// How the program shows a field; kept by name across openings of the query.
struct FieldSettings {
    QString displayLabel;              // column title in grids; empty: the field's name
    QString displayFormat;             // float-format pattern for numbers, date pattern for dates
    QString editMask;                  // for the input bound to the field
    int displayWidth = 0;              // grid column width in pixels; 0: automatic
    bool visible = true;               // shown in grids
    std::optional<FieldKind> kind;     // overrides the kind read from the schema (computed columns)
};

// A row of a query without moving its cursor: what calculated fields and grids read.
class Record {
public:
    Record(const Query *query, int row) : query_(query), row_(row) {}
    Value value(const QString &fieldName) const;
    Value value(int fieldIndex) const;
    int row() const { return row_; }
    const Query &query() const { return *query_; }

private:
    const Query *query_;
    int row_;
};

// One column of an open query (or a lookup or calculated column added to it).
class Field {
public:
    const QString &name() const { return name_; }
    int index() const { return index_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }             // characters of a text field; 0: no limit
    bool isReadOnly() const { return readOnly_; }
    bool isRequired() const { return required_; }
    bool isLookup() const { return lookup_; }
    bool isCalculated() const { return calculated_; }
    const QString &originTable() const { return originTable_; }
    const QString &originColumn() const { return originColumn_; }
    const FieldSettings &settings() const;
    QString displayLabel() const;

    // The value in the current row (the pending row while inserting or editing).
    Value value() const;
    bool isNull() const { return value().isNull(); }
    qint64 asInteger() const { return value().asInteger(); }
    QString asString() const { return value().asString(); }
    Money asMoney() const { return value().asMoney(); }
    QDate asDate() const { return value().asDate(); }
    QDateTime asDateTime() const { return value().asDateTime(); }
    bool asBoolean() const { return value().asBoolean(); }
    QByteArray asBytes() const { return value().asBytes(); }
    QString displayText() const;

    // The value the row had when editing began (the stored value while browsing).
    Value oldValue() const;

    // Only while inserting or editing. Text is converted by the field's kind ("12,50" for
    // money, "31/01/2025" for dates); an empty text stores an empty (null) value.
    void setValue(const QVariant &value);
    void setValue(Money value) { setValue(QVariant::fromValue(value)); }
    void clear() { setValue(QVariant()); }

private:
    friend class Query;
    Query *query_ = nullptr;
    int index_ = 0;
    QString name_;
    FieldKind kind_ = FieldKind::Unknown;
    int size_ = 0;
    bool readOnly_ = true;
    bool required_ = false;
    bool lookup_ = false;
    bool calculated_ = false;
    QString originTable_;
    QString originColumn_;
};

// A query on the shared connection, in the manner of the classic data sets: SQL text
// kept as a list of lines, named parameters, a cursor with beginning and end flags,
// typed field reads. Given an update table it is editable: append, edit, post, cancel and
// delete write that table at once, rows identified by the table's primary key (or by the
// engine's row id for a table without one).
//
// Rows are read on demand: opening reads only what is looked at; moving to the last row,
// counting or any write on the connection reads the rest. A query paged by its ordering key
// (setKeyset) holds only the rows around those looked at, whatever the size of the table.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    Q_ENUM(State)

    explicit Query(Connection *connection, QObject *parent = nullptr);
    ~Query() override;

    Connection *connection() const { return connection_; }

    // SQL text. Changing it closes the query.
    const QStringList &sql() const { return sql_; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(QStringList{text}); }
    void addSql(const QString &line);
    void clearSql();
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }

    // Named parameters (":Emp"), names compared without regard to case.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();

    // The table that append/edit/post/delete write; empty for a read-only query.
    void setUpdateTable(const QString &table);
    const QString &updateTable() const { return updateTable_; }

    // Settings of a field by name, kept across openings.
    FieldSettings &fieldSettings(const QString &name);
    // A column showing sourceResult of the row of source whose sourceKey equals keyField.
    void addLookupField(const QString &name, const QString &keyField, Query *source, const QString &sourceKey,
                        const QString &sourceResult, int size = 0);
    // A column computed from the other columns of its row each time it is read.
    void addCalculatedField(const QString &name, FieldKind kind, std::function<QVariant(const Record &)> compute,
                            int size = 0);

    // Pages through the rows by an ordering key instead of reading them from the first: the
    // query is ordered by these columns (its own text has no ORDER BY), which together identify
    // a row and are compared as stored. Opening, moving to the first or the last row, moving to
    // a row by its key (locate with the key's fields), storing and deleting each read a page or
    // two around the row concerned, never the whole table. An empty list ends the paging.
    void setKeyset(const QStringList &columns);
    const QStringList &keyset() const { return keyset_; }
    static constexpr int kKeysetPage = 64;

    // Makes this query the detail of master (the installments of a title): its parameters named
    // after keyFields take the master's values in its current row (the pending row while it
    // inserts), and it is opened again whenever they change. It opens and closes with the
    // master. Before the master moves, a pending change of the detail is posted when modified,
    // otherwise cancelled, as the master does with its own. A null master ends the link.
    void setMaster(Query *master, const QStringList &keyFields);
    Query *master() const { return master_; }

    // Opening an open query does nothing; opening a query whose text names a missing
    // table or column throws DatabaseError.
    void open();
    void close();
    // Reads the rows again; the current row stays current when it still exists.
    void refresh();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Insert || state_ == State::Edit; }

    bool isEmpty();
    int recordCount();              // reads every row
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    bool allFetched() const { return !pending_ && (keyset_.isEmpty() || atEnd_); }
    // Reads up to count more rows; returns how many were read.
    int fetchMore(int count);

    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    // While browsing, whether a row comes before (after) the current one: false on the first
    // (last) row and in an empty query, whatever the flags say. May read the next row or page.
    bool hasPrior();
    bool hasNext();
    int currentRow() const { return current_; }  // from 0; -1 when empty
    // Moves to the row (from 0); false when there is none.
    bool moveTo(int row);
    // Moves to the first row whose field equals the value; false (cursor unchanged) when none.
    bool locate(const QString &fieldName, const QVariant &value);
    // The same for several fields at once. Given a paged query's ordering key, it reads only
    // the rows around the one found.
    bool locate(const QStringList &fieldNames, const QVariantList &values);

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field &field(int index);
    const Field &field(int index) const;
    Field &field(const QString &name);
    const Field &field(const QString &name) const;
    Field *findField(const QString &name);
    const Field *findField(const QString &name) const;
    Field &operator[](const QString &name) { return field(name); }

    Record record(int row) const { return Record(this, row); }
    Record currentRecord() const;

    // The value of sourceResult in the row whose keyField equals key (reads every row).
    Value lookup(const QString &keyField, const QVariant &key, const QString &resultField);
    // The row whose keyField equals key, or -1 (reads every row).
    int rowOf(const QString &keyField, const QVariant &key);

    void append();
    void edit();
    void post();
    void cancel();
    void remove();                  // deletes the current row
    // Posts a pending change that was modified, otherwise cancels it; the details first.
    void checkBrowseMode();
    bool isModified() const { return modified_; }

    // Handlers run before a post or a delete; one that throws Abort stops it silently.
    void onBeforePost(std::function<void()> handler) { beforePost_.push_back(std::move(handler)); }
    void onBeforeDelete(std::function<void()> handler) { beforeDelete_.push_back(std::move(handler)); }

    // Used by the connection.
    void settle();
    void connectionDestroyed();

    // Raw access for Record and Field.
    Value valueAt(int row, int fieldIndex) const;
    static constexpr int kPendingRow = -2;

signals:
    // Asks the controls bound to the query to write what they hold before a post.
    void updateRecord();
    void afterOpen();
    void afterClose();
    void afterScroll();
    void newRecord();
    void afterPost();
    void afterDelete();
    void afterCancel();
    void afterRefresh();
    void stateChanged();
    void fieldChanged(const QString &fieldName);
    // For models over the query.
    void rowsReset();
    void rowsFetched(int first, int last);
    void rowChanged(int row);
    void rowRemoved(int row);
    void pendingRowAdded();        // while inserting, the pending row shows after the last row
    void pendingRowDiscarded();

private:
    friend class Field;
    struct LookupDefinition {
        QString name, keyField, sourceKey, sourceResult;
        Query *source;
        int size;
    };
    struct CalculatedDefinition {
        QString name;
        FieldKind kind;
        std::function<QVariant(const Record &)> compute;
        int size;
    };
    using Row = QList<QVariant>;

    void requireOpen() const;
    void requireBrowse(const char *operation) const;
    void setState(State s);
    bool fetchRow();                     // one more row; false when none is left
    Row readRow(const Statement &stmt) const;
    // Keyset paging: one page of rows before, from or after a key (in the query's order), and
    // the rows held replaced or extended by pages.
    QString pageSql(const QString &keyComparison, bool descending) const;
    QList<Row> readPage(const QString &keyComparison, const QVariantList &key, bool descending);
    QVariantList keyOf(const Row &row) const;
    void resolveKeyset();
    void holdFromStart();
    void holdToEnd();
    void holdAround(const QVariantList &key);
    bool holdNextPage();
    int holdPriorPage();
    bool locateKey(const QList<int> &indexes, const QVariantList &values);
    void refreshPaged();
    void postedPaged();
    static bool sameKey(const QVariantList &a, const QVariantList &b);
    bool ensureRow(int row);             // reads up to that row
    void fetchAll();
    void buildFields(const Statement &stmt);
    void addVirtualFields();
    QString preparedSql() const;
    void setPendingValue(int fieldIndex, const QVariant &stored);
    const QHash<QString, int> &lookupIndex(const Field &key);
    void validatePending() const;
    void writeInsert();
    void writeUpdate();
    void reloadRow(Row &row, const QString &where, const Params &params);
    std::pair<QString, Params> identityOf(const Row &row) const;
    const Row *rowAt(int row) const;
    void emitScroll();
    QVariantList masterValues() const;
    QStringList masterKey() const;
    void followMaster();

    Connection *connection_;
    QStringList sql_;
    Params params_;
    QString updateTable_;
    QHash<QString, FieldSettings> settings_;
    std::vector<LookupDefinition> lookups_;
    std::vector<CalculatedDefinition> calculated_;
    std::vector<std::function<void()>> beforePost_;
    std::vector<std::function<void()>> beforeDelete_;

    State state_ = State::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, int> fieldIndex_;
    int storedCount_ = 0;           // columns read from the statement (hidden row id excluded)
    int rowidColumn_ = -1;          // position of the hidden row id in a row, or -1
    QList<int> keyFields_;          // fields that identify a row of the update table
    std::unique_ptr<Statement> pending_;
    QList<Row> rows_;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    Row pendingRow_;
    Row originalRow_;
    int editRow_ = -1;              // row being edited; insert position while inserting
    bool modified_ = false;

    QHash<QString, QHash<QString, int>> lookupIndexes_;

    QStringList keyset_;            // ordering key of a paged query; empty when rows are read from the first
    QList<int> keysetFields_;       // its field indexes
    bool atStart_ = true;           // paged: the rows held begin with the first row of the result
    bool atEnd_ = true;             // paged: they end with its last row

    QPointer<Query> master_;
    QStringList masterFields_;
    QStringList openedMasterKey_;   // the master's key this detail was opened with
    QList<QPointer<Query>> details_;
};

} // namespace zeltra::db
