// zeltra-assina: the maker's side of the update packages.
//
//   zeltra-assina chaves CHAVE_SECRETA        makes a key pair: the secret key goes to the file
//                                            (readable by its owner only, never overwritten),
//                                            the public key is printed, for the build option
//                                            ZELTRA_CHAVE_ATUALIZACAO
//   zeltra-assina assina CHAVE_SECRETA PACOTE   writes PACOTE.sig, the detached signature
//   zeltra-assina confere CHAVE_PUBLICA PACOTE  checks PACOTE with PACOTE.sig as the program
//                                            will: signature and entries
//
// The secret key never belongs in the repository. Exit status 0 on success, 1 on failure,
// 2 on a wrong command line.
#include "Pacote.h"

#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zeltra::online;

namespace {

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUso = 2;

const char *const kTextoUso =
    "uso:\n"
    "  zeltra-assina chaves CHAVE_SECRETA\n"
    "  zeltra-assina assina CHAVE_SECRETA PACOTE\n"
    "  zeltra-assina confere CHAVE_PUBLICA PACOTE\n";

int falha(const QString &texto)
{
    std::fprintf(stderr, "zeltra-assina: %s\n", qUtf8Printable(texto));
    return kFalha;
}

std::optional<QByteArray> le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

int chaves(const QString &arquivoSecreto)
{
    unsigned char publica[crypto_sign_PUBLICKEYBYTES];
    unsigned char secreta[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publica, secreta);
    const QByteArray texto = QByteArray(reinterpret_cast<const char *>(secreta), sizeof secreta).toHex() + '\n';
    sodium_memzero(secreta, sizeof secreta);
    // Created new, for its owner only: an existing key is never replaced.
    const int fd = ::open(QFile::encodeName(arquivoSecreto).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return falha(QStringLiteral("não foi possível criar %1 (um arquivo com esse nome já existe?)").arg(arquivoSecreto));
    const bool gravou = ::write(fd, texto.constData(), static_cast<size_t>(texto.size())) == texto.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!gravou)
        return falha(QStringLiteral("não foi possível gravar %1").arg(arquivoSecreto));
    std::printf("%s\n", QByteArray(reinterpret_cast<const char *>(publica), sizeof publica).toHex().constData());
    return kSucesso;
}

int assina(const QString &arquivoSecreto, const QString &pacote)
{
    const std::optional<QByteArray> texto = le(arquivoSecreto);
    const QByteArray secreta = texto ? QByteArray::fromHex(texto->trimmed()) : QByteArray();
    if (secreta.size() != crypto_sign_SECRETKEYBYTES)
        return falha(QStringLiteral("%1 não é uma chave secreta").arg(arquivoSecreto));
    const std::optional<QByteArray> dados = le(pacote);
    if (!dados)
        return falha(QStringLiteral("não foi possível ler %1").arg(pacote));
    QString motivo;
    if (!ConferePacote(*dados, &motivo))
        return falha(QStringLiteral("o pacote não seria aceito: %1").arg(motivo));
    unsigned char assinatura[crypto_sign_BYTES];
    crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char *>(dados->constData()),
                         static_cast<unsigned long long>(dados->size()),
                         reinterpret_cast<const unsigned char *>(secreta.constData()));
    QSaveFile sig(pacote + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::WriteOnly) || sig.write(reinterpret_cast<const char *>(assinatura), sizeof assinatura) != crypto_sign_BYTES
        || !sig.commit())
        return falha(QStringLiteral("não foi possível gravar %1.sig").arg(pacote));
    return kSucesso;
}

int confere(const QString &publicaHex, const QString &pacote)
{
    const std::optional<QByteArray> dados = le(pacote);
    const std::optional<QByteArray> assinatura = le(pacote + QStringLiteral(".sig"));
    if (!dados || !assinatura)
        return falha(QStringLiteral("não foi possível ler %1 e %1.sig").arg(pacote));
    if (!AssinaturaValida(*dados, *assinatura, QByteArray::fromHex(publicaHex.toLatin1())))
        return falha(QStringLiteral("a assinatura não confere"));
    QString motivo;
    const std::optional<QList<EntradaPacote>> entradas = ConferePacote(*dados, &motivo);
    if (!entradas)
        return falha(motivo);
    for (const EntradaPacote &e : *entradas)
        std::printf("%s%s\n", qUtf8Printable(e.nome), e.pasta ? "/" : "");
    return kSucesso;
}

} // namespace

int main(int argc, char **argv)
{
    if (sodium_init() < 0)
        return falha(QStringLiteral("libsodium não pôde ser iniciada"));
    const QString comando = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto arg = [argv](int i) { return QFile::decodeName(argv[i]); };
    if (comando == QLatin1String("chaves") && argc == 3)
        return chaves(arg(2));
    if (comando == QLatin1String("assina") && argc == 4)
        return assina(arg(2), arg(3));
    if (comando == QLatin1String("confere") && argc == 4)
        return confere(arg(2), arg(3));
    std::fputs(kTextoUso, stderr);
    return kUso;
}
