#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <optional>

// What a late or early payment of an installment adds or takes away: the fine, the interest,
// the title's discount, and how an amount received is split among them.
namespace zeltra::receivables {

// A company's charges, as percentages with four decimals (2 % is Money 2,0000).
struct Taxas {
    Money multaPercentual = Money::fromReais(2);
    Money jurosMensalPercentual = Money::fromReais(1);
};

// The title's discount ("Desconto de … Até"), read from its two free texts.
struct RegraDesconto {
    enum class Tipo { Nenhum, Percentual, Valor };
    enum class Prazo { Nenhum, Data, Vencimento };
    Tipo tipo = Tipo::Nenhum;
    Money valor;               // the percentage or the amount
    Prazo prazo = Prazo::Nenhum;
    QDate data;                // for Prazo::Data
    // Why texts that were filled in give no automatic discount; empty when they do, or when
    // the title has no discount at all.
    QString motivo;

    bool automatico() const { return tipo != Tipo::Nenhum && prazo != Prazo::Nenhum; }
    // The last day the discount is granted for an installment due on vencimento.
    QDate limite(const QDate &vencimento) const;
};

// "2%", "2,5 %" or "R$ 10,00" at the start of descontoDe; a date dd/mm/aaaa at the start of
// descontoAte, or a text naming the due date ("O VENCIMENTO"). Anything else: no automatic
// discount, with the reason.
RegraDesconto interpretaDesconto(const QString &descontoDe, const QString &descontoAte);

// Where an open installment stands before a new receipt.
struct SituacaoParcela {
    QDate vencimento;
    Money principalAberto;
    // Interest runs from here: the due date, or the date of the last receipt that paid
    // interest up to its day.
    QDate inicioJuros;
    // A fine is charged once: not again after a late receipt.
    bool multaJaCobrada = false;
};

// What the payment of the open principal on a given date comes to.
struct Encargos {
    Money principal;
    Money multa;
    Money juros;
    Money desconto;
    int diasAtraso = 0;
    Money total() const { return principal + multa + juros - desconto; }
};

// The fine and the discount on a principal, rounded half away from zero to the cent.
Money percentualSobre(Money principal, Money percentual);
// Simple interest: the monthly rate divided by 30 for each calendar day, rounded once to the cent.
Money jurosSobre(Money principal, Money percentualMensal, qint64 dias);

// Days late counted from the original due date; none when paid by the first business day
// on or after it.
int diasDeAtraso(const QDate &vencimento, const QDate &pagamento);

Encargos calculaEncargos(const SituacaoParcela &parcela, const Taxas &taxas, const RegraDesconto &desconto,
                         const QDate &pagamento);

// How an amount received is recorded.
struct Distribuicao {
    Money principal;
    Money multa;
    Money juros;
    Money desconto;
    bool quita = false;          // the installment is settled
    bool acimaDoDevido = false;  // more than what was due: the excess goes to the principal
};

// Splits the amount received over the charges (possibly edited by the user). An amount that
// covers the total settles the installment; a smaller one pays the fine and the interest first
// and the rest of the principal, with no discount. The error names the field at fault.
struct ResultadoDistribuicao {
    std::optional<Distribuicao> distribuicao;
    QString campo;
    QString erro;
};
ResultadoDistribuicao distribui(const Encargos &encargos, Money recebido);

} // namespace zeltra::receivables
