/*
 * Helpers shared by the online tests. fazZip builds a ZIP archive in a temporary folder with
 * libzip and returns its bytes. Chaves makes a libsodium signing key pair and signs data with it.
 * retrato describes a folder tree, so two calls can be compared to see whether an update touched
 * anything. grava, programa and executa write, build and run small shell-script programs.
 * SemPrivilegio drops root's file-override capabilities for its lifetime and restores them in its
 * destructor.
 */
#include "Pacotes.h"

#include "InstallationSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>
#include <zip.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// A name ending in '/' becomes a folder entry; any other name becomes a file read straight from
// the entry's buffer. ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry's data
// instead of failing. The temporary folder, and the archive in it, are removed on return, after
// the bytes have been read.
QByteArray fazZip(const QList<EntradaTeste> &entradas)
{
    QTemporaryDir pasta;
    const QByteArray caminho = QFile::encodeName(pasta.filePath(QStringLiteral("p.zip")));
    int erro = 0;
    zip_t *z = zip_open(caminho.constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (const EntradaTeste &e : entradas) {
        const QByteArray nome = e.nome.toUtf8();
        zip_int64_t i = 0;
        if (nome.endsWith('/')) {
            i = zip_dir_add(z, nome.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source copies nothing: the bytes live in `entradas` until zip_close.
            zip_source_t *fonte = zip_source_buffer(z, e.conteudo.constData(), static_cast<zip_uint64_t>(e.conteudo.size()), 0);
            i = zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        // A mode goes in the upper 16 bits of the external attributes, tagged as Unix. For
        // example, 0100755 << 16 carries both the regular-file type and rwxr-xr-x. A zero mode
        // records DOS attributes with no bits at all.
        if (e.modo != 0)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, e.modo << 16);
        else
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_DOS, 0);
    }
    // The archive is only written here, which is why each buffer in `entradas` must still be alive
    // at this point.
    zip_close(z);
    QFile f(QString::fromLocal8Bit(caminho));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// If sodium_init fails, both keys stay empty.
Chaves::Chaves()
{
    if (sodium_init() < 0)
        return;
    publica.resize(crypto_sign_PUBLICKEYBYTES);
    secreta.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publica.data()), reinterpret_cast<unsigned char *>(secreta.data()));
}

// The signature is detached, always crypto_sign_BYTES long, and made with the secret key from the
// constructor.
QByteArray Chaves::assina(const QByteArray &dados) const
{
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(dados.constData()), static_cast<unsigned long long>(dados.size()),
                         reinterpret_cast<const unsigned char *>(secreta.constData()));
    return sig;
}

// Each key is a path relative to `pasta`, and each value is the octal mode plus a space. A link
// adds its target and a regular file adds its content in hex, so "100644 6869" is a file holding
// "hi". lstat keeps links from being followed. Because QMap keeps its keys sorted, two portraits
// of the same tree compare equal.
QMap<QString, QString> retrato(const QString &pasta)
{
    QMap<QString, QString> r;
    // Hidden and System bring in dot files and entries such as broken links, which a plain listing
    // would skip.
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(caminho).constData(), &st);
        QString descricao = QString::number(st.st_mode, 8) + QLatin1Char(' ');
        if (S_ISLNK(st.st_mode)) {
            descricao += QFileInfo(caminho).symLinkTarget();
        } else if (S_ISREG(st.st_mode)) {
            QFile f(caminho);
            f.open(QIODevice::ReadOnly);
            descricao += QString::fromLatin1(f.readAll().toHex());
        }
        r.insert(QDir(pasta).relativeFilePath(caminho), descricao);
    }
    return r;
}

// chmod runs after the file is written and closed, so the final mode is exactly `modo` whatever
// the process umask.
void grava(const QString &caminho, const QByteArray &conteudo, int modo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    f.close();
    ::chmod(QFile::encodeName(caminho).constData(), static_cast<mode_t>(modo));
}

// The file path comes from the environment variable that InstallationSettings names, and the file
// is read as INI.
std::unique_ptr<QSettings> configuracaoDaInstalacao()
{
    return std::make_unique<QSettings>(qEnvironmentVariable(zeltra::InstallationSettings::kEnvironmentVariable),
                                       QSettings::IniFormat);
}

// For example, "4.5" gives "#!/bin/sh\necho 4.5\n".
QByteArray programa(const QByteArray &versao)
{
    return "#!/bin/sh\necho " + versao + "\n";
}

// A run that takes more than 10 s, crashes or exits non-zero returns empty. Trimming drops echo's
// newline, so the script from programa("4.5") gives "4.5".
QByteArray executa(const QString &caminho)
{
    QProcess p;
    p.start(caminho, {});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().trimmed();
}

namespace {

// Version 3 of the interface uses two data words (capabilities 0–31 and 32–63). Pid 0 means the
// calling thread. `grava` selects capset over capget; the result is true when the call returns 0.
bool capacidades(__user_cap_data_struct (&dados)[2], bool grava)
{
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(grava ? SYS_capset : SYS_capget, &cabecalho, dados) == 0;
}

} // namespace

// For a process that is not root, nothing changes and ok_ stays true. Only the effective set is
// cleared, and the permitted set keeps both bits, so the destructor can raise them again. Both
// capabilities are below 32, so they live in dados[0].
SemPrivilegio::SemPrivilegio()
{
    if (::geteuid() != 0)
        return;
    __user_cap_data_struct dados[2];
    ok_ = capacidades(dados, false);
    if (!ok_)
        return;
    dados[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    dados[0].effective &= ~(1u << CAP_FOWNER);
    // mudou_ becomes true only when capset succeeds, and only then does the destructor restore
    // anything.
    ok_ = mudou_ = capacidades(dados, true);
}

SemPrivilegio::~SemPrivilegio()
{
    if (!mudou_)
        return;
    __user_cap_data_struct dados[2];
    if (!capacidades(dados, false))
        return;
    dados[0].effective |= (1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER);
    capacidades(dados, true);
}
