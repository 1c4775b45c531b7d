#pragma once

#include "Bancos.h"
#include "Cobranca.h"
#include "db/Statement.h"

// What the collection's sources share, kept out of its public header.
namespace zeltra::banks {

// Sets the query's text and parameters and opens it.
void abreConsulta(db::Query &q, const QString &sql, const db::Params &params);
// :emp, :dup and :par of an installment.
db::Params paramsParcela(const receivables::ChaveParcela &parcela);
// The slip as the bank's table of fields takes it.
Boleto boletoDaConta(const ContaDeCobranca &conta, qint64 sequencia, int parcela, const QDate &vencimento, Money valor);

} // namespace zeltra::banks
