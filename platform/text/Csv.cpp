#include "text/Csv.h"

namespace zeltra::csv {

QByteArray marcaUtf8()
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

QString campo(const QString &valor)
{
    const bool aspas = valor.contains(QLatin1Char(kSeparador)) || valor.contains(QLatin1Char('"'))
                       || valor.contains(QLatin1Char('\n')) || valor.contains(QLatin1Char('\r'));
    if (!aspas)
        return valor;
    QString dobrado = valor;
    dobrado.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

namespace {

// Some spreadsheets drop the blanks and line breaks before a value as they import it: a sign
// behind them starts a formula all the same.
bool pareceFormula(const QString &texto)
{
    for (const QChar c : texto) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            return true;
        if (!c.isSpace())
            return QStringLiteral("=+-@").contains(c);
    }
    return false;
}

} // namespace

QString campoTexto(const QString &texto, text::Lines linhas)
{
    const QString limpo = text::withoutControls(texto, linhas);
    if (pareceFormula(limpo))
        return campo(QLatin1Char('\'') + limpo);
    return campo(limpo);
}

QByteArray linha(const QStringList &campos)
{
    return campos.join(QLatin1Char(kSeparador)).toUtf8() + QByteArrayLiteral("\r\n");
}

} // namespace zeltra::csv
