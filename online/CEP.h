#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The postal-code service's request and answer, without any window.
namespace zeltra::online {

// The service's answer: one line of five items separated by "," (a final "," adds none), the
// first being a status, a "|" and the street. Gives the five texts (street, district,
// municipality, state, and one more no caller uses), each without control characters (see
// text::withoutControls), without blanks at its ends and cut to 255 characters; none for any
// other number of items.
// UTF-8 when the bytes are valid UTF-8, else the Windows code page.
QStringList LeRespostaCEP(const QByteArray &corpo);

// The service's address for a code: the base address (its closing "/" added when missing),
// then "site/webservice.php/ws/cep" and the keys httpmethod, cep, usuario, senha in this
// order, every value percent-encoded.
QUrl EnderecoConsultaCEP(const QString &base, const QString &cep, const QString &usuario, const QString &senha);

} // namespace zeltra::online
