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

PagedQuerySource::PagedQuerySource(db::Connection &connection, QStringList sql, QHash<QString, QVariant> params,
                                   int blockRows)
    : connection_(connection), sql_(std::move(sql)), params_(std::move(params)), blockRows_(blockRows)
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

void PagedQuerySource::readBlock(int first)
{
    block_ = std::make_unique<db::Query>(&connection_);
    block_->setSql(sql_ + QStringList{QStringLiteral("LIMIT :LinhasDoBloco OFFSET :PrimeiraDoBloco")});
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        block_->setParam(it.key(), it.value());
    block_->setParam(QStringLiteral("LinhasDoBloco"), blockRows_);
    block_->setParam(QStringLiteral("PrimeiraDoBloco"), first);
    block_->open();
    block_->recordCount();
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
