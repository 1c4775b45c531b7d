/*
 * Keeps the slip printer choice as a prefixed text in the configuration file, reads it back, and
 * delivers raw printer commands either to a CUPS queue or straight to a device file. The CUPS
 * calls go through one process-wide ApiCups table, filled from the library on first use and
 * replaceable in place, so FilasCups and EnviaParaFilaCups use whatever it holds at call time.
 * Both send functions return an empty text on success and a Portuguese message for the user
 * otherwise.
 */
#include "ImpressoraBoletos.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zeltra {
namespace {

const QString kSecao = QStringLiteral("Impressao");
const QString kChave = QStringLiteral("Boletos");

struct Prefixo {
    DestinoBoletos::Tipo tipo;
    QString texto;
};
// Each type's text prefix; TextoDestinoBoletos and LeDestinoBoletos both scan this table, so a new
// type needs one entry here to round-trip.
const Prefixo kPrefixos[] = {
    {DestinoBoletos::Tipo::Cups, QStringLiteral("cups:")},
    {DestinoBoletos::Tipo::Dispositivo, QStringLiteral("dispositivo:")},
    {DestinoBoletos::Tipo::Pagina, QStringLiteral("pagina:")},
};

QStringList filasDoCups()
{
    cups_dest_t *destinos = nullptr;
    const int n = cupsGetDests(&destinos);
    QStringList filas;
    for (int i = 0; i < n; ++i)
        if (!destinos[i].instance)
            filas << QString::fromUtf8(destinos[i].name);
    // The names were copied into QStrings, so the array can be freed before returning.
    cupsFreeDests(n, destinos);
    return filas;
}

ApiCups bibliotecaCups()
{
    ApiCups api;
    api.filas = filasDoCups;
    api.criaTrabalho = [](const QString &fila, const QString &titulo) {
        return cupsCreateJob(CUPS_HTTP_DEFAULT, fila.toUtf8().constData(), titulo.toUtf8().constData(), 0, nullptr);
    };
    api.iniciaDocumento = [](const QString &fila, int trabalho, const QString &documento, const char *formato) {
        return cupsStartDocument(CUPS_HTTP_DEFAULT, fila.toUtf8().constData(), trabalho,
                                 documento.toUtf8().constData(), formato, 1) == HTTP_STATUS_CONTINUE;
    };
    api.escreve = [](const QByteArray &dados) {
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), static_cast<size_t>(dados.size()))
               == HTTP_STATUS_CONTINUE;
    };
    api.terminaDocumento = [](const QString &fila) {
        return cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.toUtf8().constData()) == IPP_STATUS_OK;
    };
    api.cancela = [](const QString &fila, int trabalho) { cupsCancelJob(fila.toUtf8().constData(), trabalho); };
    api.ultimoErro = []() { return QString::fromUtf8(cupsLastErrorString()); };
    return api;
}

// The reasons a user meets most, in Portuguese; the system's own text for the rest.
QString motivoDoSistema(int erro)
{
    switch (erro) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o dispositivo não existe ou a impressora está desligada.");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão para escrever no dispositivo.");
    case EBUSY:
        return QStringLiteral("o dispositivo está ocupado.");
    case EISDIR:
        return QStringLiteral("o caminho é uma pasta.");
    case EIO:
        return QStringLiteral("a impressora recusou os dados (sem papel ou com defeito?).");
    default:
        return QString::fromLocal8Bit(std::strerror(erro));
    }
}

} // namespace

QString TextoDestinoBoletos(const DestinoBoletos &destino)
{
    for (const Prefixo &p : kPrefixos)
        if (p.tipo == destino.tipo)
            return p.texto + destino.nome;
    // Tipo::Nenhum has no prefix, so no choice is written as the empty text.
    return QString();
}

DestinoBoletos LeDestinoBoletos(const QString &texto)
{
    for (const Prefixo &p : kPrefixos)
        if (texto.startsWith(p.texto, Qt::CaseInsensitive) && texto.size() > p.texto.size())
            return {p.tipo, texto.mid(p.texto.size())};
    return {};
}

DestinoBoletos DestinoBoletosGravado(const IniFile &conf)
{
    return LeDestinoBoletos(conf.readString(kSecao, kChave));
}

void GravaDestinoBoletos(const IniFile &conf, const DestinoBoletos &destino)
{
    conf.writeString(kSecao, kChave, TextoDestinoBoletos(destino));
}

ApiCups &apiCups()
{
    // Built once on the first call; callers get a reference, so assigning its members swaps the
    // calls for every later print.
    static ApiCups api = bibliotecaCups();
    return api;
}

QStringList FilasCups()
{
    return apiCups().filas();
}

QString EnviaParaFilaCups(const QString &fila, const QByteArray &comandos)
{
    ApiCups &api = apiCups();
    const auto falha = [&]() {
        return QStringLiteral("Não foi possível imprimir na fila \"%1\": %2").arg(fila, api.ultimoErro());
    };
    const int trabalho = api.criaTrabalho(fila, kTituloTrabalhoBoletos);
    // A job number of 0 or less means no job exists, so there is nothing to cancel.
    if (trabalho <= 0)
        return falha();
    // Raw: the queue hands the commands to the printer as they are, no filter in between.
    if (!api.iniciaDocumento(fila, trabalho, kTituloTrabalhoBoletos, CUPS_FORMAT_RAW) || !api.escreve(comandos)
        || !api.terminaDocumento(fila)) {
        // The message is taken before cancelling, so it reports the failed step and not anything
        // the cancel may leave behind.
        const QString mensagem = falha();
        api.cancela(fila, trabalho);
        return mensagem;
    }
    return QString();
}

QString EnviaParaDispositivo(const QString &caminho, const QByteArray &comandos)
{
    const auto falha = [&caminho](int erro) {
        return QStringLiteral("Não foi possível enviar os boletos para \"%1\": %2")
            .arg(QDir::toNativeSeparators(caminho), motivoDoSistema(erro));
    };
    // No O_CREAT: a mistyped device must not become a new file.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_TRUNC);
    if (fd < 0)
        return falha(errno);
    const char *dados = comandos.constData();
    qsizetype resta = comandos.size();
    while (resta > 0) {
        const ssize_t escritos = ::write(fd, dados, static_cast<size_t>(resta));
        // A write interrupted by a signal is retried with the same bytes.
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0) {
            // A write that takes zero bytes sets no errno, so it is reported as EIO.
            const int erro = escritos < 0 ? errno : EIO;
            ::close(fd);
            return falha(erro);
        }
        dados += escritos;
        resta -= escritos;
    }
    // close can report a failed write on its own, so its result decides success too.
    if (::close(fd) != 0)
        return falha(errno);
    return QString();
}

} // namespace zeltra
