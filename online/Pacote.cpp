/*
 * Checks and installs signed update packages in ZIP form. AssinaturaValida verifies the detached
 * signature over the raw bytes. ConferePacote opens the archive through Arquivo and checks each
 * entry's name, kind and encryption with leEntrada. It then reads every file in full to check its
 * checksum and size, and refuses duplicates and file-versus-folder clashes. Instalador runs one
 * installation: it saves the package, checks the saved copy, unpacks it into a staging folder,
 * keeps the running executable under a second name and renames each new file into place, undoing
 * every replacement when a step fails. Its fields carry state from step to step, so its methods
 * only work in the order instala calls them.
 */
#include "Pacote.h"

#include "text/Controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sodium.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltra::online {

bool AssinaturaValida(const QByteArray &pacote, const QByteArray &assinatura, const QByteArray &chavePublica)
{
    // Sizes are checked before libsodium, which reads exactly 64 signature bytes and 32 key bytes
    // from these pointers; sodium_init may be called every time and signals failure only with a
    // negative value.
    if (assinatura.size() != kTamanhoAssinatura || chavePublica.size() != kTamanhoChavePublica || sodium_init() < 0)
        return false;
    // Ed25519 verification over the whole package; 0 means the signature matches these exact bytes
    // under this key.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                       reinterpret_cast<const unsigned char *>(pacote.constData()),
                                       static_cast<unsigned long long>(pacote.size()),
                                       reinterpret_cast<const unsigned char *>(chavePublica.constData()))
        == 0;
}

QString ExecutavelAnterior(const QString &executavel)
{
    const QFileInfo exe(executavel);
    // completeBaseName drops only the last suffix: "/opt/z/zeltra.bin" gives "/opt/z/zeltra.ant",
    // and "/opt/z/zeltra" gives the same.
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QLatin1String(kExtensaoAnterior);
}

namespace {

// Far above any real package; only a damaged or hostile one reaches it.
constexpr zip_int64_t kLimiteEntradas = 100000;

// Same values as the POSIX S_IFMT mask and the S_IFREG and S_IFDIR types, applied to the mode a
// Unix zip tool records.
constexpr quint32 kTipo = 0170000;
constexpr quint32 kTipoArquivo = 0100000;
constexpr quint32 kTipoPasta = 0040000;

// Always returns false, so callers can write return falha(...); motivo may be null when no reason
// is wanted.
bool falha(QString *motivo, const QString &texto)
{
    if (motivo)
        *motivo = texto;
    return false;
}

// Owns a read-only libzip archive over a byte array that it does not copy, so the bytes must
// outlive it; zip() is null when opening failed.
class Arquivo {
public:
    Arquivo(const QByteArray &bytes, QString *motivo)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        // With freep 0 the buffer source reads the QByteArray in place and never frees it.
        zip_source_t *fonte = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &erro);
        if (fonte) {
            // ZIP_CHECKCONS asks libzip for stricter consistency checks while opening.
            zip_ = zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro);
            // After a successful open the archive owns the source, so the source is freed here
            // only when opening failed.
            if (!zip_)
                zip_source_free(fonte);
        }
        if (!zip_)
            falha(motivo, QStringLiteral("o pacote não é um arquivo ZIP válido (%1)").arg(QString::fromUtf8(zip_error_strerror(&erro))));
        zip_error_fini(&erro);
    }
    ~Arquivo()
    {
        // zip_discard closes without writing anything back, which fits a read-only archive.
        if (zip_)
            zip_discard(zip_);
    }
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;
    zip_t *zip() const { return zip_; }

    // Reads a file entry whole, handing each block to `escreve` and adding what it reads to
    // `total`; false (with the reason) when the entry cannot be read, its checksum is wrong, the
    // total grows past the limit or `escreve` fails.
    bool le(quint64 indice, quint64 &total, quint64 limite, const std::function<bool(const char *, qint64)> &escreve,
            QString *motivo) const
    {
        zip_file_t *f = zip_fopen_index(zip_, indice, 0);
        if (!f)
            return falha(motivo, QStringLiteral("uma entrada do pacote não pode ser lida"));
        // Reads 64 KiB at a time into a buffer on the stack.
        char bloco[64 * 1024];
        zip_int64_t lidos = 0;
        bool ok = true;
        // The loop stops at the end of the entry (0), on an error (negative) or when a step fails.
        while (ok && (lidos = zip_fread(f, bloco, sizeof bloco)) > 0) {
            // total is shared across calls, so limite bounds all files together: with a 1 GiB
            // limit, a 700 MiB entry followed by a 400 MiB one fails partway through the second.
            total += static_cast<quint64>(lidos);
            if (total > limite)
                ok = falha(motivo, QStringLiteral("o conteúdo do pacote é grande demais"));
            else if (!escreve(bloco, lidos))
                ok = false;
        }
        // A negative read is reported as damage unless a reason is already set.
        if (ok && lidos < 0)
            ok = falha(motivo, QStringLiteral("uma entrada do pacote está danificada"));
        // Closing still runs after a failure so the entry handle is released; its error only
        // counts when nothing failed before it.
        if (zip_fclose(f) != 0 && ok)
            ok = falha(motivo, QStringLiteral("uma entrada do pacote está danificada"));
        return ok;
    }

