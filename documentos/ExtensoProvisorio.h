#pragma once

// TEMPORARY: stands in for the module `Extensos` (amount in words) and the printed
// installment number until the titles library that owns them lands; then this file goes
// and its two callers in Impressos.cpp use that library instead.

#include "Money.h"

#include <QString>

namespace zeltra::provisorio {

QString Extenso(Money valor);
QString ccDuplicata(qint64 duplicata, qint64 parcela, qint64 parcelas);

} // namespace zeltra::provisorio
