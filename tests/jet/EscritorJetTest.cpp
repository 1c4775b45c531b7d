// The tests' Jet writer is right when two readers that nobody here wrote read its files alike,
// and read what was written.

#include "ClassicoJet.h"
#include "EscritorJet.h"
#include "LeitoresJet.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace leitores_jet;
namespace ej = escritor_jet;
namespace cj = classico_jet;

namespace {

QString apagada() { return QString::fromStdU16String(cj::kApagada); }

// Both readers see the same tables, columns and rows, the rows written and not deleted.
void leemOMesmo(const QString &arquivo, const std::vector<ej::Tabela> &escritas)
{
    QStringList nomes;
    for (const ej::Tabela &t : escritas)
        nomes << QString::fromStdString(t.nome);
    EXPECT_EQ(tabelas(Leitor::Mdbtools, arquivo), nomes);
    EXPECT_EQ(tabelas(Leitor::MdbReader, arquivo), nomes);
    for (const ej::Tabela &t : escritas) {
        const QString nome = QString::fromStdString(t.nome);
        SCOPED_TRACE(t.nome);
        const QStringList colunas = leitores_jet::colunas(Leitor::Mdbtools, arquivo, nome);
        EXPECT_EQ(colunas.size(), qsizetype(t.colunas.size()));
        EXPECT_EQ(colunas, leitores_jet::colunas(Leitor::MdbReader, arquivo, nome));
        const QString lidas = linhas(Leitor::Mdbtools, arquivo, nome);
        EXPECT_EQ(lidas, linhas(Leitor::MdbReader, arquivo, nome));
        EXPECT_FALSE(lidas.contains(apagada()));
        const auto vivas = std::count_if(t.linhas.begin(), t.linhas.end(), [](const ej::Linha &l) { return !l.apagada; });
        EXPECT_EQ(lidas.count(u'\n'), vivas + 1); // the header line and one line a row
    }
}

struct Caso {
    const char *nome;
    cj::Forma forma;
    cj::Opcoes opcoes;
};

// Shown by its name in the test's listing, not as the bytes of the structure.
void PrintTo(const Caso &caso, std::ostream *os) { *os << caso.nome; }

class DoisLeitores : public ::testing::TestWithParam<Caso> {};

TEST_P(DoisLeitores, LeemOMesmoDeCadaFormaDoArquivoClassico)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Dados.mdb"));
    const auto escritas = cj::tabelas(GetParam().forma, GetParam().opcoes);
    ej::escreve(arquivo.toStdString(), escritas, {u"k7d3m9x2q8w4"});
    leemOMesmo(arquivo, escritas);
}

INSTANTIATE_TEST_SUITE_P(
    Formas, DoisLeitores,
    ::testing::Values(Caso{"MaisAntiga", cj::Forma::MaisAntiga, {}}, Caso{"AntesDasEmpresas", cj::Forma::AntesDasEmpresas, {}},
                      Caso{"Carimbo3820", cj::Forma::Carimbo3820, {}}, Caso{"Carimbo4200", cj::Forma::Carimbo4200, {}},
                      Caso{"Atual", cj::Forma::Atual, {}},
                      Caso{"ParcelaOrfa", cj::Forma::Atual, {.parcelaOrfa = true}},
                      Caso{"SemLinhasNemLogotipo", cj::Forma::Atual,
                           {.clientes = 0, .titulosPorEmpresa = 0, .apagadas = false, .logotipo = false}},
                      Caso{"VariasPaginasPorTabela", cj::Forma::Atual, {.clientes = 900, .titulosPorEmpresa = 300, .parcelasPorTitulo = 4}}),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST(DoisLeitores, LeemOMesmoDoArquivoDeUmaLojaGrande)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Dados.mdb"));
    const auto escritas = cj::tabelas(cj::Forma::Atual, {.clientes = 10000, .titulosPorEmpresa = 10000, .parcelasPorTitulo = 5});
    ej::escreve(arquivo.toStdString(), escritas, {u"k7d3m9x2q8w4"});
    leemOMesmo(arquivo, escritas);
}

ej::Bytes bytes(std::size_t n, int semente)
{
    ej::Bytes b;
    for (std::size_t i = 0; i < n; ++i)
        b.push_back(std::uint8_t(i * 13 + std::size_t(semente)));
    return b;
}

QString hex(const ej::Bytes &b)
{
    return u'"' + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex().toUpper()) + u'"';
}

struct Valor {
    ej::Coluna coluna;
    ej::Valor valor;
    QString lido; // as mdb-export prints it
};

