#include "Cnab.h"

#include "Boletos.h"
#include "Digitos.h"


namespace zeltra::banks {
namespace {

constexpr std::int64_t kUnidadesPorCentavo = Money::kScale / 100;

// A record written field after field; a number that does not fit spoils it with the reason.
class Registro {
public:
    Registro &alfa(int n, const QString &texto)
    {
        linha_ += TextoParaImpressora(texto).toUpper().left(n).leftJustified(n, u' ').toLatin1();
        return *this;
    }
    Registro &brancos(int n) { return alfa(n, {}); }
    Registro &literal(const char *texto)
    {
        linha_ += texto;
        return *this;
    }
    Registro &num(int n, const QString &digitos, const char *nome)
    {
        const QString limpo = digitos.trimmed();
        if (!soDigitos(limpo) || limpo.size() > n) {
            falha(QStringLiteral("%1 \"%2\" não cabe em %3 dígitos.").arg(QString::fromUtf8(nome), limpo).arg(n));
        }
        linha_ += limpo.right(n).rightJustified(n, u'0').toLatin1();
        return *this;
    }
    Registro &num(int n, std::int64_t valor, const char *nome) { return num(n, QString::number(valor), nome); }
    Registro &zeros(int n) { return num(n, 0, ""); }
    Registro &dinheiro(int n, Money valor, const char *nome)
    {
        if (valor < Money() || valor.units() % kUnidadesPorCentavo != 0)
            falha(QStringLiteral("%1 deve ser positivo, em centavos.").arg(QString::fromUtf8(nome)));
        return num(n, valor.units() / kUnidadesPorCentavo, nome);
    }
    Registro &data(const QDate &d, bool anoCom4)
    {
        const QString formato = anoCom4 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy");
        return num(anoCom4 ? 8 : 6, d.isValid() ? d.toString(formato) : QString(), "A data");
    }
    void falha(const QString &motivo)
    {
        if (erro_.isEmpty())
            erro_ = motivo;
    }
    const QString &erro() const { return erro_; }
    // The record with its CR LF; its length is the layout's by construction, which the tests hold.
    QByteArray fechado() const { return linha_ + "\r\n"; }
    qsizetype tamanho() const { return linha_.size(); }

private:
    QByteArray linha_;
    QString erro_;
};

// The records of a file, the first failure kept.
struct Arquivo {
    QByteArray bytes;
    QString erro;
    int registros = 0;
    int largura = 0;

    void poe(const Registro &r)
    {
        if (erro.isEmpty() && !r.erro().isEmpty())
            erro = r.erro();
        if (erro.isEmpty() && r.tamanho() != largura)
            erro = QStringLiteral("Registro de %1 posições num arquivo de %2.").arg(r.tamanho()).arg(largura);
        bytes += r.fechado();
        ++registros;
    }
    Resultado<QByteArray> resultado() const
    {
        if (!erro.isEmpty())
            return Resultado<QByteArray>::falha(erro);
        return {bytes, {}};
    }
};

// 1 for a CPF, 2 for a CNPJ.
int tipoInscricao(const QString &inscricao) { return inscricao.trimmed().size() == 14 ? 2 : 1; }

bool inscricaoValida(const QString &inscricao)
{
    const QString d = inscricao.trimmed();
    return soDigitos(d) && (d.size() == 11 || d.size() == 14);
}

QString confereCabecalho(const Remessa &r)
{
    if (r.nsa < 1)
        return QStringLiteral("O número da remessa deve ser positivo.");
    if (!r.gravacao.isValid())
        return QStringLiteral("Falta a data de gravação da remessa.");
    if (!inscricaoValida(r.conta.inscricaoEmpresa))
        return QStringLiteral("O CPF ou CNPJ da empresa deve ter 11 ou 14 dígitos.");
    for (const TituloRemessa &t : r.titulos)
        if (!inscricaoValida(t.pagador.inscricao))
            return QStringLiteral("O CPF ou CNPJ do pagador %1 deve ter 11 ou 14 dígitos.").arg(t.pagador.nome);
    return {};
}

// ---- CNAB 240 (FEBRABAN, Banco do Brasil) ------------------------------------------------------

struct Lote240 {
    const Remessa &r;

