/*
 * Splits a title's total into numbered installments with due dates and builds the messages around
 * them. GeraParcelas checks the plan field by field, stopping at the first problem and naming the
 * field to focus, then walks DivideValor's amounts, numbering after ultimaParcela and advancing
 * each due date with ProximoVencimento.
 */
#include "Parcelamento.h"

#include "Formats.h"

#include <algorithm>
#include <limits>

namespace zeltra {
namespace {

const Money kCentavo = Money::fromCents(1);

ResultadoPlano recusa(const QString &mensagem, CampoPlano campo)
{
    ResultadoPlano r;
    r.mensagem = mensagem;
    r.campo = campo;
    return r;
}

QString foraDosLimites(const QString &campo, int minimo, int maximo)
{
    return QStringLiteral("%1 deve estar entre %2 e %3!").arg(campo).arg(minimo).arg(maximo);
}

} // namespace

Money ValorParcela(Money total, int parcelas)
{
    if (parcelas < 1)
        return Money();
    // Rounding first bases the quotient on what the field shows: 100,005 becomes 100,01, which in
    // 3 installments gives 33,34.
    return total.rounded(2).dividedBy(parcelas, 2);
}

std::vector<Money> DivideValor(Money total, int parcelas)
{
    const Money exato = total.rounded(2);
    // Less than one cent per installment cannot be split, so the result is empty.
    if (parcelas < 1 || exato < kCentavo * parcelas)
        return {};
    const Money valor = ValorParcela(exato, parcelas);
    // Example: 100,00 in 3 gives 33,33 each, and the last gets 100,00 − 66,66 = 33,34.
    const Money ultima = exato - valor * (parcelas - 1);
    if (ultima > Money()) {
        std::vector<Money> valores(static_cast<std::size_t>(parcelas), valor);
        valores.back() = ultima;
        return valores;
    }
    // The quotient was rounded up so far that nothing is left for the last: spread the cents.
    const std::int64_t centavos = exato.units() / 100;
    const Money base = Money::fromCents(centavos / parcelas);
    const std::int64_t maiores = centavos % parcelas;
    std::vector<Money> valores(static_cast<std::size_t>(parcelas), base);
    for (std::int64_t i = 0; i < maiores; ++i)
        valores[static_cast<std::size_t>(i)] += kCentavo;
    return valores;
}

QDate ProximoVencimento(const QDate &vencimento, DemaisParcelas demais, int prazo, int dia)
{
    if (demais == DemaisParcelas::ACada)
        return vencimento.addDays(prazo);
    const QDate mesSeguinte = vencimento.addMonths(1);
    // Using dia rather than the previous date's day restores a clamped day in the next month: dia
    // 31 from 31 January gives 29 February in a leap year, then 31 March.
    return QDate(mesSeguinte.year(), mesSeguinte.month(), std::min(dia, mesSeguinte.daysInMonth()));
}

ResultadoPlano GeraParcelas(const PlanoParcelas &plano)
{
    // The total field shows two decimals: what shows as 0,00 is no total.
    const Money total = plano.valorTotal.rounded(2);
    if (total.isZero())
        return recusa(QStringLiteral("Digite o valor total!"), CampoPlano::ValorTotal);
    if (total < Money())
        return recusa(QStringLiteral("O valor total não pode ser negativo!"), CampoPlano::ValorTotal);
    if (!plano.primeiraParcela.isValid())
        return recusa(QStringLiteral("Selecione a Primeira Parcela"), CampoPlano::PrimeiraParcela);
    if (plano.parcelas < kParcelasMinimo || plano.parcelas > kParcelasMaximo)
        return recusa(foraDosLimites(QStringLiteral("O número de parcelas"), kParcelasMinimo, kParcelasMaximo),
                      CampoPlano::Parcelas);
    if (plano.demais == DemaisParcelas::ACada && (plano.prazo < kPrazoMinimo || plano.prazo > kPrazoMaximo))
        return recusa(foraDosLimites(QStringLiteral("O prazo entre as parcelas"), kPrazoMinimo, kPrazoMaximo),
                      CampoPlano::Prazo);
    if (plano.demais == DemaisParcelas::TodoDia && (plano.dia < kDiaMinimo || plano.dia > kDiaMaximo))
        return recusa(foraDosLimites(QStringLiteral("O dia do vencimento"), kDiaMinimo, kDiaMaximo), CampoPlano::Dia);
    if (total < kCentavo * plano.parcelas)
        return recusa(QStringLiteral("O valor total não chega a um centavo por parcela: diminua o número de parcelas!"),
                      CampoPlano::Parcelas);
    // Written as a subtraction so the check itself cannot overflow; otherwise ++numero could pass
    // the int32 maximum.
    if (plano.ultimaParcela > std::numeric_limits<std::int32_t>::max() - plano.parcelas)
        return recusa(QStringLiteral("Não há números livres para novas parcelas depois da parcela %1!")
                          .arg(plano.ultimaParcela),
                      CampoPlano::Parcelas);

    ResultadoPlano r;
    QDate vencimento = plano.primeiraParcela;
    int numero = plano.ultimaParcela;
    // The date advances after each installment is added, so the first installment falls on
    // primeiraParcela itself.
    for (const Money valor : DivideValor(total, plano.parcelas)) {
        r.parcelas.push_back({++numero, vencimento, valor});
        vencimento = ProximoVencimento(vencimento, plano.demais, plano.prazo, plano.dia);
    }
    return r;
}

QString PerguntaMaisParcelas(int existentes, Money totalAntes, int novas, Money totalDepois)
{
    const auto parcelas = [](int n) {
        return n == 1 ? QStringLiteral("1 parcela") : QStringLiteral("%1 parcelas").arg(formats::formatInteger(n, QStringLiteral(",0")));
    };
    // A count of one is written as "1 parcela", and the closing question depends on novas alone.
    return QStringLiteral("Este título já tem %1, no total de %2. Com mais %3, ficará com %4, no total de %5. %6")
        .arg(parcelas(existentes), formats::formatMoney(totalAntes), parcelas(novas), parcelas(existentes + novas),
             formats::formatMoney(totalDepois),
             novas == 1 ? QStringLiteral("Deseja gerar a nova parcela?") : QStringLiteral("Deseja gerar as novas parcelas?"));
}

QString ConfereParcelaDigitada(const QDate &vencimento)
{
    if (!vencimento.isValid())
        return QStringLiteral("Informe o vencimento da parcela!");
    return QString();
}

} // namespace zeltra
