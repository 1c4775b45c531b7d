#pragma once

#include "Cobranca.h"
#include "report/Document.h"

#include <memory>

namespace zeltra::banks {

// What an imported retorno did, line by line, on A4: the installment, the nosso número, the
// bank's occurrence, the value paid against the face value and what was done. Fields of its
// rows: Linha, Parcela, NossoNumero, Ocorrencia, ValorTitulo, ValorPago, Resultado; of its
// one-row source "Retorno": Conta, Arquivo, Nsa, Importado, Resumo.
report::Report layoutRelatorioRetorno();

std::shared_ptr<report::Document> relatorioRetorno(const RetornoImportado &retorno);

} // namespace zeltra::banks
