#include "Ascii.h"

namespace zeltra::banks {

QString asciiSemAcentos(const QString &texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString saida;
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        saida += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? c : QChar(u' ');
    }
    return saida;
}

} // namespace zeltra::banks
