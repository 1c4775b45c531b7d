// Feeds arbitrary bytes to the reader of the banks' retorno files: it answers with a reason or
// with lines that hold together (each a record of the file, in order, with a two-digit
// occurrence), and never reads past what it was given.
#include "Cnab.h"

#include <cstdint>
#include <cstdlib>

using namespace zeltra::banks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto r = leRetorno(bytes);
    if (!r.ok()) {
        if (r.erro.isEmpty())
            std::abort();
        return 0;
    }
    if (r.valor.layout != kCnab240 && r.valor.layout != kCnab400)
        std::abort();
    const qsizetype linhas = bytes.count('\n') + 1;
    int anterior = 0;
    for (const LinhaRetorno &l : r.valor.linhas) {
        if (l.linha <= anterior || l.linha > linhas || l.ocorrencia.size() != 2)
            std::abort();
        anterior = l.linha;
    }
    return 0;
}
