#include "report/Source.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace zeltra::report {

db::Value TableSource::value(int row, const QString &field)
{
    if (row < 0 || row >= count())
        return {};
    return rows_[static_cast<size_t>(row)].value(field);
}

void TableSource::set(const QString &field, const db::Value &value)
{
    if (rows_.empty())
        addRow();
    rows_.back().insert(field, value);
}

QuerySource::QuerySource(std::unique_ptr<db::Query> query) : query_(std::move(query))
{
    query_->open();
}

QuerySource::~QuerySource() = default;

int QuerySource::count()
{
    return query_->recordCount();
}

db::Value QuerySource::value(int row, const QString &field)
{
    if (row < 0 || row >= count() || !query_->findField(field))
        return {};
    return query_->record(row).value(field);
}

PagedQuerySource::PagedQuerySource(db::Connection &connection, QStringList sql, QStringList keyColumns,
                                   QHash<QString, QVariant> params, int blockRows)
    : connection_(connection), sql_(std::move(sql)), keyColumns_(std::move(keyColumns)), params_(std::move(params)),
      blockRows_(blockRows)
{
}

PagedQuerySource::~PagedQuerySource() = default;

int PagedQuerySource::count()
{
    if (count_ < 0) {
        db::Query contagem(&connection_);
        contagem.setSql(QStringList{QStringLiteral("SELECT COUNT(*) AS Linhas FROM (")} + sql_ +
                        QStringList{QStringLiteral(")")});
        for (auto it = params_.cbegin(); it != params_.cend(); ++it)
            contagem.setParam(it.key(), it.value());
        contagem.open();
        count_ = static_cast<int>(contagem.field(QStringLiteral("Linhas")).asInteger());
    }
    return count_;
}

// The block after a key, or at a position: the statement's rows ordered by the key.
QString PagedQuerySource::blockSql(bool afterKey) const
{
    QStringList columns, values;
    for (int i = 0; i < keyColumns_.size(); ++i) {
        columns << db::quotedName(keyColumns_[i]);
        values << QStringLiteral(":zeltra_k%1").arg(i);
    }
    QString sql = QStringLiteral("SELECT * FROM (") + sql_.join(QLatin1Char('\n')) + QStringLiteral("\n) AS zeltra_bloco");
    if (afterKey)
        sql += QStringLiteral(" WHERE (") + columns.join(QLatin1String(", ")) + QStringLiteral(") > (")
               + values.join(QLatin1String(", ")) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY ") + columns.join(QLatin1String(", ")) + QStringLiteral(" LIMIT :zeltra_linhas");
    return afterKey ? sql : sql + QStringLiteral(" OFFSET :zeltra_primeira");
}

void PagedQuerySource::readBlock(int first)
{
    // The block that follows the one held starts after its last key; any other, at its position.
    const bool next = block_ && first == blockFirst_ + blockRows_ && block_->recordCount() == blockRows_;
    auto block = std::make_unique<db::Query>(&connection_);
    block->setSql(blockSql(next));
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        block->setParam(it.key(), it.value());
    block->setParam(QStringLiteral("zeltra_linhas"), blockRows_);
    if (next) {
        const db::Record last = block_->record(blockRows_ - 1);
        for (int i = 0; i < keyColumns_.size(); ++i)
            block->setParam(QStringLiteral("zeltra_k%1").arg(i), last.value(keyColumns_[i]).stored());
    } else {
        block->setParam(QStringLiteral("zeltra_primeira"), first);
    }
    block->open();
    block->recordCount();
    block_ = std::move(block);
    blockFirst_ = first;
}

db::Value PagedQuerySource::value(int row, const QString &field)
{
    if (row < 0 || row >= count())
        return {};
    if (!block_ || row < blockFirst_ || row >= blockFirst_ + blockRows_)
        readBlock(row - row % blockRows_);
    if (!block_->findField(field) || row - blockFirst_ >= block_->recordCount())
        return {};
    return block_->record(row - blockFirst_).value(field);
}

} // namespace zeltra::report
