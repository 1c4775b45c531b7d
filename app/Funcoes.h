#pragma once

#include <QString>

// The shared routines that windows of every subsystem use.
namespace zeltra {

// The characters "0" to "9" of the text, in order; "0" when there are none.
QString SoNumeros(const QString &text);

// The characters "0" to "9" of the text, in order; empty when there are none.
QString ApenasDigitos(const QString &text);

// 11 digits whose two check digits are right (modulo 11). Numbers of equal digits pass.
bool ValidaCPF(const QString &cpf);

// 14 characters: 12 digits or capital letters (a letter counts as its code minus 48, as the
// federal revenue does for the alphanumeric CNPJ issued since July 2026) and two check digits
// that are right (modulo 11).
bool ValidaCNPJ(const QString &cnpj);

// The characters laid into an edit mask: each "9" or "A" takes the next character, every other
// mask character is copied ("12345678909" in "999.999.999-99" gives "123.456.789-09").
QString AplicaMascara(const QString &caracteres, const QString &mascara);

// What the tax-id field holds once the user leaves it: the bare digits, or for an alphanumeric
// CNPJ its 14 characters in capitals; and the message it deserves (empty when it is right).
struct DocumentoVerificado {
    QString valor;
    QString mensagem;
};
DocumentoVerificado VerificaDocumento(const QString &digitado);

// The form a tax id is stored in: 11 characters as "999.999.999-99", 14 as "99.999.999/9999-99"
// (an alphanumeric CNPJ as "AA.AAA.AAA/AAAA-99"); anything else unchanged.
QString FormataDocumento(const QString &valor);

} // namespace zeltra
