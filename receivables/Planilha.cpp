#include "Planilha.h"

#include "FileReplace.h"

#include <QDir>
#include <QIODevice>

namespace zeltra::receivables {

QString gravaPlanilha(const QString &caminho, const QByteArray &conteudo)
{
    const FileWriteResult escrita =
        writeFileAtomically(caminho, [&](QIODevice &saida) { return saida.write(conteudo) == conteudo.size(); });
    if (escrita.written)
        return {};
    return QStringLiteral("Não foi possível salvar \"%1\": %2.")
        .arg(QDir::toNativeSeparators(caminho), escrita.error.isEmpty() ? QStringLiteral("a gravação não terminou") : escrita.error);
}

} // namespace zeltra::receivables
