#include "CodigoBarras.h"

#include "Digitos.h"

namespace zeltra::banks {
namespace {

const QDate kBaseFator(1997, 10, 7);
const QDate kRecomecoFator(2025, 2, 22);
constexpr qint64 kDiasAteRecomeco = 10000;
constexpr int kCiclo = 9000;
constexpr int kMenorFator = 1000;
constexpr std::int64_t kMaiorValor = 9'999'999'999;

// The three fields of the linha that carry a check digit: where their digits lie in the
// barcode, in the order they are written.
struct Trecho {
    int inicio, tamanho;
};
struct CampoLinha {
    Trecho trechos[2];
};
// Field 1: bank, currency and the free field's first 5; fields 2 and 3: the next 10 each.
const CampoLinha kCamposLinha[] = {
    {{{0, 4}, {19, 5}}},
    {{{24, 10}, {0, 0}}},
    {{{34, 10}, {0, 0}}},
};

QString digitosDoCampo(const QString &codigo, const CampoLinha &campo)
{
    QString digitos;
    for (const Trecho &t : campo.trechos)
        digitos += codigo.mid(t.inicio, t.tamanho);
    return digitos;
}

QString agrupado(const QString &campo)
{
    return campo.left(5) + u'.' + campo.mid(5);
}

} // namespace

Resultado<int> fatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        return Resultado<int>::falha(QStringLiteral("O vencimento não é uma data válida."));
    const qint64 dias = kBaseFator.daysTo(vencimento);
    if (dias < kMenorFator)
        return Resultado<int>::falha(QStringLiteral("O vencimento é anterior a 03/07/2000."));
    if (vencimento < kRecomecoFator)
        return {static_cast<int>(dias), {}};
    return {static_cast<int>(kMenorFator + (dias - kDiasAteRecomeco) % kCiclo), {}};
}

Resultado<std::int64_t> valorEmCentavos(Money valor)
{
    constexpr std::int64_t kUnidadesPorCentavo = Money::kScale / 100;
    if (valor < Money())
        return Resultado<std::int64_t>::falha(QStringLiteral("O valor do boleto não pode ser negativo."));
    if (valor.units() % kUnidadesPorCentavo != 0)
        return Resultado<std::int64_t>::falha(QStringLiteral("O valor do boleto tem frações de centavo."));
    const std::int64_t centavos = valor.units() / kUnidadesPorCentavo;
    if (centavos > kMaiorValor)
        return Resultado<std::int64_t>::falha(
            QStringLiteral("O valor do boleto passa de 99.999.999,99, o maior que o código de barras leva."));
    return {centavos, {}};
}

QString digitoGeral(const QString &semDigito)
{
    return digitoModulo11(semDigito, pesosDoisA(9, RestoModulo11::Febraban));
}

Resultado<QString> codigoBarras(const DadosCodigoBarras &dados)
{
    if (dados.banco.size() != 3 || !soDigitos(dados.banco))
        return Resultado<QString>::falha(QStringLiteral("O código do banco deve ter 3 dígitos."));
    if (dados.campoLivre.size() != kTamanhoCampoLivre || !soDigitos(dados.campoLivre))
        return Resultado<QString>::falha(QStringLiteral("O campo livre deve ter 25 dígitos."));
    const auto fator = fatorVencimento(dados.vencimento);
    if (!fator.ok())
        return Resultado<QString>::falha(fator.erro);
    const auto centavos = valorEmCentavos(dados.valor);
    if (!centavos.ok())
        return Resultado<QString>::falha(centavos.erro);
    const QString fatorValor = QStringLiteral("%1%2").arg(fator.valor, 4, 10, QChar(u'0')).arg(centavos.valor, 10, 10, QChar(u'0'));
    const QString semDigito = dados.banco + u'9' + fatorValor + dados.campoLivre;
    return {semDigito.left(4) + digitoGeral(semDigito) + semDigito.mid(4), {}};
}

QString linhaDigitavel(const QString &codigo)
{
    QStringList partes;
    for (const CampoLinha &campo : kCamposLinha) {
        const QString digitos = digitosDoCampo(codigo, campo);
        partes << agrupado(digitos + QString::number(modulo10(digitos)));
    }
    partes << codigo.mid(4, 1) << codigo.mid(5, 14);
    return partes.join(u' ');
}

Resultado<QString> codigoDaLinha(const QString &linha)
{
    QString digitos = linha;
    digitos.remove(u'.').remove(u' ');
    if (digitos.size() != kTamanhoLinhaDigitavel || !soDigitos(digitos))
        return Resultado<QString>::falha(QStringLiteral("A linha digitável deve ter 47 dígitos."));
    // The fields as written: 9 digits and their check digit, then twice 10 and one.
    const QString campos[] = {digitos.mid(0, 9), digitos.mid(10, 10), digitos.mid(21, 10)};
    const int digitosDosCampos[] = {digitos.at(9).digitValue(), digitos.at(20).digitValue(), digitos.at(31).digitValue()};
    for (int i = 0; i < 3; ++i)
        if (modulo10(campos[i]) != digitosDosCampos[i])
            return Resultado<QString>::falha(QStringLiteral("O %1º campo da linha digitável não confere com o seu dígito.").arg(i + 1));
    const QString codigo = campos[0].left(4) + digitos.mid(32) + campos[0].mid(4) + campos[1] + campos[2];
    const QString semDigito = codigo.left(4) + codigo.mid(5);
    if (digitoGeral(semDigito) != codigo.mid(4, 1))
        return Resultado<QString>::falha(QStringLiteral("O dígito geral da linha digitável não confere."));
    return {codigo, {}};
}

} // namespace zeltra::banks
