#include "Encargos.h"

#include "DiasUteis.h"
#include "Formats.h"

#include <QRegularExpression>

namespace zeltra::receivables {
namespace {

__extension__ typedef __int128 Wide;

// numerator / denominator, rounded half away from zero (denominator > 0).
std::int64_t arredonda(Wide numerador, Wide denominador)
{
    const Wide metade = denominador / 2;
    const Wide q = numerador >= 0 ? (numerador + metade) / denominador : -((-numerador + metade) / denominador);
    return static_cast<std::int64_t>(q);
}

constexpr Wide kPorCento = 100;
constexpr Wide kCentavo = Money::kScale / 100;

QString semAcentoMaiusculo(const QString &texto)
{
    QString s = texto.normalized(QString::NormalizationForm_D);
    s.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
    return s.toUpper();
}

} // namespace

QDate RegraDesconto::limite(const QDate &vencimento) const
{
    const QDate base = prazo == Prazo::Data ? data : vencimento;
    // A deadline on a day the banks are closed reaches the next business day, as the due date does.
    return proximoDiaUtil(base);
}

RegraDesconto interpretaDesconto(const QString &descontoDe, const QString &descontoAte)
{
    RegraDesconto r;
    const QString de = descontoDe.trimmed();
    const QString ate = descontoAte.trimmed();
    if (de.isEmpty() && ate.isEmpty())
        return r;

    static const QRegularExpression percentual(QStringLiteral("^(\\d{1,3}(?:,\\d{1,4})?)\\s*%"));
    static const QRegularExpression valor(QStringLiteral("^R\\$\\s*(\\d{1,3}(?:\\.\\d{3})+(?:,\\d{1,4})?|\\d+(?:,\\d{1,4})?)(?![\\d.,])"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const auto m = percentual.match(de); m.hasMatch()) {
        r.valor = Money::parse(m.captured(1)).value_or(Money());
        if (r.valor > Money::fromReais(100) || r.valor.isZero()) {
            r.motivo = QStringLiteral("O percentual de \"Desconto de\" (%1) não é válido; informe o desconto.").arg(de);
            r.valor = Money();
            return r;
        }
        r.tipo = RegraDesconto::Tipo::Percentual;
    } else if (const auto v = valor.match(de); v.hasMatch() && Money::parse(v.captured(1)).has_value()) {
        r.valor = *Money::parse(v.captured(1));
        r.tipo = r.valor.isZero() ? RegraDesconto::Tipo::Nenhum : RegraDesconto::Tipo::Valor;
    }
    if (r.tipo == RegraDesconto::Tipo::Nenhum) {
        r.motivo = QStringLiteral("\"Desconto de\" (%1) não começa por um percentual nem por um valor; informe o desconto.")
                       .arg(de);
        return r;
    }

    static const QRegularExpression data(QStringLiteral("^(\\d{2}/\\d{2}/\\d{4})(?!\\d)"));
    if (const auto m = data.match(ate); m.hasMatch() && QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy")).isValid()) {
        r.prazo = RegraDesconto::Prazo::Data;
        r.data = QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy"));
    } else if (semAcentoMaiusculo(ate).contains(QLatin1String("VENCIMENTO"))) {
        r.prazo = RegraDesconto::Prazo::Vencimento;
    } else {
        r.motivo = QStringLiteral("\"Até\" (%1) não é uma data nem o vencimento; informe o desconto.").arg(ate);
        r.tipo = RegraDesconto::Tipo::Nenhum;
        r.valor = Money();
    }
    return r;
}

Money percentualSobre(Money principal, Money percentual)
{
    const Wide n = Wide(principal.units()) * percentual.units();
    return Money::fromCents(arredonda(n, kPorCento * Money::kScale * kCentavo));
}

Money jurosSobre(Money principal, Money percentualMensal, qint64 dias)
{
    if (dias <= 0)
        return Money();
    const Wide n = Wide(principal.units()) * percentualMensal.units() * dias;
    return Money::fromCents(arredonda(n, kPorCento * Money::kScale * 30 * kCentavo));
}

int diasDeAtraso(const QDate &vencimento, const QDate &pagamento)
{
    if (pagamento <= proximoDiaUtil(vencimento))
        return 0;
    return static_cast<int>(vencimento.daysTo(pagamento));
}

Encargos calculaEncargos(const SituacaoParcela &parcela, const Taxas &taxas, const RegraDesconto &desconto,
                         const QDate &pagamento)
{
    Encargos e;
    e.principal = parcela.principalAberto;
    e.diasAtraso = diasDeAtraso(parcela.vencimento, pagamento);
    if (e.diasAtraso > 0) {
        if (!parcela.multaJaCobrada)
            e.multa = percentualSobre(e.principal, taxas.multaPercentual);
        const QDate inicio = parcela.inicioJuros.isValid() ? std::max(parcela.inicioJuros, parcela.vencimento)
                                                           : parcela.vencimento;
        e.juros = jurosSobre(e.principal, taxas.jurosMensalPercentual, inicio.daysTo(pagamento));
    }
    if (desconto.automatico() && pagamento <= desconto.limite(parcela.vencimento)) {
        e.desconto = desconto.tipo == RegraDesconto::Tipo::Percentual ? percentualSobre(e.principal, desconto.valor)
                                                                      : std::min(desconto.valor, e.principal);
    }
    return e;
}

ResultadoDistribuicao distribui(const Encargos &encargos, Money recebido)
{
    const QString valorRecebido = QStringLiteral("Valor Recebido");
    for (const auto &[campo, valor] : {std::pair{QStringLiteral("Multa"), encargos.multa},
                                       std::pair{QStringLiteral("Juros"), encargos.juros},
                                       std::pair{QStringLiteral("Desconto"), encargos.desconto}}) {
        if (valor < Money())
            return {std::nullopt, campo, QStringLiteral("\"%1\" não pode ser negativo.").arg(campo)};
    }
    if (encargos.desconto > encargos.principal + encargos.multa + encargos.juros)
        return {std::nullopt, QStringLiteral("Desconto"), QStringLiteral("\"Desconto\" é maior que o valor devido.")};
    if (recebido <= Money())
        return {std::nullopt, valorRecebido, QStringLiteral("\"Valor Recebido\" deve ser maior que zero.")};

    Distribuicao d;
    d.multa = encargos.multa;
    d.juros = encargos.juros;
    if (recebido >= encargos.total()) {
        d.desconto = encargos.desconto;
        d.principal = recebido - d.multa - d.juros + d.desconto;
        d.quita = true;
        d.acimaDoDevido = recebido > encargos.total();
        return {d, {}, {}};
    }
    if (recebido < encargos.multa + encargos.juros)
        return {std::nullopt, valorRecebido,
                QStringLiteral("\"Valor Recebido\" (R$ %1) não cobre a multa e os juros (R$ %2): um recebimento "
                               "parcial paga primeiro os encargos. Receba mais ou reduza a multa ou os juros.")
                    .arg(formats::formatMoney(recebido), formats::formatMoney(encargos.multa + encargos.juros))};
    d.principal = recebido - d.multa - d.juros;
    return {d, {}, {}};
}

} // namespace zeltra::receivables
