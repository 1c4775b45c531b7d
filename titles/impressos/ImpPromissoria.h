#pragma once

#include "report/Layout.h"

#include <QByteArray>

namespace zeltra::documentos {

// The promissory note's form, three to a sheet. Fields: the installment's Vencimento, Mes
// (the month's name in upper case), Valor, ccDuplicata, VencimentoExtenso and ValorExtenso;
// sources Empresa, Relatorio, Textos (the guarantors' six texts, the place and date, the
// scissors picture).
report::Report layoutPromissorias();

// The small scissors at the start of each cutting line, as BMP bytes.
QByteArray figuraTesoura();

} // namespace zeltra::documentos
