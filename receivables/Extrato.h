#pragma once

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zeltra::db {
class Connection;
}

// The client statement: every installment of one client falling due in a period, with what its
// receipts (those not reversed) paid of it and what is still open.
namespace zeltra::receivables {

struct FiltroExtrato {
    qint64 cliente = 0;
    std::optional<qint64> empresa;   // every company when empty
    QDate inicio;                    // due dates from (open when invalid)
    QDate fim;                       // up to, inclusive (open when invalid)
    QDate posicao;                   // the day the days late are counted to
};

struct LinhaExtrato {
    int empresa = 0;
    QString nomeEmpresa;             // trade name
    int duplicata = 0;
    int parcela = 0;
    int parcelas = 0;                // of the title
    QDate emissao;
    QDate vencimento;
    Money valor;
    QDate recebidoEm;                // the installment's receipt date, once settled
    Money recebido;                  // principal of the receipts
    Money juros;
    Money multa;
    Money desconto;
    Money aberto;                    // nothing once settled
    int diasAtraso = 0;              // to the receipt date, or to the position while open
    Money saldo;                     // running open balance within the company, by due date
    QString numero() const;          // "12 - 1/3"
};

struct Extrato {
    FiltroExtrato filtro;
    QString cliente;                 // legal name
    QString documento;               // CPF/CNPJ
    QList<LinhaExtrato> linhas;      // by company, due date, title and installment
};

// Throws RecebimentoRecusado when the client does not exist.
Extrato leExtrato(db::Connection &connection, const FiltroExtrato &filtro);

// The spreadsheet file: a line per installment, amounts as "1234,56".
QString nomeArquivoCsvExtrato(const Extrato &extrato);
QStringList cabecalhoCsvExtrato();
QByteArray csvExtrato(const Extrato &extrato);

// "Extrato de 01/03/2025 a 31/03/2025", open ends said as such.
QString periodoExtrato(const QDate &inicio, const QDate &fim);

} // namespace zeltra::receivables
