#pragma once

#include "report/Layout.h"

namespace zeltra::documentos {

// The duplicata's form: the first copy with the dotted cutting rule and, when asked, the
// second copy with the invoice list. Fields: the installment's Vencimento, Valor,
// ccDuplicata and Extenso; sources Empresa, Relatorio, Titulo, Soma, Textos and Faturas.
report::Report layoutDuplicatas(bool segundaVia);

} // namespace zeltra::documentos
