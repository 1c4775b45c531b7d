#pragma once

#include "Recebimentos.h"

// What is overdue or falls due soon: the installments the panel lists at start, and its settings.
namespace zeltra::receivables {

struct ParcelaVencida {
    ParcelaEncontrada parcela;
    Money aberto;         // the amount less the principal of the receipts not reversed
    int diasAtraso = 0;   // calendar days after the due date; 0 while not yet due
};

struct ParcelasVencidas {
    QList<ParcelaVencida> parcelas;   // by due date
    Money vencido;                    // the open amount of the overdue ones
    Money aVencer;                    // of those not yet due
    int quantidadeVencidas = 0;
};

// The open installments due up to `dias` days after `hoje`, overdue ones included.
ParcelasVencidas parcelasVencidas(db::Connection &connection, const QDate &hoje, int dias);

} // namespace zeltra::receivables
