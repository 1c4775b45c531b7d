#pragma once

#include "Recebimentos.h"

// What is overdue or falls due soon: the installments the panel lists at start.
namespace zeltra::receivables {

struct ParcelaVencida {
    ParcelaEncontrada parcela;
    Money aberto;         // the amount less the principal of the receipts not reversed
    int diasAtraso = 0;   // calendar days after the due date; 0 while not yet due
    QString vencimentoGuardado;   // as stored: where the next page starts
};

// The open installments due up to `dias` days after `hoje`, overdue ones included: their totals,
// and the first of them by due date (the rest are read a page at a time with maisVencidas).
struct ParcelasVencidas {
    QDate hoje;
    int dias = 0;
    QList<ParcelaVencida> parcelas;   // read so far, by due date
    int quantidade = 0;               // all of them
    int quantidadeVencidas = 0;
    Money vencido;                    // the open amount of the overdue ones
    Money aVencer;                    // of those not yet due
    bool todasLidas() const { return parcelas.size() >= quantidade; }
};

ParcelasVencidas parcelasVencidas(db::Connection &connection, const QDate &hoje, int dias, int primeiras = 200);
// Reads up to `quantas` more into the list.
void maisVencidas(db::Connection &connection, ParcelasVencidas &lista, int quantas = 200);

} // namespace zeltra::receivables
