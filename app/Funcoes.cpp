/*
 * Pure text routines for Brazilian tax ids. They strip text to digits, check CPF and CNPJ check
 * digits by the modulo-11 rule, lay characters into edit masks, and turn typed text into a stored
 * value and a message. CPF and CNPJ share one weighted-sum helper and differ only in length and
 * weights.
 */
#include "Funcoes.h"

#include <QList>

namespace zeltra {
namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapitalLetter(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// The check digit of the weighted sum by the modulo-11 rule.
int digitoVerificador(int soma)
{
    // Remainders 0 and 1 give 11 and 10, and both become 0. A sum of 210 has remainder 1, so the
    // digit is 0; a sum of 105 has remainder 6, which gives 5.
    const int r = 11 - soma % 11;
    return r >= 10 ? 0 : r;
}

// The two check digits of the characters, with the weights of the first digit (the second digit
// uses the same weights shifted by one, then 2 for the first check digit).
QString digitosVerificadores(const QString &corpo, const QList<int> &pesos1, const QList<int> &pesos2)
{
    int soma1 = 0, soma2 = 0;
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        // Subtracting the code of '0' maps digits to 0-9 and a capital letter to its code minus
        // 48, so 'A' counts as 17.
        const int valor = corpo[i].unicode() - '0';
        soma1 += valor * pesos1[i];
        soma2 += valor * pesos2[i];
    }
    const int c1 = digitoVerificador(soma1);
    // The first check digit joins the second sum with weight 2. For "123456789" the sums are 210
    // and 255, which give 0 and then, with remainder 2, 9: "09".
    const int c2 = digitoVerificador(soma2 + 2 * c1);
    return QString::number(c1) + QString::number(c2);
}

QString letrasEDigitos(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (isDigit(c) || c.isLetter())
            out.append(c.toUpper());
    }
    return out;
}

// 12 digits or capitals followed by 2 digits.
bool formaDeCnpjAlfanumerico(const QString &s)
{
    if (s.size() != 14)
        return false;
    for (qsizetype i = 0; i < 12; ++i) {
        if (!isDigit(s[i]) && !isCapitalLetter(s[i]))
            return false;
    }
    return isDigit(s[12]) && isDigit(s[13]);
}

} // namespace

QString SoNumeros(const QString &text)
{
    const QString digits = ApenasDigitos(text);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString ApenasDigitos(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (isDigit(c))
            digits.append(c);
    }
    return digits;
}

bool ValidaCPF(const QString &cpf)
{
    // The second test requires every one of the 11 characters to be a digit, not just that 11
    // digits occur somewhere.
    if (cpf.size() != 11 || ApenasDigitos(cpf).size() != 11)
        return false;
    return digitosVerificadores(cpf.left(9), {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3}) == cpf.mid(9);
}

bool ValidaCNPJ(const QString &cnpj)
{
    if (!formaDeCnpjAlfanumerico(cnpj))
        return false;
    return digitosVerificadores(cnpj.left(12), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3})
           == cnpj.mid(12);
}

QString AplicaMascara(const QString &caracteres, const QString &mascara)
{
    QString out;
    qsizetype next = 0;
    for (QChar m : mascara) {
        if (m == QLatin1Char('9') || m == QLatin1Char('A'))
            out.append(next < caracteres.size() ? caracteres[next++] : QChar());
        else
            out.append(m);
    }
    return out;
}

DocumentoVerificado VerificaDocumento(const QString &digitado)
{
    const QString digitos = ApenasDigitos(digitado);
    // The digit count decides first, so any letters in the text are ignored whenever exactly 11 or
    // 14 digits remain.
    if (digitos.size() == 11)
        return {digitos, ValidaCPF(digitos) ? QString() : QStringLiteral("Este CPF está incorreto!")};
    if (digitos.size() == 14)
        return {digitos, ValidaCNPJ(digitos) ? QString() : QStringLiteral("Este CNPJ está incorreto!")};
    // Neither a CPF nor a numeric CNPJ: perhaps an alphanumeric CNPJ typed with its punctuation.
    const QString alfanumerico = letrasEDigitos(digitado);
    if (formaDeCnpjAlfanumerico(alfanumerico))
        return {alfanumerico, ValidaCNPJ(alfanumerico) ? QString() : QStringLiteral("Este CNPJ está incorreto!")};
    // Text with no digit and no alphanumeric CNPJ form yields an empty value and no message.
    if (digitos.isEmpty())
        return {QString(), QString()};
    return {digitos, QStringLiteral("O número digitado não é CNPJ nem CPF!")};
}

QString FormataDocumento(const QString &valor)
{
    if (valor.size() == 11 && ApenasDigitos(valor).size() == 11)
        return AplicaMascara(valor, QStringLiteral("999.999.999-99"));
    // The mask's '9' slots take any character, so the letters of an alphanumeric CNPJ pass through
    // unchanged.
    if (formaDeCnpjAlfanumerico(valor))
        return AplicaMascara(valor, QStringLiteral("99.999.999/9999-99"));
    return valor;
}

} // namespace zeltra
