// Feeds arbitrary bytes to the reading of the server's version file and to the comparison of
// versions: the first line gives a number or none, and the comparison is an order (reflexive,
// antisymmetric, and the same after writing the number out and reading it back).
#include "Versoes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace zeltra::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString linha = PrimeiraLinha(bytes);
    if (linha.contains(QLatin1Char('\n')) || linha.contains(QLatin1Char('\r')))
        std::abort();
    const std::optional<NumeroVersao> v = NumeroVersao::le(linha);
    if (!v)
        return 0;
    const NumeroVersao programa = *NumeroVersao::le(QStringLiteral("4.4.10.0"));
    if (v->compara(*v) != 0 || v->compara(programa) != -programa.compara(*v))
        std::abort();
    const std::optional<NumeroVersao> relido = NumeroVersao::le(v->texto());
    if (!relido || relido->compara(*v) != 0)
        std::abort();
    // The progress texts take whatever numbers a server announces.
    qint64 n[3] = {0, 0, 0};
    std::memcpy(n, data, qMin(size, sizeof n));
    const QString tempo = TextoTempoRestante(n[0], n[1], n[2]);
    if (!tempo.startsWith(QLatin1String("Tempo Restante : ")) && tempo != QLatin1String("Aguarde alguns instantes"))
        std::abort();
    TextoBaixando(n[1], n[0]);
    return 0;
}
