#include "Agendado.h"

#include "ArquivoBanco.h"
#include "IniFile.h"
#include "UserFolders.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zeltra::backup::agendado {
namespace {

const QString kSecaoBackup = QStringLiteral("Backup");

// "~/x" is x in the user's home folder; a relative folder is taken from there too.
QString pastaDoUsuario(const QString &pasta)
{
    QString p = pasta.trimmed();
    if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/")))
        p = p.mid(p.size() > 1 ? 2 : 1);
    return QDir::cleanPath(QDir::home().absoluteFilePath(p));
}

std::optional<int> contagem(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n >= 1 ? std::optional<int>(n) : std::nullopt;
}

} // namespace

std::optional<Plano> planeja(const Opcoes &opcoes, QString *erro)
{
    const IniFile conf(opcoes.conf.isEmpty() ? userfolders::configFile() : opcoes.conf);
    Plano plano;

    const QString manter = opcoes.manter.isEmpty() ? conf.readString(kSecaoBackup, QStringLiteral("Manter")) : opcoes.manter;
    if (!manter.trimmed().isEmpty()) {
        const std::optional<int> n = contagem(manter);
        if (!n) {
            *erro = QStringLiteral("Número de backups a manter inválido: \"%1\" (informe um número inteiro a partir de 1)")
                        .arg(manter);
            return std::nullopt;
        }
        plano.manter = *n;
    }

    const QString pasta = opcoes.pasta.isEmpty() ? conf.readString(kSecaoBackup, QStringLiteral("Pasta")) : opcoes.pasta;
    plano.pasta = pasta.trimmed().isEmpty() ? userfolders::backupFolder() : pastaDoUsuario(pasta);

    QString pastaBanco = conf.readString(QStringLiteral("Dados"), QStringLiteral("Banco"));
    if (pastaBanco.trimmed().isEmpty())
        pastaBanco = userfolders::databaseFolder();
    plano.banco = data::arquivoBanco(pastaBanco);
    const QFileInfo banco(plano.banco);
    if (!banco.isFile() || !banco.isReadable()) {
        const QString motivo = banco.isFile() ? QStringLiteral("Sem permissão para ler o banco de dados: %1")
                                              : QStringLiteral("Banco de dados não encontrado: %1");
        *erro = motivo.arg(QDir::toNativeSeparators(plano.banco));
        return std::nullopt;
    }
    return plano;
}

QString nomeDoArquivo(const QDateTime &quando)
{
    return QStringLiteral("Duplicatas-%1.bkp").arg(quando.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

bool ehArquivoAgendado(const QString &nome)
{
    static const QRegularExpression agendado(QStringLiteral("^Duplicatas-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.bkp$"));
    return agendado.match(nome).hasMatch();
}

QStringList excedentes(const QDir &pasta, int manter)
{
    // The dated names sort as their dates do.
    QStringList nomes;
    for (const QString &nome : pasta.entryList(QDir::Files, QDir::NoSort)) {
        if (ehArquivoAgendado(nome))
            nomes << nome;
    }
    nomes.sort();
    return nomes.mid(0, qMax<qsizetype>(0, nomes.size() - manter));
}

} // namespace zeltra::backup::agendado
