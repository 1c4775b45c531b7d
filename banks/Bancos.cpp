#include "Bancos.h"

#include <QStringList>

namespace zeltra::banks {
namespace {

Campo campo(Fonte fonte, int tamanho) { return {fonte, tamanho, "", -1}; }
Campo literal(const char *digitos) { return {Fonte::Literal, static_cast<int>(qstrlen(digitos)), digitos, -1}; }
Campo trecho(Fonte fonte, int inicio, int tamanho) { return {fonte, tamanho, "", inicio}; }

Digito modulo10Sobre(std::vector<Campo> base) { return {true, {}, std::move(base)}; }
Digito modulo11Sobre(Modulo11 regra, std::vector<Campo> base) { return {false, std::move(regra), std::move(base)}; }

std::vector<Banco> tabela()
{
    using F = Fonte;
    const Modulo11 caixa = pesosDoisA(9, RestoModulo11::ZeroAcimaDe9);
    return {
        {.codigo = QStringLiteral("001"), .digito = QStringLiteral("9"), .nome = QStringLiteral("Banco do Brasil"),
         .carteiras = QStringLiteral("17/18"), .tamanhoConta = 8, .tamanhoCarteira = 2, .tamanhoBeneficiario = 7,
         .tamanhoSequencia = 10, .convenioNoNossoNumero = true,
         .campoLivre = {literal("000000"), campo(F::NossoNumero, 17), campo(F::Carteira, 2)}},

        {.codigo = QStringLiteral("341"), .digito = QStringLiteral("7"), .nome = QStringLiteral("Itaú"),
         .carteiras = QStringLiteral("109"), .tamanhoConta = 5, .tamanhoCarteira = 3, .tamanhoSequencia = 8,
         .campoLivre = {campo(F::Carteira, 3), campo(F::NossoNumero, 8), campo(F::DvNossoNumero, 1), campo(F::Agencia, 4),
                        campo(F::Conta, 5), campo(F::DvConta, 1), literal("000")},
         .dvNossoNumero = modulo10Sobre(
             {campo(F::Agencia, 4), campo(F::Conta, 5), campo(F::Carteira, 3), campo(F::NossoNumero, 8)}),
         .dvConta = modulo10Sobre({campo(F::Agencia, 4), campo(F::Conta, 5)})},

        {.codigo = QStringLiteral("237"), .digito = QStringLiteral("2"), .nome = QStringLiteral("Bradesco"),
         .carteiras = QStringLiteral("09"), .tamanhoConta = 7, .tamanhoCarteira = 2, .tamanhoSequencia = 11,
         .campoLivre = {campo(F::Agencia, 4), campo(F::Carteira, 2), campo(F::NossoNumero, 11), campo(F::Conta, 7),
                        literal("0")},
         .dvNossoNumero = modulo11Sobre(pesosDoisA(7, RestoModulo11::Bradesco),
                                        {campo(F::Carteira, 2), campo(F::NossoNumero, 11)})},

        // SIGCB: the nosso número is "14" (registered, issued by the company) and 15 digits of
        // the sequence; the free field spreads it in three pieces, each constant after its piece.
        {.codigo = QStringLiteral("104"), .digito = QStringLiteral("0"), .nome = QStringLiteral("Caixa Econômica Federal"),
         .carteiras = QStringLiteral("RG"), .tamanhoConta = 8, .tamanhoBeneficiario = 6, .tamanhoSequencia = 15,
         .prefixoNossoNumero = QStringLiteral("14"),
         .campoLivre = {campo(F::Beneficiario, 6), campo(F::DvBeneficiario, 1), trecho(F::NossoNumero, 2, 3),
                        trecho(F::NossoNumero, 0, 1), trecho(F::NossoNumero, 5, 3), trecho(F::NossoNumero, 1, 1),
                        trecho(F::NossoNumero, 8, 9), campo(F::DvCampoLivre, 1)},
         .dvNossoNumero = modulo11Sobre(caixa, {campo(F::NossoNumero, 17)}),
         .dvBeneficiario = modulo11Sobre(caixa, {campo(F::Beneficiario, 6)}),
         .dvCampoLivre = modulo11Sobre(caixa, {})},

        // The agência is the cooperative's number; the variação, the modalidade.
        {.codigo = QStringLiteral("756"), .digito = QStringLiteral("0"), .nome = QStringLiteral("Sicoob"),
         .carteiras = QStringLiteral("1"), .tamanhoConta = 10, .tamanhoCarteira = 1, .tamanhoVariacao = 2,
         .tamanhoBeneficiario = 7, .tamanhoSequencia = 7,
         .campoLivre = {campo(F::Carteira, 1), campo(F::Agencia, 4), campo(F::Variacao, 2), campo(F::Beneficiario, 7),
                        campo(F::NossoNumero, 7), campo(F::DvNossoNumero, 1), campo(F::Parcela, 3)},
         .dvNossoNumero = modulo11Sobre({{3, 1, 9, 7}, true, RestoModulo11::RestoZeroOuUm},
                                        {campo(F::Agencia, 4), campo(F::Beneficiario, 10), campo(F::NossoNumero, 7)})},
    };
}

QString comZeros(const QString &digitos, int tamanho)
{
    return digitos.rightJustified(tamanho, u'0');
}

// One of the account's numbers, checked against the size the bank gives it.
Resultado<QString> numero(const QString &valor, int tamanho, const QString &nome)
{
    const QString limpo = valor.trimmed();
    if (limpo.isEmpty() || !soDigitos(limpo))
        return Resultado<QString>::falha(QStringLiteral("%1 deve ter só dígitos.").arg(nome));
    if (limpo.size() > tamanho)
        return Resultado<QString>::falha(QStringLiteral("%1 tem mais de %2 dígitos.").arg(nome).arg(tamanho));
    return {comZeros(limpo, tamanho), {}};
}

// What a boleto's fields are made of, checked once.
struct Partes {
    const Banco *banco = nullptr;
    QString agencia, conta, carteira, variacao, beneficiario, nossoNumero, parcela;
};

Resultado<Partes> partes(const Boleto &b)
{
    Partes p;
    p.banco = banco(b.conta.banco);
    if (!p.banco)
        return Resultado<Partes>::falha(QStringLiteral("O banco %1 não é atendido.").arg(b.conta.banco));
    const Banco &bc = *p.banco;
    struct Numero {
        const QString &valor;
        int tamanho;
        const char *nome;
        QString *destino;
    };
    const Numero numeros[] = {
        {b.conta.agencia, bc.tamanhoAgencia, "A agência", &p.agencia},
        {b.conta.conta, bc.tamanhoConta, "A conta", &p.conta},
        {b.conta.carteira, bc.tamanhoCarteira, "A carteira", &p.carteira},
        {b.conta.variacao, bc.tamanhoVariacao, "A variação da carteira", &p.variacao},
        {b.conta.beneficiario, bc.tamanhoBeneficiario, "O convênio", &p.beneficiario},
    };
    for (const Numero &n : numeros) {
        if (n.tamanho == 0)
            continue;
        const auto r = numero(n.valor, n.tamanho, QString::fromUtf8(n.nome));
        if (!r.ok())
            return Resultado<Partes>::falha(r.erro);
        *n.destino = r.valor;
    }
    if (bc.tamanhoCarteira > 0 && !bc.carteiras.split(u'/').contains(p.carteira))
        return Resultado<Partes>::falha(
            QStringLiteral("A carteira %1 não é atendida no %2 (carteiras %3).").arg(p.carteira, bc.nome, bc.carteiras));
    const QString sequencia = QString::number(b.sequencia);
    if (b.sequencia < 1 || sequencia.size() > bc.tamanhoSequencia)
        return Resultado<Partes>::falha(
            QStringLiteral("O nosso número deve ir de 1 a %1 dígitos no %2.").arg(bc.tamanhoSequencia).arg(bc.nome));
    p.nossoNumero = (bc.convenioNoNossoNumero ? p.beneficiario : QString()) + bc.prefixoNossoNumero
                    + comZeros(sequencia, bc.tamanhoSequencia);
    if (b.parcela < 1 || b.parcela > 999)
        return Resultado<Partes>::falha(QStringLiteral("A parcela deve ir de 1 a 999."));
    p.parcela = QString::number(b.parcela);
    return {p, {}};
}

QString fonte(const Partes &p, Fonte f)
{
    switch (f) {
    case Fonte::Agencia: return p.agencia;
    case Fonte::Conta: return p.conta;
    case Fonte::Carteira: return p.carteira;
    case Fonte::Variacao: return p.variacao;
    case Fonte::Beneficiario: return p.beneficiario;
    case Fonte::NossoNumero: return p.nossoNumero;
    case Fonte::Parcela: return p.parcela;
    default: return {};
    }
}

QString digito(const Partes &p, const Digito &d, const QString &antes);

// The digits of a table of fields; `antes` is what the fields before it made up.
QString monta(const Partes &p, const std::vector<Campo> &campos)
{
    QString saida;
    for (const Campo &c : campos) {
        switch (c.fonte) {
        case Fonte::Literal: saida += QString::fromLatin1(c.literal); break;
        case Fonte::DvNossoNumero: saida += digito(p, p.banco->dvNossoNumero, saida); break;
        case Fonte::DvConta: saida += digito(p, p.banco->dvConta, saida); break;
        case Fonte::DvBeneficiario: saida += digito(p, p.banco->dvBeneficiario, saida); break;
        case Fonte::DvCampoLivre: saida += digito(p, p.banco->dvCampoLivre, saida); break;
        default: {
            const QString valor = fonte(p, c.fonte);
            saida += c.inicio >= 0 ? valor.mid(c.inicio, c.tamanho) : comZeros(valor, c.tamanho);
        }
        }
    }
    return saida;
}

// A digit with no fields of its own is worked out from the digits before it.
QString digito(const Partes &p, const Digito &d, const QString &antes)
{
    const QString base = d.base.empty() ? antes : monta(p, d.base);
    return d.modulo10 ? QString::number(modulo10(base)) : digitoModulo11(base, d.modulo11);
}

} // namespace

const std::vector<Banco> &bancos()
{
    static const std::vector<Banco> t = tabela();
    return t;
}

const Banco *banco(const QString &codigo)
{
    for (const Banco &b : bancos())
        if (b.codigo == codigo)
            return &b;
    return nullptr;
}

Resultado<QString> nossoNumero(const Boleto &boleto)
{
    const auto p = partes(boleto);
    if (!p.ok())
        return Resultado<QString>::falha(p.erro);
    return {p.valor.nossoNumero, {}};
}

Resultado<QString> digitoNossoNumero(const Boleto &boleto)
{
    const auto p = partes(boleto);
    if (!p.ok())
        return Resultado<QString>::falha(p.erro);
    const Digito &d = p.valor.banco->dvNossoNumero;
    return {d.base.empty() ? QString() : digito(p.valor, d, {}), {}};
}

Resultado<QString> campoLivre(const Boleto &boleto)
{
    const auto p = partes(boleto);
    if (!p.ok())
        return Resultado<QString>::falha(p.erro);
    return {monta(p.valor, p.valor.banco->campoLivre), {}};
}

Resultado<QString> codigoBarras(const Boleto &boleto)
{
    const auto livre = campoLivre(boleto);
    if (!livre.ok())
        return livre;
    return codigoBarras(DadosCodigoBarras{boleto.conta.banco, boleto.vencimento, boleto.valor, livre.valor});
}

} // namespace zeltra::banks
