// TEMPORARY: see ExtensoProvisorio.h.
#include "ExtensoProvisorio.h"

#include <QStringList>

namespace zeltra::provisorio {
namespace {

const char *const kCentenas[] = {"", "CEM", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
                                 "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
const char *const kDezenas[] = {"", "", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA",
                                "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const char *const kDezADezenove[] = {"DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE",
                                     "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const char *const kUnidades[] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};

// Spells a number from 0 to 999 as words joined by " E "; 0 gives an empty string. Example: 115
// gives c=1, d=1, u=5, hence "CENTO E QUINZE".
QString centena(int grupo)
{
    const int c = grupo / 100, d = grupo / 10 % 10, u = grupo % 10;
    QString r;
    if (c > 0)
        r = QString::fromLatin1(c == 1 && grupo > 100 ? "CENTO" : kCentenas[c]);
    if (d == 1) {
        if (!r.isEmpty())
            r += QStringLiteral(" E ");
        return r + QString::fromLatin1(kDezADezenove[u]);
    }
    if (!r.isEmpty() && d > 0)
        r += QStringLiteral(" E ");
    if (d > 1)
        r += QString::fromLatin1(kDezenas[d]);
    if (u > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" E ");
        r += QString::fromLatin1(kUnidades[u]);
    }
    return r;
}

} // namespace

QString Extenso(Money valor)
{
    // The amount is taken without its sign and rounded to two decimals, so the words never say
    // whether it is negative.
    const qint64 centavos = (valor.units() < 0 ? -valor : valor).rounded(2).units() / 100;
    if (centavos == 0)
        return QStringLiteral("ZERO");
    // Whole reais beyond twelve digits are dropped by the modulo, so only up to 999 billions are
    // spelled.
    const qint64 inteiro = centavos / 100 % 1000000000000LL;
    const int bilhoes = int(inteiro / 1000000000), milhoes = int(inteiro / 1000000 % 1000),
              milhares = int(inteiro / 1000 % 1000), unidades = int(inteiro % 1000);
    QString r = centena(bilhoes);
    if (bilhoes == 1)
        r += QStringLiteral(" BILHAO");
    else if (!r.isEmpty())
        r += QStringLiteral(" BILHOES");
    if (QString w = centena(milhoes); !w.isEmpty())
        r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + w + (milhoes == 1 ? QStringLiteral(" MILHAO") : QStringLiteral(" MILHOES"));
    if (QString w = centena(milhares); !w.isEmpty())
        r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + w + QStringLiteral(" MIL");
    // The last group is joined by " E " when there are no cents and by ", " otherwise.
    if (QString w = centena(unidades); !w.isEmpty())
        r += (r.isEmpty() ? QString() : centavos % 100 == 0 ? QStringLiteral(" E ") : QStringLiteral(", ")) + w;
    // When the last six digits are zero, "DE REAIS" follows. Example: 2,000,000 gives milhoes=2
    // and empty milhares and unidades, hence "DOIS MILHOES DE REAIS".
    if (milhares == 0 && unidades == 0)
        r += QStringLiteral(" DE REAIS");
    else
        r += inteiro == 1 ? QStringLiteral(" REAL") : QStringLiteral(" REAIS");
    // With no whole reais only the cents are spelled. Example: 0.05 gives an empty r, then "CINCO
    // CENTAVOS".
    if (inteiro == 0)
        r.clear();
    if (QString w = centena(int(centavos % 100)); !w.isEmpty())
        r += (r.isEmpty() ? QString() : QStringLiteral(" E ")) + w + (w == QStringLiteral("UM") ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
    return r;
}

// Example: (123, 2, 3) gives "123 - 2/3".
QString ccDuplicata(qint64 duplicata, qint64 parcela, qint64 parcelas)
{
    return QStringLiteral("%1 - %2/%3").arg(duplicata).arg(parcela).arg(parcelas);
}

} // namespace zeltra::provisorio
