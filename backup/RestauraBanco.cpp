#include "RestauraBanco.h"

#include "ArquivoBanco.h"
#include "FileReplace.h"
#include "TravaArquivo.h"
#include "backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace zeltra::backup {
namespace {

const QString kPrefixoTemporaria = QStringLiteral(".restauracao-");

void etapa(const SondaRestauracao &sonda, EtapaRestauracao e)
{
    if (sonda)
        sonda(e);
}

// Folders left by a restore that was killed midway; only a restore holding the database's
// exclusive lock removes them, so none belongs to a restore still running. A link of that name
// goes as a link: removing "its" contents would empty the folder it points to. (Below a folder,
// removeRecursively removes links without following them.)
void removeSobras(const QString &pastaBanco)
{
    const QDir pasta(pastaBanco);
    const QFileInfoList sobras = pasta.entryInfoList({kPrefixoTemporaria + QLatin1Char('*')},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &sobra : sobras) {
        if (sobra.isSymLink())
            QFile::remove(sobra.absoluteFilePath());
        else if (sobra.isDir())
            QDir(sobra.absoluteFilePath()).removeRecursively();
    }
}

// A journal beside the database belongs to the file being replaced: left there, it would be
// played back into the restored one.
bool ehDiarioDe(const QString &nome, const QString &banco)
{
    return nome.startsWith(QFileInfo(banco).fileName() + QLatin1Char('-'), Qt::CaseInsensitive);
}

void removeDiarios(const QString &banco)
{
    const QFileInfo info(banco);
    const QStringList diarios = info.dir().entryList({info.fileName() + QStringLiteral("-*")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &diario : diarios)
        QFile::remove(info.dir().filePath(diario));
}

// The other files of the archive take their places in the database folder.
QStringList repoeOutros(const QString &temporaria, const QString &restaurado, const QString &pastaBanco)
{
    // The restored database lies in the temporary folder too: its name, whatever its case, is
    // the one to pass over.
    const QString nomeRestaurado = QFileInfo(restaurado).fileName();
    QStringList naoRepostos;
    const QFileInfoList arquivos = QDir(temporaria).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &arquivo : arquivos) {
        const QString nome = arquivo.fileName();
        if (nome.compare(nomeRestaurado, Qt::CaseInsensitive) == 0 || ehDiarioDe(nome, restaurado))
            continue;
        if (!replaceFileAtomically(arquivo.absoluteFilePath(), QDir(pastaBanco).filePath(nome)))
            naoRepostos << nome;
    }
    return naoRepostos;
}

} // namespace

Restauracao restauraBanco(TBackupFile &componente, const QString &arquivo, const QString &pastaBanco,
                          const PreparaBanco &prepara, const SondaRestauracao &sonda)
{
    const QString banco = data::arquivoBanco(pastaBanco);
    TravaArquivo exclusiva;
    if (QFileInfo::exists(banco) && !exclusiva.trava(banco, TravaArquivo::Modo::Exclusiva))
        return {ResultadoRestauracao::EmUso, {}};
    removeSobras(pastaBanco);
    QTemporaryDir temporaria(QDir(pastaBanco).filePath(kPrefixoTemporaria + QStringLiteral("XXXXXX")));
    if (!temporaria.isValid())
        return {ResultadoRestauracao::SemPasta, {}};

    try {
        etapa(sonda, EtapaRestauracao::Restauracao);
        if (!componente.Restaurar(arquivo, temporaria.path()))
            return {componente.WriteFailed() ? ResultadoRestauracao::SemPasta : ResultadoRestauracao::Recusado, {}};

        etapa(sonda, EtapaRestauracao::Verificacao);
        const QString restaurado = data::arquivoBanco(temporaria.path());
        const QFileInfo info(restaurado);
        if (!info.isFile() || info.isSymLink() || !prepara(restaurado))
            return {ResultadoRestauracao::Recusado, {}};

        etapa(sonda, EtapaRestauracao::Substituicao);
        removeDiarios(banco);
        if (!replaceFileAtomically(restaurado, banco))
            return {ResultadoRestauracao::Recusado, {}};
        return {ResultadoRestauracao::Restaurado, repoeOutros(temporaria.path(), restaurado, pastaBanco)};
    } catch (const std::exception &) {   // a damaged archive (BackupError), an interruption
        return {ResultadoRestauracao::Recusado, {}};
    }
}

} // namespace zeltra::backup