    Registro inicio(const char *lote, char tipo) const
    {
        Registro reg;
        reg.num(3, r.conta.banco, "O banco").literal(lote).literal(QByteArray(1, tipo).constData());
        return reg;
    }
    // Convênio (9), cobrança "0014", carteira, variação, and "TS" in a test file.
    void convenio(Registro &reg) const
    {
        reg.num(9, r.conta.convenio, "O convênio").literal("0014").num(2, r.conta.carteira, "A carteira")
            .num(3, r.conta.variacao, "A variação da carteira").alfa(2, r.teste ? QStringLiteral("TS") : QString());
    }
    void agenciaConta(Registro &reg) const
    {
        reg.num(5, r.conta.agencia, "A agência").alfa(1, r.conta.dvAgencia).num(12, r.conta.conta, "A conta")
            .alfa(1, r.conta.dvConta).brancos(1);
    }
    QString codigoCarteira() const { return r.conta.carteira.trimmed() == QLatin1String("17") ? "7" : "1"; }
};

} // namespace

Resultado<QByteArray> remessaCnab240(const Remessa &r)
{
    if (const QString erro = confereCabecalho(r); !erro.isEmpty())
        return Resultado<QByteArray>::falha(erro);
    const Lote240 l{r};
    Arquivo arquivo{{}, {}, 0, kCnab240};
    const QDate dia = r.gravacao.date();

    Registro header = l.inicio("0000", '0');
    header.brancos(9).num(1, tipoInscricao(r.conta.inscricaoEmpresa), "").num(14, r.conta.inscricaoEmpresa, "O CNPJ");
    l.convenio(header);
    l.agenciaConta(header);
    header.alfa(30, r.conta.nomeEmpresa).alfa(30, QStringLiteral("BANCO DO BRASIL S.A.")).brancos(10).literal("1")
        .data(dia, true).num(6, r.gravacao.time().toString(QStringLiteral("HHmmss")), "A hora")
        .num(6, r.nsa, "O número da remessa").literal("083").zeros(5).brancos(20).brancos(20).brancos(29);
    arquivo.poe(header);

    Registro lote = l.inicio("0001", '1');
    lote.literal("R01").brancos(2).literal("042").brancos(1).num(1, tipoInscricao(r.conta.inscricaoEmpresa), "")
        .num(15, r.conta.inscricaoEmpresa, "O CNPJ");
    l.convenio(lote);
    l.agenciaConta(lote);
    lote.alfa(30, r.conta.nomeEmpresa).brancos(40).brancos(40).num(8, r.nsa, "O número da remessa").data(dia, true)
        .zeros(8).brancos(33);
    arquivo.poe(lote);

    int sequencia = 0;
    for (const TituloRemessa &t : r.titulos) {
        const char *movimento = t.movimento == Movimento::Baixa ? "02" : "01";
        const bool comJuros = t.jurosPorDia > Money();
        Registro p = l.inicio("0001", '3');
        p.num(5, ++sequencia, "").literal("P").brancos(1).literal(movimento);
        l.agenciaConta(p);
        p.alfa(20, t.nossoNumero + t.dvNossoNumero).alfa(1, l.codigoCarteira()).literal("1122")
            .alfa(15, t.numeroDocumento).data(t.vencimento, true).dinheiro(15, t.valor, "O valor do título")
            .zeros(5).literal("0").literal("02N").data(t.emissao, true).literal(comJuros ? "1" : "3").zeros(8)
            .dinheiro(15, t.jurosPorDia, "Os juros por dia").literal("0").zeros(8).zeros(15).zeros(15).zeros(15)
            .alfa(25, t.controle).literal("300").literal("0000").literal("09").zeros(10).brancos(1);
        arquivo.poe(p);

        const Pagador &pg = t.pagador;
        const QString cep = QString(pg.cep).remove(u'-').remove(u'.');
        Registro q = l.inicio("0001", '3');
        q.num(5, ++sequencia, "").literal("Q").brancos(1).literal(movimento).num(1, tipoInscricao(pg.inscricao), "")
            .num(15, pg.inscricao, "O CPF ou CNPJ do pagador").alfa(40, pg.nome).alfa(40, pg.endereco)
            .alfa(15, pg.bairro).num(8, cep, "O CEP").alfa(15, pg.cidade).alfa(2, pg.uf).literal("0").zeros(15)
            .brancos(40).literal("000").brancos(20).brancos(8);
        arquivo.poe(q);
    }

    Registro trailerLote = l.inicio("0001", '5');
    trailerLote.brancos(9).num(6, sequencia + 2, "").zeros(6).zeros(17).zeros(6).zeros(17).zeros(6).zeros(17)
        .zeros(6).zeros(17).brancos(8).brancos(117);
    arquivo.poe(trailerLote);

    Registro trailer = l.inicio("9999", '9');
    trailer.brancos(9).num(6, 1, "").num(6, arquivo.registros + 1, "").zeros(6).brancos(205);
    arquivo.poe(trailer);
    return arquivo.resultado();
}

// ---- CNAB 400 (Bradesco) -----------------------------------------------------------------------

Resultado<QByteArray> remessaCnab400(const Remessa &r)
{
    if (const QString erro = confereCabecalho(r); !erro.isEmpty())
        return Resultado<QByteArray>::falha(erro);
    Arquivo arquivo{{}, {}, 0, kCnab400};
    const auto sequencial = [&](Registro &reg) { reg.num(6, arquivo.registros + 1, ""); };

    Registro header;
    header.literal("01REMESSA01").alfa(15, QStringLiteral("COBRANCA")).num(20, r.conta.codigoEmpresa, "O código da empresa")
        .alfa(30, r.conta.nomeEmpresa).literal("237").alfa(15, QStringLiteral("BRADESCO")).data(r.gravacao.date(), false)
        .brancos(8).literal("MX").num(7, r.nsa, "O número da remessa").brancos(277);
    sequencial(header);
    arquivo.poe(header);

    for (const TituloRemessa &t : r.titulos) {
        const Pagador &pg = t.pagador;
        const QString cep = QString(pg.cep).remove(u'-').remove(u'.');
        Registro um;
        um.literal("1").zeros(5).literal("0").zeros(5).zeros(7).literal("0")
            .literal("0").num(3, r.conta.carteira, "A carteira").num(5, r.conta.agencia, "A agência")
            .num(7, r.conta.conta, "A conta").alfa(1, r.conta.dvConta).alfa(25, t.controle).literal("000")
            .literal("0").zeros(4).num(11, t.nossoNumero, "O nosso número").alfa(1, t.dvNossoNumero).zeros(10)
            .literal("2").brancos(1).brancos(10).brancos(1).literal("2").brancos(2)
            .literal(t.movimento == Movimento::Baixa ? "02" : "01").alfa(10, t.numeroDocumento)
            .data(t.vencimento, false).dinheiro(13, t.valor, "O valor do título").literal("000").zeros(5)
            .literal("01N").data(t.emissao, false).literal("0000").dinheiro(13, t.jurosPorDia, "Os juros por dia")
            .zeros(6).zeros(13).zeros(13).zeros(13).literal(tipoInscricao(pg.inscricao) == 2 ? "02" : "01")
            .num(14, pg.inscricao, "O CPF ou CNPJ do pagador").alfa(40, pg.nome)
            .alfa(40, pg.endereco)
            .brancos(12).num(8, cep, "O CEP").brancos(60);
        sequencial(um);
        arquivo.poe(um);
    }

    Registro trailer;
    trailer.literal("9").brancos(393);
    sequencial(trailer);
    arquivo.poe(trailer);
    return arquivo.resultado();
}

// ---- Retorno -----------------------------------------------------------------------------------

namespace {

class FalhaRetorno {
public:
    QString motivo;
};

// One line of the file, padded to the layout's width, read by 1-based positions.
class Linha {
public:
    Linha(int numero, QString texto) : numero_(numero), texto_(std::move(texto)) {}

