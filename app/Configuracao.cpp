#include "Configuracao.h"

#include "SecretProtection.h"
#include "text/Windows1252.h"

#include <QFileInfo>

namespace zeltra {
namespace {

// Key bytes below 0x20: a character that can be typed never turns into a line break.
constexpr unsigned char kChaveImpar = 0x17;
constexpr unsigned char kChavePar = 0x0E;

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

http::ProxySettings lerProxy(const IniFile &conf)
{
    http::ProxySettings p;
    const auto read = [&conf](const char *key) { return conf.readString(QStringLiteral("Proxy"), QLatin1String(key)); };
    p.server = read("Servidor");
    if (p.server.isEmpty())
        return p;
    p.basicAuthentication = true;
    bool ok = false;
    const uint port = read("Porta").trimmed().toUInt(&ok);
    p.port = ok && port <= 65535 ? static_cast<quint16>(port) : 0;
    p.user = Embaralha(read("Usuario"));
    p.password = senhaLida(read("Senha"));
    return p;
}

void CarregaProxy(const IniFile &conf, http::HttpClient &download)
{
    download.proxy = lerProxy(conf);
}

} // namespace zeltra
