#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <vector>

// The installment plan of a title: a total split into installments with due dates a fixed
// number of days apart or on a fixed day of each month, numbered after the installments the
// title already has.
namespace zeltra {

// Limits of the generator's fields.
inline constexpr int kParcelasMinimo = 1;
inline constexpr int kParcelasMaximo = 360;
inline constexpr int kPrazoMinimo = 1;
inline constexpr int kPrazoMaximo = 1000;
inline constexpr int kDiaMinimo = 1;
inline constexpr int kDiaMaximo = 31;

// One installment of a title (a row of ItensDuplicata without its title).
struct Parcela {
    int numero = 0;         // Parcela
    QDate vencimento;       // Vencimento
    Money valor;            // Valor

    bool operator==(const Parcela &) const = default;
};

// How the due dates after the first advance: "A cada" so many "dias", or "Todo dia" so
// much "de cada mês".
enum class DemaisParcelas { ACada, TodoDia };

struct PlanoParcelas {
    Money valorTotal;                               // "Valor Total"
    int parcelas = 1;                               // "Parcelas"
    QDate primeiraParcela;                          // "Primeira Parcela"; null while empty
    DemaisParcelas demais = DemaisParcelas::ACada;
    int prazo = 30;                                 // "A cada" … "dias"
    int dia = 1;                                    // "Todo dia" … "de cada mês"
    int ultimaParcela = 0;                          // highest number the title already has; 0 for none
};

// The field a refusal is about, for the window to put the focus in.
enum class CampoPlano { Nenhum, ValorTotal, Parcelas, PrimeiraParcela, Prazo, Dia };

struct ResultadoPlano {
    QString mensagem;                 // empty when the plan was generated
    CampoPlano campo = CampoPlano::Nenhum;
    std::vector<Parcela> parcelas;    // in order of number; empty when refused

    bool ok() const { return mensagem.isEmpty(); }
};

// "Vr da Parcela": the total divided by the count, rounded half away from zero to cents
// (0,00 for a count below one).
Money ValorParcela(Money total, int parcelas);

// The amounts of a run, which add up exactly to the total rounded to cents: every installment
// carries "Vr da Parcela" and the last one the difference; when the difference would leave the
// last at zero or below, the cents are spread as evenly as possible, the larger ones first.
// Needs a positive total of at least one cent per installment.
std::vector<Money> DivideValor(Money total, int parcelas);

// The due date after the given one: so many days later ("A cada"), or one calendar month later
// on the chosen day ("Todo dia"), a day the month lacks becoming its last day.
QDate ProximoVencimento(const QDate &vencimento, DemaisParcelas demais, int prazo, int dia);

// The installments of one run of "&Gerar Parcelas", or the message that refuses it.
ResultadoPlano GeraParcelas(const PlanoParcelas &plano);

// The question before a run is added to a title that has installments already: how many it
// has and their total, how many it will have and their total once the run is stored.
QString PerguntaMaisParcelas(int existentes, Money totalAntes, int novas, Money totalDepois);

// The manual entry row: the message when it cannot be stored as typed (empty when it can).
// An installment needs its due date; every other refusal is the database's.
QString ConfereParcelaDigitada(const QDate &vencimento);

} // namespace zeltra
