#include "ArquivoBanco.h"

#include <QDir>
#include <QFileInfo>

namespace zeltra::data {

QString arquivoBanco(const QString &pasta)
{
    const QString nome = QStringLiteral("Dados.mdb");
    const QDir dir(pasta);
    if (QFileInfo(dir.filePath(nome)).isFile())
        return dir.filePath(nome);
    // Name filters ignore letter case.
    const QStringList outros = dir.entryList({nome}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return dir.filePath(outros.size() == 1 ? outros.first() : nome);
}

} // namespace zeltra::data