TEST(EscritorJet, CadaValorLidoComoFoiEscrito)
{
    const std::u16string memoNumaPagina(1000, u'a');
    const std::u16string memoEmVarias = std::u16string(3000, u'ç') + u"€ fim";
    const std::vector<Valor> casos = {
        {{"TextoComprimido", ej::Tipo::Text, 40}, std::u16string(u"Ação São João"), QStringLiteral("\"Ação São João\"")},
        {{"TextoComEuro", ej::Tipo::Text, 40}, std::u16string(u"€ 1,00 – Ω"), QStringLiteral("\"€ 1,00 – Ω\"")},
        {{"TextoSemCompressao", ej::Tipo::Text, 40}, std::u16string(u"Ā ligado"), QStringLiteral("\"Ā ligado\"")},
        {{"TextoComAspas", ej::Tipo::Text, 40}, std::u16string(u"d\"x\""), QStringLiteral("\"d\"\"x\"\"\"")},
        {{"MemoNaLinha", ej::Tipo::Memo}, std::u16string(u"nota curta"), QStringLiteral("\"nota curta\"")},
        {{"MemoNumaPagina", ej::Tipo::Memo}, memoNumaPagina, u'"' + QString::fromStdU16String(memoNumaPagina) + u'"'},
        {{"MemoEmVarias", ej::Tipo::Memo}, memoEmVarias, u'"' + QString::fromStdU16String(memoEmVarias) + u'"'},
        {{"OleNaLinha", ej::Tipo::OLE}, bytes(10, 1), hex(bytes(10, 1))},
        {{"OleNumaPagina", ej::Tipo::OLE}, bytes(2500, 2), hex(bytes(2500, 2))},
        {{"OleEmVarias", ej::Tipo::OLE}, bytes(9001, 3), hex(bytes(9001, 3))},
        {{"Centavos", ej::Tipo::Currency}, ej::Moeda{123456}, QStringLiteral("12.3456")},
        {{"Desconto", ej::Tipo::Currency}, ej::Moeda{-1999}, QStringLiteral("-0.1999")},
        {{"MaiorMoeda", ej::Tipo::Currency}, ej::Moeda{INT64_MAX}, QStringLiteral("922337203685477.5807")},
        {{"Zero", ej::Tipo::Currency}, ej::Moeda{0}, QStringLiteral("0.0000")},
        {{"Bissexto", ej::Tipo::DateTime}, ej::dataHora(2024, 2, 29, 23, 59, 59), QStringLiteral("\"2024-02-29 23:59:59\"")},
        {{"Antiga", ej::Tipo::DateTime}, ej::dataHora(1950, 1, 1), QStringLiteral("\"1950-01-01 00:00:00\"")},
        {{"Byte", ej::Tipo::Byte}, std::int64_t(255), QStringLiteral("255")},
        {{"Inteiro", ej::Tipo::Integer}, std::int64_t(-32768), QStringLiteral("-32768")},
        {{"Longo", ej::Tipo::Long}, std::int64_t(INT32_MIN), QStringLiteral("-2147483648")},
        {{"Sim", ej::Tipo::YesNo}, true, QStringLiteral("1")},
        {{"Nao", ej::Tipo::YesNo}, false, QStringLiteral("0")},
        {{"Nulo", ej::Tipo::Long}, std::monostate{}, QStringLiteral("NULL")},
    };
    ej::Tabela t{"Casos", {}, {{}}, 0};
    QStringList cabecalho, esperados;
    for (const Valor &c : casos) {
        t.colunas.push_back(c.coluna);
        t.linhas[0].valores.push_back(c.valor);
        cabecalho << QString::fromStdString(c.coluna.nome);
        esperados << c.lido;
    }
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("Casos.mdb"));
    for (bool comprime : {true, false}) {
        ej::escreve(arquivo.toStdString(), {t}, {u"", comprime});
        const QString esperado = cabecalho.join(u',') + u'\n' + esperados.join(u',') + u'\n';
        EXPECT_EQ(linhas(Leitor::Mdbtools, arquivo, QStringLiteral("Casos")), esperado) << "comprime " << comprime;
        EXPECT_EQ(linhas(Leitor::MdbReader, arquivo, QStringLiteral("Casos")), esperado) << "comprime " << comprime;
    }
}

TEST(EscritorJet, TextoComprimidoSoQuandoCadaCaracterePode)
{
    struct {
        std::u16string texto;
        std::vector<std::uint8_t> bytes;
    } casos[] = {
        {u"Aé", {0xFF, 0xFE, 'A', 0xE9}},
        {u"A€b", {0xFF, 0xFE, 'A', 0x00, 0xAC, 0x20, 0x00, 'b'}},
        {u"Ā", {0x00, 0x01}},   // its low byte would read as the switch of modes
        {u"", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ej::textoJet(c.texto, true), c.bytes);
}

} // namespace
