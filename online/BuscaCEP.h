#pragma once

#include "Servicos.h"
#include "http/HttpClient.h"

namespace zeltra {

// The postal-code web service: its base address and credentials (installation settings
// "ServicoCEP/*"), and the proxy the requests go through.
struct ServicoCEP {
    QString endereco;
    QString usuario;
    QString senha;
    http::ProxySettings proxy;
};

// The address of a postal code. First the connectivity check with the service's address
// (false: the empty result, no message); then one request with the busy pointer, restored
// whatever happens. A failed request shows "Ocorreu um erro no serviço de consultas de CEP.
// Tente novamente mais tarde." and gives the empty result; an answer of another shape gives it
// without a message. The password goes in the request only, never in a message.
EnderecoCEP BuscaCEP(const QString &CEP, const ServicoCEP &servico);

// The same with the service and proxy of the running program.
EnderecoCEP BuscaCEP(const QString &CEP);

} // namespace zeltra