private:
    zip_t *zip_ = nullptr;
};

// The entry's name as a relative path with "/" between its parts, or empty when it could
// reach outside the folder, holds a control character or clashes with the names the
// installation uses.
QString nomeSeguro(QString nome, bool &pasta)
{
    // Backslashes count as separators too, so "bin\..\x" becomes "bin/../x" and the part check
    // below refuses it.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A trailing slash marks a folder entry: "doc/" gives "doc" with pasta true.
    pasta = nome.endsWith(QLatin1Char('/'));
    if (pasta)
        nome.chop(1);
    // An absolute name, or one that was only "/", is refused.
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')))
        return {};
    // A colon is refused along with control characters.
    for (const QChar c : nome)
        if (text::isControl(c) || c == QLatin1Char(':'))
            return {};
    // Empty parts also catch doubled separators, as in "a//b".
    for (const QString &parte : nome.split(QLatin1Char('/')))
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return {};
    // The comparison ignores letter case, so no entry can land inside the staging folder or over
    // the saved package: "Atualizacao.TMP/x" is refused.
    const QString primeira = nome.section(QLatin1Char('/'), 0, 0);
    if (primeira.compare(QLatin1String(kPastaPreparo), Qt::CaseInsensitive) == 0
        || nome.compare(QLatin1String(kNomePacote), Qt::CaseInsensitive) == 0)
        return {};
    return nome;
}

// The entry's kind and mode: a link or a device is refused.
bool tipoSeguro(zip_t *zip, zip_uint64_t i, EntradaPacote &e)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    // Attributes that cannot be read count as unsafe.
    if (zip_file_get_external_attributes(zip, i, 0, &sistema, &atributos) != 0)
        return false;
    // Only Unix archives record a mode here; an entry from any other system passes with modo left
    // 0.
    if (sistema != ZIP_OPSYS_UNIX)
        return true;
    // The Unix st_mode sits in the upper 16 bits: a regular file with 0755 is stored as 0100755
    // shifted left by 16, which gives tipo 0100000 and modo 0755; a symbolic link's type 0120000
    // is refused below.
    const quint32 modo = atributos >> 16;
    const quint32 tipo = modo & kTipo;
    // Type 0 means no type was recorded, and it is allowed.
    if (tipo != 0 && tipo != kTipoArquivo && tipo != kTipoPasta)
        return false;
    // This only sets pasta and never clears it, so a name with a trailing slash stays a folder.
    if (tipo == kTipoPasta)
        e.pasta = true;
    e.modo = modo & 0777;
    return true;
}

bool leEntrada(zip_t *zip, zip_uint64_t i, EntradaPacote &e, QString *motivo)
{
    // ZIP_FL_ENC_GUESS lets libzip guess the name's encoding and hand it back as UTF-8.
    const char *nome = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
    if (!nome)
        return falha(motivo, QStringLiteral("uma entrada do pacote não tem nome legível"));
    // As the reasons below show it: a name is text from outside.
    const QString original = text::withoutControls(QString::fromUtf8(nome));
    e.indice = i;
    e.nome = nomeSeguro(QString::fromUtf8(nome), e.pasta);
    if (e.nome.isEmpty())
        return falha(motivo, QStringLiteral("a entrada \"%1\" sairia da pasta do programa").arg(original));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, i, 0, &st) != 0)
        return falha(motivo, QStringLiteral("a entrada \"%1\" está danificada").arg(original));
    // Checked only when libzip reports the encryption method as known.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return falha(motivo, QStringLiteral("a entrada \"%1\" está cifrada").arg(original));
    if (!tipoSeguro(zip, i, e))
        return falha(motivo, QStringLiteral("a entrada \"%1\" não é um arquivo comum nem uma pasta").arg(original));
    return true;
}

