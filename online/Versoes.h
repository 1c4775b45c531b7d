#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The version numbers of the update check and the texts of the download's progress.
namespace zeltra::online {

// A dotted version number, "4.4.10.0". Parts compare one by one as whole numbers of any size;
// missing parts count as 0, so 4.4.3 equals 4.4.3.0.
class NumeroVersao {
public:
    // The first dotted number in the text ("4.5.0.0", "versão 4.5"); none when it holds no digit.
    static std::optional<NumeroVersao> le(const QString &texto);

    // Negative, zero or positive as this version is older, the same or newer than the other.
    int compara(const NumeroVersao &outra) const;
    bool operator<(const NumeroVersao &outra) const { return compara(outra) < 0; }
    bool operator==(const NumeroVersao &outra) const { return compara(outra) == 0; }
    QString texto() const { return partes_.join(QLatin1Char('.')); }

private:
    QStringList partes_;   // digits without leading zeros ("0" stays "0")
};

// The first line of the version file, read as 8-bit text.
QString PrimeiraLinha(const QByteArray &conteudo);

// "Baixando 120 kb de 2048 kb"; without the total when the server did not announce it.
QString TextoBaixando(qint64 recebido, qint64 total);

// "Tempo Restante : 00:01:05", the time still needed at the pace so far; "Aguarde alguns
// instantes" when it cannot be told (nothing received, size unknown, an estimate below zero
// or of a day or more).
QString TextoTempoRestante(qint64 total, qint64 recebido, qint64 decorridoMs);

} // namespace zeltra::online
