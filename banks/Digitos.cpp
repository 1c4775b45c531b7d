#include "Digitos.h"

namespace zeltra::banks {

bool soDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int modulo10(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digitos.at(i).digitValue() * peso;
        soma += produto / 10 + produto % 10;
        peso = 3 - peso;
    }
    const int dv = 10 - soma % 10;
    return dv == 10 ? 0 : dv;
}

Modulo11 pesosDoisA(int maior, RestoModulo11 resto)
{
    Modulo11 regra;
    for (int peso = 2; peso <= maior; ++peso)
        regra.pesos.push_back(peso);
    regra.resto = resto;
    return regra;
}

QString digitoModulo11(const QString &digitos, const Modulo11 &regra)
{
    int soma = 0;
    const auto n = digitos.size();
    const auto pesos = static_cast<qsizetype>(regra.pesos.size());
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype posicao = regra.daEsquerda ? k : n - 1 - k;
        soma += digitos.at(posicao).digitValue() * regra.pesos[static_cast<size_t>(k % pesos)];
    }
    const int r = soma % 11;
    int dv = 11 - r;
    switch (regra.resto) {
    case RestoModulo11::Febraban:
        if (dv == 10 || dv == 11)
            dv = 1;
        break;
    case RestoModulo11::ZeroAcimaDe9:
        if (dv > 9)
            dv = 0;
        break;
    case RestoModulo11::RestoZeroOuUm:
        if (r < 2)
            dv = 0;
        break;
    case RestoModulo11::Bradesco:
        if (r == 1)
            return QStringLiteral("P");
        if (r == 0)
            dv = 0;
        break;
    }
    return QString::number(dv);
}

} // namespace zeltra::banks