// No name twice, and no file where another entry needs a folder.
bool semConflitos(const QList<EntradaPacote> &entradas, QString *motivo)
{
    // Names are compared exactly, letter case included.
    QSet<QString> nomes;
    QSet<QString> pastas;
    for (const EntradaPacote &e : entradas) {
        if (nomes.contains(e.nome))
            return falha(motivo, QStringLiteral("a entrada \"%1\" aparece duas vezes").arg(e.nome));
        nomes.insert(e.nome);
        // Every prefix before a slash is a folder some entry needs: "a/b/c" adds "a" and "a/b".
        for (qsizetype barra = e.nome.indexOf(QLatin1Char('/')); barra >= 0; barra = e.nome.indexOf(QLatin1Char('/'), barra + 1))
            pastas.insert(e.nome.left(barra));
    }
    // A second pass is needed because a file may come before or after the entry that needs it as a
    // folder: a file "a" with "a/b" anywhere in the list is refused.
    for (const EntradaPacote &e : entradas)
        if (!e.pasta && pastas.contains(e.nome))
            return falha(motivo, QStringLiteral("a entrada \"%1\" é um arquivo e uma pasta").arg(e.nome));
    return true;
}

} // namespace

std::optional<QList<EntradaPacote>> ConferePacote(const QByteArray &zip, QString *motivo, quint64 limite)
{
    // The zip bytes must stay alive as long as arquivo reads them.
    const Arquivo arquivo(zip, motivo);
    if (!arquivo.zip())
        return std::nullopt;
    const zip_int64_t n = zip_get_num_entries(arquivo.zip(), 0);
    // Zero entries is reported as an empty package; more than kLimiteEntradas is refused before
    // any entry is read.
    if (n <= 0 || n > kLimiteEntradas) {
        falha(motivo, n <= 0 ? QStringLiteral("o pacote está vazio") : QStringLiteral("o pacote tem entradas demais"));
        return std::nullopt;
    }
    QList<EntradaPacote> entradas;
    quint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        EntradaPacote e;
        if (!leEntrada(arquivo.zip(), static_cast<zip_uint64_t>(i), e, motivo))
            return std::nullopt;
        // Files are read in full and the data discarded, only to check their checksums and add
        // their sizes to total; folders have no data to read.
        if (!e.pasta && !arquivo.le(e.indice, total, limite, [](const char *, qint64) { return true; }, motivo))
            return std::nullopt;
        entradas << e;
    }
    // Runs after every entry is read, because clashes can only be found on the full list.
    if (!semConflitos(entradas, motivo))
        return std::nullopt;
    return entradas;
}

