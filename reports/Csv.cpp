/*
 * Turns texts into CSV fields and lines, quoting a field only when it must and ending each UTF-8
 * line with CRLF.
 */
#include "Csv.h"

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
    // Inner quotes are doubled inside the outer ones: a"b becomes "a""b".
    dobrado.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

QString campoTexto(const QString &texto)
{
    static const QString inicioDeFormula = QStringLiteral("=+-@\t\r");
    // A text that starts with a formula sign gets a leading apostrophe, so "-5" becomes "'-5".
    if (!texto.isEmpty() && inicioDeFormula.contains(texto.front()))
        return campo(QLatin1Char('\'') + texto);
    return campo(texto);
}

QByteArray linha(const QStringList &campos)
{
    return campos.join(QLatin1Char(kSeparador)).toUtf8() + QByteArrayLiteral("\r\n");
}

} // namespace zeltra::csv
