#pragma once

#include "report/Document.h"

#include <QDateTime>
#include <QList>

#include <memory>

namespace zeltra::db {
class Connection;
}

namespace zeltra::receivables {

// The receipt's form, two to an A4 sheet. Fields of its rows: Numero, Via, Empresa, EmpresaCnpj,
// EmpresaEndereco, Valor, Corpo (the sentence with the payer, the amount in words and the
// installment), Composicao, Meio, Estorno, LocalData, Assinatura.
report::Report layoutRecibo();

// "Recibo" of the receipts given, in that order. A reprint says "2ª via". Throws
// RecebimentoRecusado when a receipt is not found.
std::shared_ptr<report::Document> recibos(db::Connection &connection, const QList<qint64> &ids, bool segundaVia);

// The receipts to print now: a "2ª via" when any of them was printed before; they are marked
// printed.
std::shared_ptr<report::Document> imprimeRecibos(db::Connection &connection, const QList<qint64> &ids);

} // namespace zeltra::receivables