namespace {

// Reads errno as the last failing system call left it, so it must be called right after that call.
QString textoDoErro()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opening read-only and calling fsync also works on a folder, which makes the renames inside it
// durable; false when the path cannot be opened or the sync fails.
bool sincroniza(const QString &caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One installation in the program's folder; each step says why it failed in `erro`.
class Instalador {
public:
    // Every path derives from the executable's folder: with "/opt/z/zeltra", staging is
    // "/opt/z/atualizacao.tmp", with "novos" for unpacked files and "anteriores" for backups of
    // replaced ones.
    explicit Instalador(const Instalacao &instalacao)
        : inst_(instalacao), pasta_(QFileInfo(instalacao.executavel).absolutePath()),
          pacote_(pasta_ + QLatin1Char('/') + QLatin1String(kNomePacote)),
          preparo_(pasta_ + QLatin1Char('/') + QLatin1String(kPastaPreparo)), novos_(preparo_ + QStringLiteral("/novos")),
          anteriores_(preparo_ + QStringLiteral("/anteriores"))
    {
    }

    // Each step depends on the fields the previous steps filled; the probe is told after each one.
    ResultadoInstalacao instala(const QByteArray &pacote, const QByteArray &assinatura)
    {
        limpa();   // what an interrupted update may have left
        if (!gravaPacote(pacote))
            return falhou();
        etapa(Etapa::PacoteGravado);
        // Any failure here, including a saved file that cannot be read, is reported as
        // NaoAutentico, and the package is removed.
        const std::optional<QList<EntradaPacote>> entradas = confere(assinatura);
        if (!entradas) {
            limpa();
            return {ResultadoInstalacao::NaoAutentico, erro_};
        }
        etapa(Etapa::PacoteConferido);
        // Up to this point nothing in the program's folder has changed, so cleanup alone is enough
        // on failure.
        if (!desempacota(*entradas))
            return falhou();
        etapa(Etapa::Desempacotado);
        // desfazTroca must run before falhou, because falhou's cleanup deletes the staging folder
        // that holds the backups.
        if (!guardaAnterior()) {
            desfazTroca();
            return falhou();
        }
        etapa(Etapa::AnteriorGuardado);
        if (!troca(*entradas)) {
            desfazTroca();
            return falhou();
        }
        // Makes the renames durable before the staging folder with the backups is removed.
        sincroniza(pasta_);
        limpa();
        etapa(Etapa::Concluida);
        return {ResultadoInstalacao::Instalada, QString()};
    }

private:
    struct Troca {
        QString destino;
        bool tinhaAnterior;
    };

    // Tells the probe, when there is one, that step e has finished.
    void etapa(Etapa e, const QString &arquivo = QString()) const
    {
        if (inst_.sonda)
            inst_.sonda(e, arquivo);
    }

    ResultadoInstalacao falhou()
    {
        limpa();
        return {ResultadoInstalacao::Falhou, erro_};
    }

    // Keeps the reason and returns false, so steps can write return erro(...).
    bool erro(const QString &texto)
    {
        erro_ = texto;
        return false;
    }

    // A link standing where the preparation folder goes is removed as a link, never followed.
    void limpa() const
    {
        if (QFileInfo(preparo_).isSymLink())
            QFile::remove(preparo_);
        else
            QDir(preparo_).removeRecursively();
        // The saved package is removed as well, so a failure leaves no package behind.
        QFile::remove(pacote_);
    }

    bool gravaPacote(const QByteArray &pacote)
    {
        // QSaveFile writes to a temporary file and renames it on commit, so atualizacao.zip never
        // holds a partial package.
        QSaveFile f(pacote_);
        if (!f.open(QIODevice::WriteOnly) || f.write(pacote) != pacote.size() || !f.commit())
            return erro(QStringLiteral("não foi possível gravar o pacote em %1 (%2)").arg(pacote_, f.errorString()));
        return true;
    }

    // The saved file is what gets checked and unpacked.
    std::optional<QList<EntradaPacote>> confere(const QByteArray &assinatura)
    {
        QFile f(pacote_);
        if (!f.open(QIODevice::ReadOnly)) {
            erro(QStringLiteral("o pacote gravado não pode ser lido"));
            return std::nullopt;
        }
        // salvo_ keeps these exact bytes for desempacota, so what gets unpacked is what was
        // verified, even if the file on disk changes afterwards.
        salvo_ = f.readAll();
        if (!AssinaturaValida(salvo_, assinatura, inst_.chavePublica)) {
            erro(QStringLiteral("a assinatura do pacote não confere"));
            return std::nullopt;
        }
        QString motivo;
        std::optional<QList<EntradaPacote>> entradas = ConferePacote(salvo_, &motivo, inst_.limiteDesempacotado);
        if (!entradas)
            erro(motivo);
        else if (!semLinks(*entradas))
            entradas.reset();
        return entradas;
    }

    // No entry reaches its place through a symbolic link already in the folder, nor replaces
    // one: a link there could lead the files anywhere. Each part of its path that exists is
    // looked at without following it.
    bool semLinks(const QList<EntradaPacote> &entradas)
    {
        for (const EntradaPacote &e : entradas) {
            QString caminho = pasta_;
            for (const QString &parte : e.nome.split(QLatin1Char('/'))) {
                caminho += QLatin1Char('/') + parte;
                struct stat st;
                // lstat fails once a part does not exist, and then no later part can exist either,
                // so the walk for this entry stops; for "lib/x.so", a link at lib ends the check
                // with a refusal.
                if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
                    break;
                if (S_ISLNK(st.st_mode))
                    return erro(QStringLiteral("a entrada \"%1\" passaria pelo link simbólico %2").arg(e.nome, caminho));
            }
        }
        return true;
    }

    // The mode of a new file: the package's, else the one of the file it replaces.
    static quint32 modoDe(const EntradaPacote &e, const QString &destino)
    {
        // Example: an entry that records 0755 gets 0755; one with no mode that replaces a 0700
        // file gets 0700; a new file with no mode gets 0644.
        if (e.modo != 0)
            return e.modo;
        struct stat st;
        if (::stat(QFile::encodeName(destino).constData(), &st) == 0 && S_ISREG(st.st_mode))
            return st.st_mode & 0777;
        return e.pasta ? 0755 : 0644;
    }

    bool desempacota(const QList<EntradaPacote> &entradas)
    {
        // Reopens the verified bytes; on failure the constructor writes the reason into erro_.
        const Arquivo arquivo(salvo_, &erro_);
        if (!arquivo.zip())
            return false;
        // Counts again against the same limit as ConferePacote, across all files together.
        quint64 total = 0;
        for (const EntradaPacote &e : entradas) {
            const QString caminho = novos_ + QLatin1Char('/') + e.nome;
            if (e.pasta) {
                if (!QDir().mkpath(caminho))
                    return erro(QStringLiteral("não foi possível criar a pasta %1").arg(caminho));
                continue;
            }
            if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
                return erro(QStringLiteral("não foi possível criar a pasta de %1").arg(caminho));
            QFile saida(caminho);
            if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return erro(QStringLiteral("não foi possível criar %1 (%2)").arg(caminho, saida.errorString()));
            const auto escreve = [&saida](const char *dados, qint64 n) { return saida.write(dados, n) == n; };
            // erro_ is still empty when only the write failed, because le gives no reason then;
            // otherwise le's reason stands.
            if (!arquivo.le(e.indice, total, inst_.limiteDesempacotado, escreve, &erro_))
                return erro_.isEmpty() ? erro(QStringLiteral("não foi possível gravar %1 (%2)").arg(caminho, saida.errorString())) : false;
            // Each file's data reaches the disk before any rename can put it in place.
            if (!saida.flush() || ::fsync(saida.handle()) != 0)
                return erro(QStringLiteral("não foi possível gravar %1 (%2)").arg(caminho, textoDoErro()));
            saida.close();
            const QString destino = pasta_ + QLatin1Char('/') + e.nome;
            // The mode is set on the staged copy, taken from the package or from the file it will
            // replace at destino.
            if (::chmod(QFile::encodeName(caminho).constData(), modoDe(e, destino)) != 0)
                return erro(QStringLiteral("não foi possível ajustar as permissões de %1").arg(caminho));
        }
        return true;
    }

    // The running executable keeps a second name, so the previous version stays at hand. An
    // older ".ant" is set aside until the update is complete.
    bool guardaAnterior()
    {
        // When the executable is missing there is nothing to keep, and ligouAnt_ stays false.
        if (!QFileInfo::exists(inst_.executavel))
            return true;
        const QString anterior = ExecutavelAnterior(inst_.executavel);
        const QByteArray anteriorC = QFile::encodeName(anterior);
        if (QFileInfo::exists(anterior)) {
            // An older .ant is moved into the staging folder as executavel.ant, where desfazTroca
            // can fetch it back.
            if (!QDir().mkpath(anteriores_)
                || ::rename(anteriorC.constData(), QFile::encodeName(antAntigo()).constData()) != 0)
                return erro(QStringLiteral("não foi possível afastar %1 (%2)").arg(anterior, textoDoErro()));
            afastouAnt_ = true;
        }
        // A hard link, so the .ant keeps the old executable's data after the new file is renamed
        // over its name.
        ligouAnt_ = ::link(QFile::encodeName(inst_.executavel).constData(), anteriorC.constData()) == 0;
        // A file system without second names: a copy does.
        if (!ligouAnt_)
            ligouAnt_ = QFile::copy(inst_.executavel, anterior) && sincroniza(anterior);
        if (!ligouAnt_)
            return erro(QStringLiteral("não foi possível guardar o programa atual como %1").arg(anterior));
        return true;
    }

    QString antAntigo() const { return preparo_ + QStringLiteral("/executavel.ant"); }

    bool trocaUma(const EntradaPacote &e)
    {
        const QString destino = pasta_ + QLatin1Char('/') + e.nome;
        if (e.pasta) {
            // Only folders this method creates are recorded; they are prepended, so later ones are
            // removed first.
            if (!QFileInfo(destino).isDir()) {
                if (!QDir().mkpath(destino))
                    return erro(QStringLiteral("não foi possível criar a pasta %1").arg(destino));
                pastasCriadas_.prepend(destino);
            }
            return true;
        }
        const QByteArray destinoC = QFile::encodeName(destino);
        const bool tinhaAnterior = QFileInfo::exists(destino);
        // The existing file gets a second name under anteriores_ with the same relative path, so
        // its data survives the rename below.
        if (tinhaAnterior) {
            const QString copia = anteriores_ + QLatin1Char('/') + e.nome;
            if (!QDir().mkpath(QFileInfo(copia).absolutePath())
                || ::link(destinoC.constData(), QFile::encodeName(copia).constData()) != 0)
                return erro(QStringLiteral("não foi possível guardar %1 (%2)").arg(destino, textoDoErro()));
        }
        // rename swaps the name in one step, so the old file, even while it runs, is never written
        // to.
        if (::rename(QFile::encodeName(novos_ + QLatin1Char('/') + e.nome).constData(), destinoC.constData()) != 0)
            return erro(QStringLiteral("não foi possível colocar %1 no lugar (%2)").arg(destino, textoDoErro()));
        // Recorded only after the rename, so desfazTroca undoes only replacements that actually
        // happened.
        trocas_ << Troca{destino, tinhaAnterior};
        return true;
    }

    bool troca(const QList<EntradaPacote> &entradas)
    {
        // Folders first, so each file finds its own.
        for (const EntradaPacote &e : entradas)
            if (e.pasta && !trocaUma(e))
                return false;
        for (const EntradaPacote &e : entradas) {
            if (e.pasta)
                continue;
            if (!trocaUma(e))
                return false;
            etapa(Etapa::ArquivoTrocado, e.nome);
        }
        return true;
    }

    // Every file already replaced gets its previous version back, new ones go, and the ".ant"
    // file is the one there was before.
    void desfazTroca()
    {
        // Newest first. With pasta_ "/opt/z" and destino "/opt/z/lib/a.so", copia is anteriores_ +
        // "/lib/a.so", the name trocaUma linked.
        for (auto t = trocas_.crbegin(); t != trocas_.crend(); ++t) {
            const QByteArray destino = QFile::encodeName(t->destino);
            if (t->tinhaAnterior) {
                const QString copia = anteriores_ + t->destino.mid(pasta_.size());
                ::rename(QFile::encodeName(copia).constData(), destino.constData());
            } else {
                ::unlink(destino.constData());
            }
        }
        // rmdir removes only empty folders.
        for (const QString &p : pastasCriadas_)
            QDir().rmdir(p);
        const QByteArray anterior = QFile::encodeName(ExecutavelAnterior(inst_.executavel));
        // Removes the .ant this run created, then restores the one that was moved away.
        if (ligouAnt_)
            ::unlink(anterior.constData());
        if (afastouAnt_)
            ::rename(QFile::encodeName(antAntigo()).constData(), anterior.constData());
        sincroniza(pasta_);
    }

    // A reference, so the Instalacao must outlive the Instalador, as it does in InstalaPacote.
    const Instalacao &inst_;
    const QString pasta_, pacote_, preparo_, novos_, anteriores_;
    // The package bytes that confere verified and desempacota unpacks.
    QByteArray salvo_;
    QString erro_;
    // Files put in place, in order, for desfazTroca.
    QList<Troca> trocas_;
    QStringList pastasCriadas_;
    // The first flag is set once the older .ant is moved away; the next once a new .ant is made.
    bool afastouAnt_ = false;
    bool ligouAnt_ = false;
};

} // namespace

ResultadoInstalacao InstalaPacote(const Instalacao &instalacao, const QByteArray &pacote, const QByteArray &assinatura)
{
    // A fresh Instalador for each call, so no state carries over from one installation to the
    // next.
    return Instalador(instalacao).instala(pacote, assinatura);
}

} // namespace zeltra::online
