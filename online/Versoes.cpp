#include "Versoes.h"

#include <QRegularExpression>

#include <limits>

namespace zeltra::online {

std::optional<NumeroVersao> NumeroVersao::le(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("[0-9]+(\\.[0-9]+)*"));
    const QRegularExpressionMatch m = numero.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    NumeroVersao v;
    for (QString parte : m.captured().split(QLatin1Char('.'))) {
        while (parte.size() > 1 && parte.front() == QLatin1Char('0'))
            parte.remove(0, 1);
        v.partes_ << parte;
    }
    while (v.partes_.size() > 1 && v.partes_.last() == QLatin1String("0"))
        v.partes_.removeLast();
    return v;
}

int NumeroVersao::compara(const NumeroVersao &outra) const
{
    const qsizetype n = qMax(partes_.size(), outra.partes_.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = partes_.value(i, QStringLiteral("0"));
        const QString b = outra.partes_.value(i, QStringLiteral("0"));
        // Without leading zeros, the longer number is the larger one.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        if (const int c = a.compare(b); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

QString PrimeiraLinha(const QByteArray &conteudo)
{
    qsizetype fim = conteudo.indexOf('\n');
    if (const qsizetype cr = conteudo.indexOf('\r'); cr >= 0 && (fim < 0 || cr < fim))
        fim = cr;
    return QString::fromLatin1(fim < 0 ? conteudo : conteudo.left(fim));
}

QString TextoBaixando(qint64 recebido, qint64 total)
{
    if (total <= 0)
        return QStringLiteral("Baixando %1 kb").arg(recebido / 1024);
    return QStringLiteral("Baixando %1 kb de %2 kb").arg(recebido / 1024).arg(total / 1024);
}

QString TextoTempoRestante(qint64 total, qint64 recebido, qint64 decorridoMs)
{
    const QString aguarde = QStringLiteral("Aguarde alguns instantes");
    if (total <= 0 || recebido <= 0 || decorridoMs < 0)
        return aguarde;
    if (decorridoMs > 0 && total > std::numeric_limits<qint64>::max() / decorridoMs)
        return aguarde;
    const qint64 previsto = total * decorridoMs / recebido;
    const qint64 restante = previsto - decorridoMs;
    const qint64 segundos = restante / 1000;
    if (restante < 0 || segundos >= 24 * 3600)
        return aguarde;
    return QStringLiteral("Tempo Restante : %1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace zeltra::online
