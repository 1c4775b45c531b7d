// Feeds arbitrary bytes to the reading of the postal-code service's answer: it must always give
// either nothing or five texts of at most 255 characters without blanks at their ends.
#include "CEP.h"

#include <cstdint>
#include <cstdlib>

using namespace zeltra;

namespace {

void confere(const QString &texto)
{
    if (texto.size() > 255)
        std::abort();
    if (!texto.isEmpty() && (texto.front().isSpace() || texto.back().isSpace()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList itens = online::LeRespostaCEP(bytes);
    if (!itens.isEmpty() && itens.size() != 5)
        std::abort();
    for (const QString &texto : itens)
        confere(texto);
    return 0;
}
