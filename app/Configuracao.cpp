#include "Configuracao.h"

#include "SecretProtection.h"
#include "text/Windows1252.h"

#include <QFileInfo>

namespace zeltra {
namespace {

// Key bytes below 0x20: a character that can be typed never turns into a line break.
constexpr unsigned char kChaveImpar = 0x17;
constexpr unsigned char kChavePar = 0x0E;

// The section and keys of the proxy, written and read only here.
const QString kSecaoProxy = QStringLiteral("Proxy");
const QString kServidor = QStringLiteral("Servidor");
const QString kPorta = QStringLiteral("Porta");
const QString kUsuario = QStringLiteral("Usuario");
const QString kSenha = QStringLiteral("Senha");

} // namespace

QString ArquivoConf(const QString &executablePath)
{
    const QFileInfo exe(executablePath);
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".conf");
}

QString Embaralha(const QString &text)
{
    QByteArray bytes = text::toWindows1252(text).left(255);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Positions count from 1: the first, third, ... character take the first key byte.
        const unsigned char key = i % 2 == 0 ? kChaveImpar : kChavePar;
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ key);
    }
    return text::fromWindows1252(bytes);
}

QString senhaGravada(const QString &plain)
{
    return plain.isEmpty() ? QString() : secrets::protect(plain);
}

QString senhaLida(const QString &stored)
{
    if (secrets::isProtected(stored))
        return secrets::unprotect(stored).value_or(QString());
    return Embaralha(stored);
}

bool portaValida(const QString &porta)
{
    if (porta.trimmed().isEmpty())
        return true;
    bool ok = false;
    const uint numero = porta.trimmed().toUInt(&ok);
    return ok && numero <= 65535;
}

http::ProxySettings ConfProxy::paraHttp() const
{
    http::ProxySettings p;
    p.server = servidor;
    if (p.server.isEmpty())
        return p;
    p.basicAuthentication = true;
    p.port = portaValida(porta) ? static_cast<quint16>(porta.trimmed().toUInt()) : 0;
    p.user = usuario;
    p.password = senha;
    return p;
}

ConfProxy lerProxy(const IniFile &conf)
{
    return {conf.readString(kSecaoProxy, kServidor), conf.readString(kSecaoProxy, kPorta),
            Embaralha(conf.readString(kSecaoProxy, kUsuario)), senhaLida(conf.readString(kSecaoProxy, kSenha))};
}

void gravarProxy(const IniFile &conf, const ConfProxy &proxy)
{
    conf.writeString(kSecaoProxy, kServidor, proxy.servidor);
    conf.writeString(kSecaoProxy, kPorta, proxy.porta);
    conf.writeString(kSecaoProxy, kUsuario, Embaralha(proxy.usuario));
    conf.writeString(kSecaoProxy, kSenha, senhaGravada(proxy.senha));
}

void CarregaProxy(const IniFile &conf, http::HttpClient &download)
{
    download.proxy = lerProxy(conf).paraHttp();
}

AvisoVencidas lerAvisoVencidas(const IniFile &conf)
{
    const QString secao = QStringLiteral("Recebimentos");
    AvisoVencidas aviso;
    aviso.aoIniciar = conf.readString(secao, QStringLiteral("AvisoVencidas")).trimmed() != QLatin1String("0");
    bool numero = false;
    const int dias = conf.readString(secao, QStringLiteral("DiasAviso")).trimmed().toInt(&numero);
    if (numero && dias >= 0 && dias <= 365)
        aviso.dias = dias;
    return aviso;
}

void gravarAvisoVencidas(const IniFile &conf, const AvisoVencidas &aviso)
{
    const QString secao = QStringLiteral("Recebimentos");
    conf.writeString(secao, QStringLiteral("AvisoVencidas"), aviso.aoIniciar ? QStringLiteral("1") : QStringLiteral("0"));
    conf.writeString(secao, QStringLiteral("DiasAviso"), QString::number(aviso.dias));
}

} // namespace zeltra
