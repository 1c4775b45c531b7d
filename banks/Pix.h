#pragma once

#include "Money.h"
#include "Resultado.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The static Pix BR Code: a payload of fields written as two-digit id, two-digit length and
// value, closed by its CRC-16.
namespace zeltra::banks {

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, no reflection, no final xor).
quint16 crc16(const QByteArray &dados);

struct Pix {
    QString chave;            // the receiver's key: CPF/CNPJ, e-mail, phone or random key
    QString nome;             // cut to 25 characters, without accents
    QString cidade;           // cut to 15 characters, without accents
    std::optional<Money> valor;   // none: the payer types it
    QString txid;             // up to 25 letters and digits; empty: "***"
};

inline constexpr int kMaiorNomePix = 25;
inline constexpr int kMaiorCidadePix = 15;
inline constexpr int kMaiorTxid = 25;

Resultado<QString> payloadPix(const Pix &pix);

// Whether a payload holds together: every field's length agrees with what follows it, the
// account information and the additional data are fields too, the mandatory fields are there,
// and the CRC closes it. The reason when it does not.
Resultado<bool> conferePayloadPix(const QString &payload);

} // namespace zeltra::banks
