#pragma once

#include "Atraso.h"
#include "report/Document.h"

#include <QDateTime>
#include <QImage>

#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace zeltra::receivables {

// "Contas a Receber por Atraso" on A4 across: a line per client (or per installment, grouped by
// client, with the client's totals), an amount column per bucket and the total; at the end the
// totals, each bucket's share and the bar chart of the buckets.
report::Report layoutAtraso(bool detalhado);

std::shared_ptr<report::Document> documentoAtraso(Atraso atraso, const QDateTime &impressoEm);

// The bars of the buckets' totals, as the window shows them.
QChart *graficoAtraso(const QStringList &nomes, const std::array<Money, kFaixas> &totais);
// The chart drawn on white at that size, in pixels, for the printed report.
QImage imagemGraficoAtraso(const QStringList &nomes, const std::array<Money, kFaixas> &totais, const QSize &tamanho);

} // namespace zeltra::receivables