    int noArquivo() const { return numero_; }
    QString texto(int inicio, int fim) const { return texto_.mid(inicio - 1, fim - inicio + 1); }
    QString aparado(int inicio, int fim) const { return texto(inicio, fim).trimmed(); }
    // Blanks read as zero; anything else than digits is refused.
    std::int64_t numero(int inicio, int fim) const
    {
        const QString t = aparado(inicio, fim);
        if (!soDigitos(t))
            falha(QStringLiteral("as posições %1 a %2 deveriam ser um número.").arg(inicio).arg(fim));
        return t.toLongLong();
    }
    Money centavos(int inicio, int fim) const { return Money::fromCents(numero(inicio, fim)); }
    // ddMMyyyy or ddMMyy (years from 2000); zeros or blanks: none.
    QDate data(int inicio, int fim) const
    {
        if (numero(inicio, fim) == 0)
            return {};
        const QString t = texto(inicio, fim);
        const int ano = t.size() == 8 ? t.mid(4).toInt() : 2000 + t.mid(4).toInt();
        const QDate d(ano, t.mid(2, 2).toInt(), t.left(2).toInt());
        if (!d.isValid())
            falha(QStringLiteral("as posições %1 a %2 não são uma data.").arg(inicio).arg(fim));
        return d;
    }
    void exige(bool condicao, const char *motivo) const
    {
        if (!condicao)
            falha(QString::fromUtf8(motivo));
    }
    [[noreturn]] void falha(const QString &motivo) const
    {
        throw FalhaRetorno{QStringLiteral("Linha %1 do retorno: %2").arg(numero_).arg(motivo)};
    }

private:
    int numero_;
    QString texto_;
};

std::vector<Linha> linhas(const QByteArray &arquivo, int largura)
{
    QList<QByteArray> partes = arquivo.split('\n');
    // The end of the file: its last line break, an end-of-file mark, blank lines.
    while (!partes.isEmpty() && QString::fromLatin1(partes.last()).remove(QChar(0x1A)).trimmed().isEmpty())
        partes.removeLast();
    std::vector<Linha> saida;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        QByteArray bruta = partes.at(i);
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        QString texto = QString::fromLatin1(bruta);
        const Linha linha(static_cast<int>(i + 1), texto);
        if (texto.size() > largura)
            linha.falha(QStringLiteral("tem mais de %1 posições.").arg(largura));
        if (texto.trimmed().isEmpty())
            linha.falha(QStringLiteral("está em branco."));
        saida.emplace_back(static_cast<int>(i + 1), texto.leftJustified(largura, u' '));
    }
    return saida;
}

// Where a layout keeps each figure of a slip: in its first record (240: segment T; 400: the
// type 1 record) or in the second (240: segment U), between two 1-based positions.
struct Posicao {
    bool segundo;
    int inicio, fim;
};
struct CamposRetorno {
    Posicao ocorrencia, nossoNumero, controle, motivos, dataOcorrencia, dataCredito;
    Posicao valorTitulo, valorPago, juros, desconto, abatimento, tarifa;
};

const CamposRetorno kCampos240{{false, 16, 17},  {false, 38, 57},  {false, 106, 130}, {false, 214, 223},
                               {true, 138, 145}, {true, 146, 153}, {false, 82, 96},   {true, 78, 92},
                               {true, 18, 32},   {true, 33, 47},   {true, 48, 62},    {false, 199, 213}};
const CamposRetorno kCampos400{{false, 109, 110}, {false, 71, 82},   {false, 38, 62},   {false, 319, 328},
                               {false, 111, 116}, {false, 296, 301}, {false, 153, 165}, {false, 254, 266},
                               {false, 267, 279}, {false, 241, 253}, {false, 228, 240}, {false, 176, 188}};

LinhaRetorno linhaRetorno(const CamposRetorno &c, const Linha &primeiro, const Linha &segundo)
{
    const auto texto = [&](Posicao p) { return (p.segundo ? segundo : primeiro).aparado(p.inicio, p.fim); };
    const auto valor = [&](Posicao p) { return (p.segundo ? segundo : primeiro).centavos(p.inicio, p.fim); };
    const auto data = [&](Posicao p) { return (p.segundo ? segundo : primeiro).data(p.inicio, p.fim); };
    LinhaRetorno l;
    l.linha = primeiro.noArquivo();
    l.ocorrencia = texto(c.ocorrencia);
    primeiro.exige(l.ocorrencia.size() == 2 && soDigitos(l.ocorrencia), "a ocorrência não é um número.");
    l.nossoNumero = texto(c.nossoNumero);
    l.controle = texto(c.controle);
    l.motivos = texto(c.motivos);
    l.dataOcorrencia = data(c.dataOcorrencia);
    l.dataCredito = data(c.dataCredito);
    l.valorTitulo = valor(c.valorTitulo);
    l.valorPago = valor(c.valorPago);
    l.juros = valor(c.juros);
    l.desconto = valor(c.desconto);
    l.abatimento = valor(c.abatimento);
    l.tarifa = valor(c.tarifa);
    return l;
}

Retorno retorno240(const std::vector<Linha> &ls)
{
    Retorno r;
    r.layout = kCnab240;
    const Linha &header = ls.front();
    header.exige(header.texto(143, 143) == QLatin1String("2"), "o cabeçalho não é de um arquivo de retorno.");
    r.banco = header.texto(1, 3);
    header.exige(soDigitos(r.banco), "o cabeçalho não traz o número do banco.");
    r.empresa = header.aparado(33, 52);
    r.nsa = static_cast<int>(header.numero(158, 163));
    r.gravacao = header.data(144, 151);
    const Linha &trailer = ls.back();
    trailer.exige(trailer.texto(1, 8) == r.banco + QLatin1String("99999"), "o arquivo não termina no seu trailer.");

    int lotes = 0;
    size_t i = 1;
    while (i + 1 < ls.size()) {
        const Linha &inicio = ls[i];
        inicio.exige(inicio.texto(8, 8) == QLatin1String("1"), "esperava o cabeçalho de um lote.");
        const QString lote = inicio.texto(4, 7);
        ++lotes;
        size_t j = i + 1;
        for (; j + 1 < ls.size() && ls[j].texto(8, 8) == QLatin1String("3"); ++j) {
            const Linha &t = ls[j];
            t.exige(t.texto(4, 7) == lote, "o registro é de outro lote.");
            if (t.texto(14, 14) != QLatin1String("T"))
                continue;   // segments other than T and U carry nothing the receipts use
            const bool temU = j + 2 < ls.size() && ls[j + 1].texto(8, 8) == QLatin1String("3")
                              && ls[j + 1].texto(14, 14) == QLatin1String("U");
            t.exige(temU, "o segmento T não é seguido do seu segmento U.");
            r.linhas.push_back(linhaRetorno(kCampos240, t, ls[++j]));
        }
        const Linha &fim = ls[j];
        fim.exige(fim.texto(8, 8) == QLatin1String("5") && fim.texto(4, 7) == lote, "esperava o trailer do lote.");
        fim.exige(fim.numero(18, 23) == static_cast<std::int64_t>(j - i + 1),
                  "o trailer do lote não conta os registros do lote.");
        i = j + 1;
    }
    trailer.exige(trailer.numero(18, 23) == lotes, "o trailer do arquivo não conta os lotes.");
    trailer.exige(trailer.numero(24, 29) == static_cast<std::int64_t>(ls.size()),
                  "o trailer do arquivo não conta os registros.");
    return r;
}

Retorno retorno400(const std::vector<Linha> &ls)
{
    Retorno r;
    r.layout = kCnab400;
    const Linha &header = ls.front();
    r.banco = header.texto(77, 79);
    header.exige(soDigitos(r.banco), "o cabeçalho não traz o número do banco.");
    r.empresa = header.aparado(27, 46);
    r.gravacao = header.data(95, 100);
    r.nsa = static_cast<int>(header.numero(109, 113));
    for (size_t i = 0; i < ls.size(); ++i) {
        const Linha &l = ls[i];
        l.exige(l.numero(395, 400) == static_cast<std::int64_t>(i + 1), "o número sequencial do registro não confere.");
        const QString tipo = l.texto(1, 1);
        if (i == 0)
            continue;
        if (i + 1 == ls.size()) {
            l.exige(l.texto(1, 2) == QLatin1String("92"), "o arquivo não termina no seu trailer.");
            break;
        }
        l.exige(tipo == QLatin1String("1") || tipo == QLatin1String("3"), "o tipo do registro não é de um retorno.");
        if (tipo != QLatin1String("1"))
            continue;   // type 3 shares the credit among accounts: nothing the receipts use
        r.linhas.push_back(linhaRetorno(kCampos400, l, l));
    }
    return r;
}

} // namespace

Resultado<Retorno> leRetorno(const QByteArray &arquivo)
{
    const QByteArray inicio = arquivo.left(9);
    int largura = 0;
    if (inicio == "02RETORNO")
        largura = kCnab400;
    else if (inicio.size() == 9 && soDigitos(QString::fromLatin1(inicio.left(3))) && inicio.mid(3, 5) == "00000")
        largura = kCnab240;
    else
        return Resultado<Retorno>::falha(QStringLiteral("O arquivo não é um retorno de cobrança em CNAB 240 ou 400."));
    try {
        const std::vector<Linha> ls = linhas(arquivo, largura);
        if (ls.size() < 2)
            return Resultado<Retorno>::falha(QStringLiteral("O arquivo de retorno não tem o seu trailer."));
        return {largura == kCnab240 ? retorno240(ls) : retorno400(ls), {}};
    } catch (const FalhaRetorno &f) {
        return Resultado<Retorno>::falha(f.motivo);
    }
}

} // namespace zeltra::banks
