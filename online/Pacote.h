#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The update package: its check (a detached Ed25519 signature by the maker, and entries that
// stay inside the program's folder) and its installation over the running program.
namespace zeltra::online {

inline constexpr qsizetype kTamanhoAssinatura = 64;
inline constexpr qsizetype kTamanhoChavePublica = 32;

// Names the installation uses in the program's folder.
inline constexpr const char *kNomePacote = "atualizacao.zip";      // the package as downloaded
inline constexpr const char *kPastaPreparo = "atualizacao.tmp";    // where it is unpacked first
inline constexpr const char *kExtensaoAnterior = ".ant";           // the previous executable

// What a package may hold unpacked, all its files together: far above any real package; only a
// damaged or hostile one reaches it.
inline constexpr quint64 kLimiteDesempacotado = quint64(1) << 30;

// True when the signature is the maker's over exactly these bytes.
bool AssinaturaValida(const QByteArray &pacote, const QByteArray &assinatura, const QByteArray &chavePublica);

struct EntradaPacote {
    QString nome;            // relative path with "/" between its parts
    bool pasta = false;
    quint32 modo = 0;        // permission bits recorded in the package; 0 when none were
    quint64 indice = 0;      // its place in the archive
};

// The entries of a ZIP package when every one is safe to unpack inside a folder: a relative
// path without "..", "." or empty parts nor control characters, a plain file or folder (no
// link or device), not encrypted, not named twice, and every file readable with its checksum
// right, all of them together within `limite` bytes once unpacked. None when the package is
// empty or damaged or an entry is not safe; `motivo` then says which and why.
std::optional<QList<EntradaPacote>> ConferePacote(const QByteArray &zip, QString *motivo = nullptr,
                                                  quint64 limite = kLimiteDesempacotado);

// The steps of an installation, in order, for the probe of the tests.
enum class Etapa { PacoteGravado, PacoteConferido, Desempacotado, AnteriorGuardado, ArquivoTrocado, Concluida };

struct Instalacao {
    QString executavel;           // the running program; its folder is the one updated
    QByteArray chavePublica;
    // Called after each step (after each file for ArquivoTrocado).
    std::function<void(Etapa, const QString &arquivo)> sonda;
    quint64 limiteDesempacotado = kLimiteDesempacotado;
};

struct ResultadoInstalacao {
    enum Situacao { Instalada, NaoAutentico, Falhou } situacao = Falhou;
    QString erro;   // why it failed, for the user
};

// Installs a downloaded package over the program's folder:
//  1. saves it there as "atualizacao.zip";
//  2. checks the saved file: signature and entries, and that no entry's place in the folder is
//     reached through a symbolic link or is one; a package that fails is deleted;
//  3. unpacks it into the folder "atualizacao.tmp" there, with the modes it records (a file
//     that records none keeps the mode of the file it replaces);
//  4. keeps the running executable as "<name>.ant" (a second name of the same file);
//  5. renames each new file into its place: the running program's file is never written to,
//     and a failure puts back every file already replaced;
//  6. removes the package and the folder of step 3.
// Until step 5 the program's files are untouched; a failure at any step leaves them as they were.
ResultadoInstalacao InstalaPacote(const Instalacao &instalacao, const QByteArray &pacote, const QByteArray &assinatura);

// The executable's path with its extension replaced by ".ant" ("zeltra" gives "zeltra.ant").
QString ExecutavelAnterior(const QString &executavel);

} // namespace zeltra::online
