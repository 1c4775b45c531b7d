#include "Funcoes.h"

namespace zeltra {

QString SoNumeros(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

} // namespace zeltra
