#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The postal-code service's request and answer, without any window.
namespace zeltra {

// The answer of the postal-code service: street, district, municipality, state, and a fifth
// text no caller uses. An empty result has all five empty.
struct EnderecoCEP {
    QString Logradouro, Bairro, Cidade, UF, Extra;

    // An address the client register may take: the answer had its five items, with the
    // municipality and the state. Anything else leaves what the client holds.
    bool temEndereco() const { return !Cidade.isEmpty() && !UF.isEmpty(); }
    bool operator==(const EnderecoCEP &) const = default;
};

namespace online {

// The service's answer: one line of five items separated by "," (a final "," adds none), the
// first being a status, a "|" and the street. Each item loses the blanks and control
// characters at its ends and is cut to 255 characters. Any other number of items gives the
// empty result. UTF-8 when the bytes are valid UTF-8, else the Windows code page.
EnderecoCEP LeRespostaCEP(const QByteArray &corpo);

// The service's address for a code: the base address (its closing "/" added when missing),
// then "site/webservice.php/ws/cep" and the keys httpmethod, cep, usuario, senha in this
// order, every value percent-encoded.
QUrl EnderecoConsultaCEP(const QString &base, const QString &cep, const QString &usuario, const QString &senha);

} // namespace online
} // namespace zeltra
