#pragma once

#include "report/Document.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace zeltra {

class FonteRelTitulos;

// The titles report on A4: its title at the head of every page; the installments grouped by
// kind and by drawee (the drawee's header from its first row, "Total :" under it), each group
// kept on one page when it fits; "Total Geral :" at the end; the printing time and "n de N"
// at the foot. Detail fields are those of FonteRelTitulos; source Textos gives Titulo and Impresso.
report::Report LayoutRelTitulos();

// The layout over the rows, with its title and the moment of printing.
std::shared_ptr<report::Document> DocumentoRelTitulos(std::shared_ptr<FonteRelTitulos> linhas, const QString &titulo,
                                                      const QDateTime &impressoEm);

// "15/03/2025   às  14:05", as the foot shows it.
QString TextoImpressoEm(const QDateTime &momento);

} // namespace zeltra
