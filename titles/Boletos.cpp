/*
 * Turns a title into bank slips. LeDadosBoletos reads one row per installment with its drawee, and
 * RecusaImpressaoBoletos rejects an origin that pushes the slip past its last line. MontaBoletos
 * places each row's texts as items on a line-and-column grid offset by the configured origin. The
 * sheets then go to ComandosEscP, which turns grid positions into printer commands, or to the
 * millimetre and point helpers that draw them, so both outputs share one grid.
 */
#include "Boletos.h"

#include "Formats.h"
#include "db/Query.h"

#include <algorithm>
#include <cmath>

namespace zeltra {
namespace {

// The items that fall lowest below the origin line: the drawee's postal code and city.
constexpr int kLinhasAbaixoDaOrigem = 15;

enum class Alinhamento { Esquerda, Centro, Direita };

// Columns the text takes in the grid, rounded up.
int colunasOcupadas(const QString &texto, bool larguraNormal)
{
    const int n = static_cast<int>(texto.size());
    // Normal width takes 1.7 columns a character, rounded up: 3 characters give (51 + 9) / 10 = 6
    // columns, 10 give 17.
    return larguraNormal ? (17 * n + 9) / 10 : n;
}

struct Montador {
    // The origin from the settings; every position given to poe is added to it.
    int linha0, coluna0;
    FolhaBoleto folha;

    // Text to the right of, centred on or ending in the column given from the origin.
    void poe(int linha, int coluna, const QString &texto, Alinhamento alinhamento = Alinhamento::Esquerda,
             bool larguraNormal = false)
    {
        const QString limpo = TextoParaImpressora(texto);
        // A blank text, such as an unset instruction, adds no item.
        if (limpo.trimmed().isEmpty())
            return;
        int primeira = coluna0 + coluna;
        // Centring shifts by half the character count, not the columns; right alignment ends on
        // the column given, so an 8-character value in normal width, taking 14 columns, starts 13
        // to its left.
        if (alinhamento == Alinhamento::Centro)
            primeira -= static_cast<int>(limpo.size()) / 2;
        else if (alinhamento == Alinhamento::Direita)
            primeira -= colunasOcupadas(limpo, larguraNormal) - 1;
        folha.itens.push_back({linha0 + linha, primeira, limpo, larguraNormal});
    }
};

QString juntaComDoisEspacos(const QString &a, const QString &b)
{
    return a + QStringLiteral("  ") + b;
}

} // namespace

std::vector<DadosBoleto> LeDadosBoletos(db::Connection &conexao, const ChaveTitulo &titulo)
{
    db::Query q(&conexao);
    // Left joins keep a title without installments as one row with null installment and value, and
    // keep rows whose client or municipality is missing; the concatenation is then NULL, so cidade
    // comes out empty.
    q.setSql(QStringList{
        QStringLiteral("SELECT D.Duplicata_ID, I.Parcela, I.Vencimento, I.Valor, D.DataEmissao, C.RazaoSocial, "
                       "C.Endereco, C.Bairro, C.CEP, (M.Nome || ' - ' || U.Sigla) AS Cidade"),
        QStringLiteral("FROM (((Duplicatas D LEFT JOIN ItensDuplicata I ON I.Empresa_ID = D.Empresa_ID "
                       "AND I.Duplicata_ID = D.Duplicata_ID)"),
        QStringLiteral("LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID)"),
        QStringLiteral("LEFT JOIN Municipios M ON M.Municipio_ID = C.Municipio_ID)"),
        QStringLiteral("LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"),
        QStringLiteral("WHERE D.Empresa_ID = :Emp AND D.Duplicata_ID = :Dup"),
        QStringLiteral("ORDER BY I.Vencimento, I.Parcela"),
    });
    q.setParam(QStringLiteral("Emp"), titulo.empresa);
    q.setParam(QStringLiteral("Dup"), titulo.duplicata);
    q.open();
    std::vector<DadosBoleto> linhas;
    for (q.first(); !q.eof(); q.next()) {
        const auto campo = [&q](const char *nome) -> const db::Field & { return q.field(QLatin1String(nome)); };
        DadosBoleto d;
        d.duplicata = campo("Duplicata_ID").asInteger();
        // Null columns leave the optionals empty, and MontaBoletos then places no value.
        if (!campo("Parcela").isNull())
            d.parcela = campo("Parcela").asInteger();
        d.vencimento = campo("Vencimento").asDate();
        if (!campo("Valor").isNull())
            d.valor = campo("Valor").asMoney();
        d.emissao = campo("DataEmissao").asDate();
        d.razaoSocial = campo("RazaoSocial").asString();
        d.endereco = campo("Endereco").asString();
        d.bairro = campo("Bairro").asString();
        d.cep = campo("CEP").asString();
        d.cidade = campo("Cidade").asString();
        linhas.push_back(std::move(d));
    }
    return linhas;
}

QString TextoParaImpressora(const QString &texto)
{
    // The compatibility decomposition parts a letter from its accent (and turns "º" into "o").
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString limpo;
    limpo.reserve(decomposto.size());
    // Nonspacing marks left by the decomposition are dropped, and every other character outside
    // 0x20 to 0x7E, tab and newline included, becomes a space, so the result's length can differ
    // from the input's.
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        limpo += (c.unicode() >= 0x20 && c.unicode() <= 0x7E) ? c : QLatin1Char(' ');
    }
    return limpo;
}

