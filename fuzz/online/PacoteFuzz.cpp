// Feeds arbitrary bytes to the check of an update package: the signature (always refused with
// this key) and the entries. Whatever the bytes, the check must end with a list or a refusal,
// and every entry it accepts must be a relative path that stays inside the folder.
#include "Pacote.h"

#include <cstdint>
#include <cstdlib>

using namespace zeltra::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (AssinaturaValida(bytes, bytes.left(kTamanhoAssinatura), QByteArray(kTamanhoChavePublica, '\x01')))
        std::abort();
    QString motivo;
    const std::optional<QList<EntradaPacote>> entradas = ConferePacote(bytes, &motivo);
    if (!entradas) {
        if (motivo.isEmpty())
            std::abort();
        return 0;
    }
    for (const EntradaPacote &e : *entradas) {
        if (e.nome.isEmpty() || e.nome.startsWith(QLatin1Char('/')) || e.nome.contains(QLatin1Char('\\')))
            std::abort();
        for (const QString &parte : e.nome.split(QLatin1Char('/')))
            if (parte.isEmpty() || parte == QLatin1String("..") || parte == QLatin1String("."))
                std::abort();
        if (e.modo > 0777)
            std::abort();
    }
    return 0;
}
