#include "Extensos.h"

#include <array>
#include <cstdint>

namespace zeltra {
namespace {

const std::array<const char *, 10> Centenas = {"", "CEM", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
                                                "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
const std::array<const char *, 10> Dezenas = {"", "", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA",
                                               "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const std::array<const char *, 10> DezADezenove = {"DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE", "QUINZE",
                                                    "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const std::array<const char *, 10> Unidades = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO",
                                                "SEIS", "SETE", "OITO", "NOVE"};

// The groups above the units, from the largest; a thousand has one word for one and many.
struct Escala {
    const char *singular;
    const char *plural;
};
const std::array<Escala, 4> Escalas = {{{" TRILHAO", " TRILHOES"},
                                        {" BILHAO", " BILHOES"},
                                        {" MILHAO", " MILHOES"},
                                        {" MIL", " MIL"}}};

const QString kE = QStringLiteral(" E ");
const QString kVirgula = QStringLiteral(", ");

// The magnitude in whole cents, half a cent rounded away from zero. Unsigned, so that even
// the most negative amount has a magnitude.
std::uint64_t centavosDe(Money valor)
{
    const std::int64_t u = valor.units();
    const std::uint64_t magnitude = u < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(u)
                                          : static_cast<std::uint64_t>(u);
    return (magnitude + 50) / 100;
}

QString grupoDe(std::uint64_t valor)
{
    return QStringLiteral("%1").arg(valor, 3, 10, QLatin1Char('0'));
}

void junta(QString &resultado, const QString &conector, const QString &palavras)
{
    if (!resultado.isEmpty())
        resultado += conector;
    resultado += palavras;
}

} // namespace

QString ExtensoCentena(const QString &grupo)
{
    if (grupo.size() != 3)
        return QString();
    for (QChar c : grupo) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    const int h = grupo[0].unicode() - '0';
    const int t = grupo[1].unicode() - '0';
    const int u = grupo[2].unicode() - '0';

    QString resultado;
    if (h > 0)
        resultado = (h == 1 && (t > 0 || u > 0)) ? QStringLiteral("CENTO") : QString::fromLatin1(Centenas[h]);
    if (t == 1) {
        junta(resultado, kE, QString::fromLatin1(DezADezenove[u]));
        return resultado;
    }
    if (t > 1)
        junta(resultado, kE, QString::fromLatin1(Dezenas[t]));
    if (u > 0)
        junta(resultado, kE, QString::fromLatin1(Unidades[u]));
    return resultado;
}

QString Extenso(Money valor)
{
    const std::uint64_t centavos = centavosDe(valor);
    if (centavos == 0)
        return QStringLiteral("ZERO");
    const std::uint64_t reais = centavos / 100;
    const std::uint64_t fracao = centavos % 100;

    // Groups of three digits from the trillions down; Money ends below a thousand trillions.
    QString resultado;
    std::uint64_t divisor = 1'000'000'000'000'000;
    for (const Escala &escala : Escalas) {
        divisor /= 1000;
        const std::uint64_t grupo = reais / divisor % 1000;
        if (grupo != 0)
            junta(resultado, kVirgula,
                  ExtensoCentena(grupoDe(grupo)) + QString::fromLatin1(grupo == 1 ? escala.singular : escala.plural));
    }
    // The units join with " E " only when no cents follow: "UM MIL E QUINHENTOS REAIS" but
    // "UM MIL, QUINHENTOS REAIS E VINTE E CINCO CENTAVOS".
    if (reais % 1000 != 0)
        junta(resultado, fracao == 0 ? kE : kVirgula, ExtensoCentena(grupoDe(reais % 1000)));

    if (reais > 0) {
        if (reais % 1'000'000 == 0)
            resultado += QStringLiteral(" DE REAIS");
        else
            resultado += reais == 1 ? QStringLiteral(" REAL") : QStringLiteral(" REAIS");
    }
    if (fracao != 0) {
        const QString w = ExtensoCentena(grupoDe(fracao));
        junta(resultado, kE, w + (fracao == 1 ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS")));
    }
    return resultado;
}

} // namespace zeltra
