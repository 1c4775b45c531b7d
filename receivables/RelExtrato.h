#pragma once

#include "Extrato.h"
#include "report/Document.h"

#include <QDateTime>

#include <memory>

namespace zeltra::receivables {

// "Extrato do Cliente" on A4 across: the client and the period at the head of every page, the
// installments by company with the company's totals, "Total Geral" at the end, the printing time
// and "n de N" at the foot.
report::Report layoutExtrato();

std::shared_ptr<report::Document> documentoExtrato(Extrato extrato, const QDateTime &impressoEm);

} // namespace zeltra::receivables