QString RecusaImpressaoBoletos(const ConfiguracaoImpressao &configuracao)
{
    // The general bounds check comes first, and its message wins.
    const QString foraDosLimites = ConfereConfiguracao(configuracao);
    if (!foraDosLimites.isEmpty())
        return foraDosLimites;
    const int ultimaLinha = configuracao.boletoLinha + kLinhasAbaixoDaOrigem;
    if (ultimaLinha > kLinhasBoleto)
        return QStringLiteral("A linha de início %1 faz o boleto passar da linha %2. Use no máximo %3 em Configurações.")
            .arg(configuracao.boletoLinha)
            .arg(kLinhasBoleto)
            .arg(kLinhasBoleto - kLinhasAbaixoDaOrigem);
    return QString();
}

std::vector<FolhaBoleto> MontaBoletos(const std::vector<DadosBoleto> &dados, const ConfiguracaoImpressao &configuracao,
                                      const QDate &hoje)
{
    std::vector<FolhaBoleto> folhas;
    for (const DadosBoleto &d : dados) {
        Montador m{configuracao.boletoLinha, configuracao.boletoColuna, {}};
        if (configuracao.impLocalPagto)
            m.poe(0, 0, QStringLiteral("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO"));
        m.poe(0, 85, formats::formatDate(d.vencimento), Alinhamento::Esquerda, true);
        m.poe(3, 0, formats::formatDate(hoje));
        m.poe(3, 24, QString::number(d.duplicata), Alinhamento::Centro);
        m.poe(3, 41, QStringLiteral("DS"));
        m.poe(3, 51, QStringLiteral("N"));
        m.poe(3, 58, formats::formatDate(d.emissao));
        if (d.valor)
            m.poe(4, 95, formats::formatMoney(*d.valor, QStringLiteral("###,###,###0.00")), Alinhamento::Direita, true);
        m.poe(8, 0, configuracao.instrucao1);
        m.poe(9, 0, configuracao.instrucao2);
        m.poe(10, 0, configuracao.instrucao3);
        m.poe(13, 9, d.razaoSocial);
        m.poe(14, 9, juntaComDoisEspacos(d.endereco, d.bairro));
        m.poe(15, 9, juntaComDoisEspacos(d.cep, d.cidade));
        // Sorting by line, then column, lets ComandosEscP only move down the page; the sort is
        // stable, so items at the same spot keep the order they were placed in.
        std::stable_sort(m.folha.itens.begin(), m.folha.itens.end(), [](const ItemBoleto &a, const ItemBoleto &b) {
            return std::pair(a.linha, a.coluna) < std::pair(b.linha, b.coluna);
        });
        folhas.push_back(std::move(m.folha));
    }
    return folhas;
}

QByteArray ComandosEscP(const std::vector<FolhaBoleto> &folhas)
{
    constexpr char ESC = '\x1B', SI = '\x0F', DC2 = '\x12', FF = '\x0C';
    QByteArray saida;
    // Reset; lines of 1/6 inch; a page of 24 lines.
    saida.append(ESC).append('@').append(ESC).append('2').append(ESC).append('C').append(char(kLinhasBoleto));
    for (const FolhaBoleto &folha : folhas) {
        int linha = 1;
        for (const ItemBoleto &item : folha.itens) {
            for (; linha < item.linha; ++linha)
                saida.append("\r\n");
            // Absolute position in 1/60 inch from the left margin, rounded to the nearest.
            const int posicao = ((item.coluna - 1) * 120 + 17) / 34;
            saida.append(ESC).append('$').append(char(posicao % 256)).append(char(posicao / 256));
            // DC2 cancels condensed mode and SI selects it, set again before each item.
            saida.append(item.larguraNormal ? DC2 : SI);
            saida.append(item.texto.toLatin1());
        }
        if (!folha.itens.empty())
            saida.append("\r\n");
        // The form feed follows every sheet, even one with no items.
        saida.append(FF);
    }
    return saida;
}

double EsquerdaItemMm(const ItemBoleto &item)
{
    return (item.coluna - 1) * kLarguraColunaMm;
}

double TopoItemMm(const ItemBoleto &item)
{
    return (item.linha - 1) * kAlturaLinhaMm;
}

double TamanhoFonteItem(const ItemBoleto &item)
{
    // A monospaced character is 0.6 of its size wide: 72 / (cpi × 0.6) points.
    return 72.0 / ((item.larguraNormal ? 10 : 17) * 0.6);
}

double ColunasDoItem(const ItemBoleto &item)
{
    return item.texto.size() * (item.larguraNormal ? kColunasPorCaractereNormal : 1.0);
}

double LarguraFolhaMm(const std::vector<FolhaBoleto> &folhas)
{
    // The width starts at the 110-column grid and only grows: an item at column 100 with 10
    // normal-width characters reaches 99 + 17 = 116 columns.
    double colunas = kColunasBoleto;
    for (const FolhaBoleto &folha : folhas)
        for (const ItemBoleto &item : folha.itens)
            colunas = std::max(colunas, item.coluna - 1 + ColunasDoItem(item));
    return colunas * kLarguraColunaMm;
}

} // namespace zeltra
