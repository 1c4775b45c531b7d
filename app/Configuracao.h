#pragma once

#include "IniFile.h"
#include "http/HttpClient.h"

#include <QString>

// The configuration file beside the executable and the routines that read and write its
// keys: the database folder, the proxy and the chosen look.
namespace zeltra {

// The executable's path with its extension replaced by ".conf": "zeltra" gives "zeltra.conf".
QString ArquivoConf(const QString &executablePath);

// The reversible scrambling of the proxy user name (and of older passwords): the text in the
// Windows code page, cut to 255 characters, each byte combined by exclusive or with one of two
// fixed bytes (odd positions with the first, even with the second). Its own inverse.
QString Embaralha(const QString &text);

// The proxy password as stored in "Proxy"/"Senha": protected for the current user on this
// machine. Reading accepts the older scrambled form too.
QString senhaGravada(const QString &plain);
QString senhaLida(const QString &stored);

// Whether a typed port is one: empty, or a whole number from 0 to 65535.
bool portaValida(const QString &porta);

// The section "Proxy" of the configuration file, as the user typed it in "Parâmetros do
// sistema". On disk the user name is scrambled and the password protected; here both are plain.
struct ConfProxy {
    QString servidor, porta, usuario, senha;

    // What the HTTP client takes: no proxy without a server; a port that is not one counts as 0.
    http::ProxySettings paraHttp() const;
};
ConfProxy lerProxy(const IniFile &conf);
void gravarProxy(const IniFile &conf, const ConfProxy &proxy);

// Loads the proxy settings of the configuration file into the shared HTTP client.
void CarregaProxy(const IniFile &conf, http::HttpClient &download);

// "[Recebimentos]": whether the panel of overdue installments shows at start ("AvisoVencidas",
// on when not set) and how many days ahead it looks ("DiasAviso", 7 when not set or not a number
// from 0 to 365).
struct AvisoVencidas {
    bool aoIniciar = true;
    int dias = 7;
    bool operator==(const AvisoVencidas &) const = default;
};
AvisoVencidas lerAvisoVencidas(const IniFile &conf);
void gravarAvisoVencidas(const IniFile &conf, const AvisoVencidas &aviso);

} // namespace zeltra
