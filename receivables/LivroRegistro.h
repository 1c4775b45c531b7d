#pragma once

#include "report/Document.h"

#include <QDate>
#include <QDateTime>

#include <memory>

namespace zeltra::db {
class Connection;
}

// The register of duplicatas on paper: its entries of a period in order on numbered landscape
// pages, a term of opening on the first page and a term of closing on the last, each naming the
// company, its CNPJ, the number of pages and the date.
namespace zeltra::receivables {

report::Report layoutLivro();

// The company's book for the period (an empty date leaves that end open), printed at that
// moment. Null when the period has no entries.
std::shared_ptr<report::Document> livroDeRegistro(db::Connection &connection, qint64 empresa, const QDate &de,
                                                  const QDate &ate, const QDateTime &agora);

} // namespace zeltra::receivables
