/*
 * Tests the slips built from titles: reading a title's installments from the database, placing the
 * items at a configurable origin, turning text into printable ASCII, refusing origins that
 * overflow the slip, encoding ESC/P positions, and the drawn geometry in millimetres. Printer
 * bytes are compared through legivel against stored golden files, and the items through the
 * "line,column:text" listing from itens.
 */
#include "BaseBoletos.h"

#include "Boletos.h"

#include <QFile>

using namespace zeltra;
using titles_test::data;
using titles_test::valor;
using boletos_test::BaseBoletos;
using boletos_test::kHoje;

namespace {

// The bytes made readable, each still shown: escape and control bytes by name or in hex (so
// are the numbers after ESC $ and ESC C), a line break after each CR LF and form feed.
QString legivel(const QByteArray &bytes)
{
    // Shows one byte as two uppercase hex digits in angle brackets; for example, 0x0F becomes
    // "<0F>".
    const auto hex = [](char c) { return QStringLiteral("<%1>").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper(); };
    QString s;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) {
            s += QStringLiteral("<ESC>");
            const char comando = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
            // ESC $ takes two number bytes and ESC C takes one. Those bytes are shown in hex even
            // when printable, so ESC C 0x18 reads "<ESC>C<18>".
            const int numeros = comando == '$' ? 2 : comando == 'C' ? 1 : 0;
            if (numeros > 0) {
                s += QLatin1Char(comando);
                for (int n = 0; n < numeros && i + 2 + n < bytes.size(); ++n)
                    s += hex(bytes[i + 2 + n]);
                // Skips the command letter and its numbers; the loop's ++i then steps past the
                // last one.
                i += 1 + numeros;
            }
        } else if (b == '\n') {
            s += QStringLiteral("<LF>\n");
        } else if (b == '\r') {
            s += QStringLiteral("<CR>");
        } else if (b == 0x0C) {
            s += QStringLiteral("<FF>\n");
        } else if (b < 0x20 || b > 0x7E) {
            // Any other control byte, and any byte above 0x7E such as a folded letter that was
            // missed, is shown in hex.
            s += hex(c);
        } else {
            s += QLatin1Char(c);
        }
    }
    return s;
}

// A reviewed change of the output is recorded by running the test with ZELTRA_GRAVA_GOLDEN set.
QString golden(const char *nome, const QString &obtido)
{
    QFile f(QStringLiteral(ZELTRA_TEST_GOLDEN "/") + QLatin1String(nome));
    // With the variable set, the obtained text is written first and then read back, so the test
    // passes and the file holds the new output.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN") && f.open(QIODevice::WriteOnly)) {
        f.write(obtido.toUtf8());
        f.close();
    }
    // A missing golden file fails the test, and the comparison is then made against an empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// Items as "line,column:text" with "*" after texts in normal width, one per line.
QString itens(const FolhaBoleto &folha)
{
    QStringList l;
    for (const ItemBoleto &i : folha.itens)
        l << QStringLiteral("%1,%2:%3%4").arg(i.linha).arg(i.coluna).arg(i.texto, i.larguraNormal ? "*" : "");
    return l.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(BaseBoletos, ThreeInstallmentsGiveThreeSlipsInDueDateOrder)
{
    const auto dados = LeDadosBoletos(conn, {1, 7});
    // The slips follow due date rather than installment number: 10 March is installment 2, 10
    // April is 3 and 10 May is 1.
    ASSERT_EQ(dados.size(), 3u);
    EXPECT_EQ(dados[0].parcela, 2);
    EXPECT_EQ(dados[1].parcela, 3);
    EXPECT_EQ(dados[2].parcela, 1);
    EXPECT_EQ(dados[0].cidade, QStringLiteral("São Paulo - SP"));
    const QByteArray bytes = ComandosEscP(MontaBoletos(dados, ConfiguracaoImpressao(), kHoje));
    // There is one form feed per slip.
    EXPECT_EQ(bytes.count('\x0C'), 3);
    // Both sides go through legivel, so a mismatch shows as readable text.
    EXPECT_EQ(legivel(bytes), golden("boleto-3-parcelas.txt", legivel(bytes)));
}

TEST_F(BaseBoletos, EachCompanyPrintsOnlyItsOwnTitle)
{
    const auto dados = LeDadosBoletos(conn, {2, 7});
    ASSERT_EQ(dados.size(), 1u);
    EXPECT_EQ(dados[0].razaoSocial, QStringLiteral("Outro Sacado"));
    // The stored 50000 reads as the amount 5,00.
    EXPECT_EQ(dados[0].valor, valor("5,00"));
    EXPECT_EQ(dados[0].emissao, QDate(2025, 2, 21));
    // No municipality: no city, as the joined name would be empty.
    EXPECT_EQ(dados[0].cidade, QString());
    // Company 2 has no title 9, even though company 1 does.
    EXPECT_TRUE(LeDadosBoletos(conn, {2, 9}).empty());
}

TEST_F(BaseBoletos, ATitleWithoutInstallmentsGivesOneSlipWithoutDueDateAndValue)
{
    const auto dados = LeDadosBoletos(conn, {1, 9});
    ASSERT_EQ(dados.size(), 1u);
    // Without an installment row, the slip has no due date and no value item.
    EXPECT_FALSE(dados[0].parcela.has_value());
    const auto folhas = MontaBoletos(dados, ConfiguracaoImpressao(), kHoje);
    ASSERT_EQ(folhas.size(), 1u);
    // The drawee's accents are folded to ASCII, and 01/03/2025 is kHoje, the printing date.
    EXPECT_EQ(itens(folhas[0]), QStringLiteral("2,1:PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO\n"
                                               "5,1:01/03/2025\n"
                                               "5,25:9\n"
                                               "5,42:DS\n"
                                               "5,52:N\n"
                                               "10,1:Apos o vencimento cobrar 0,33% ao dia\n"
                                               "15,10:Jose da Conceicao Ltda\n"
                                               "16,10:Rua Sao Joao, 45  Centro\n"
                                               "17,10:01001-000  Sao Paulo - SP"));
}

TEST(Boletos, ItemsFollowTheOrigin)
{
    DadosBoleto d;
    d.duplicata = 1234;
    d.parcela = 1;
    d.vencimento = QDate(2025, 12, 31);
    d.valor = valor("1.234,56");
    d.emissao = QDate(2025, 11, 30);
    d.razaoSocial = QStringLiteral("Sacado");
    d.endereco = QStringLiteral("Rua A");
    d.bairro = QStringLiteral("Bairro B");
    d.cep = QStringLiteral("12345-678");
    d.cidade = QStringLiteral("Cidade - UF");
    ConfiguracaoImpressao c;
    c.instrucao2 = QStringLiteral("Segunda");
    c.instrucao3 = QStringLiteral("Terceira");
    const struct {
        int linha, coluna;
        const char *esperado;
    } casos[] = {
        {2, 1,
         "2,1:PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO\n2,86:31/12/2025*\n"
         "5,1:01/03/2025\n5,23:1234\n5,42:DS\n5,52:N\n5,59:30/11/2025\n"
         // 8 characters in normal width take 13.6 columns: the last ends within column 96.
         "6,83:1.234,56*\n"
         "10,1:Apos o vencimento cobrar 0,33% ao dia\n11,1:Segunda\n12,1:Terceira\n"
         "15,10:Sacado\n16,10:Rua A  Bairro B\n17,10:12345-678  Cidade - UF"},
        {5, 7,
         "5,7:PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO\n5,92:31/12/2025*\n"
         "8,7:01/03/2025\n8,29:1234\n8,48:DS\n8,58:N\n8,65:30/11/2025\n"
         "9,89:1.234,56*\n"
         "13,7:Apos o vencimento cobrar 0,33% ao dia\n14,7:Segunda\n15,7:Terceira\n"
         "18,16:Sacado\n19,16:Rua A  Bairro B\n20,16:12345-678  Cidade - UF"},
    };
    // The same title is built at two origins. Moving from 2,1 to 5,7 shifts every item by 3 lines
    // and 6 columns; for example, 2,86 becomes 5,92.
    for (const auto &caso : casos) {
        c.boletoLinha = caso.linha;
        c.boletoColuna = caso.coluna;
        const auto folhas = MontaBoletos({d}, c, kHoje);
        ASSERT_EQ(folhas.size(), 1u);
        EXPECT_EQ(itens(folhas[0]), QString::fromLatin1(caso.esperado)) << caso.linha << "," << caso.coluna;
    }
    // Without the place of payment, the origin line carries the due date only.
    c.boletoLinha = 2;
    c.boletoColuna = 1;
    c.impLocalPagto = false;
    const auto folha = MontaBoletos({d}, c, kHoje).front();
    EXPECT_EQ(folha.itens.front(), (ItemBoleto{2, 86, QStringLiteral("31/12/2025"), true}));
    EXPECT_EQ(folha.itens[1].linha, 5);
}

TEST(Boletos, OnlyPrintableAsciiReachesThePrinter)
{
    const struct {
        const char *texto, *impresso;
    } casos[] = {
        {"SÃO JOÃO", "SAO JOAO"},
        {"AÇÚCAR ção", "ACUCAR cao"},
        {"Nº 5, 1ª", "No 5, 1a"},
        {"Müller & Cia", "Muller & Cia"},
        {"A\x1B@B", "A @B"},
        {"linha\r\nnova\tx\x0C", "linha  nova x "},
        {"100 €", "100  "},
        {"\x7F", " "},
    };
    // Accented letters lose their accents, º and ª become o and a, and any other non-ASCII or
    // control character becomes a space. "100 €" therefore ends in two spaces.
    for (const auto &caso : casos)
        EXPECT_EQ(TextoParaImpressora(QString::fromUtf8(caso.texto)), QString::fromLatin1(caso.impresso))
            << caso.texto;
}

TEST(Boletos, AControlCharacterInANameNeverBecomesACommand)
{
    DadosBoleto d;
    d.duplicata = 1;
    d.razaoSocial = QStringLiteral("Sacado\x1B@\x0C\x12Z");
    const QByteArray bytes = ComandosEscP(MontaBoletos({d}, ConfiguracaoImpressao(), kHoje));
    // Only the job's own commands: the three at the start, one per item, one form feed.
    EXPECT_EQ(bytes.count('\x1B'), 3 + 7);
    EXPECT_EQ(bytes.count('\x0C'), 1);
    // ESC, form feed and 0x12 each became a space, leaving the "@" as plain text.
    EXPECT_TRUE(bytes.contains("Sacado @  Z"));
}

TEST(Boletos, AnOriginThatPushesTheSlipPastItsLastLineIsRefused)
{
    ConfiguracaoImpressao c;
    c.boletoLinha = 10;
    EXPECT_EQ(RecusaImpressaoBoletos(c),
              QStringLiteral("A linha de início 10 faz o boleto passar da linha 24. Use no máximo 9 em Configurações."));
    c.boletoLinha = 9;
    c.boletoColuna = 100;
    EXPECT_EQ(RecusaImpressaoBoletos(c), QString());
    c.boletoLinha = 0;
    EXPECT_EQ(RecusaImpressaoBoletos(c), QStringLiteral("A Linha deve estar entre 1 e 10!"));
}

TEST(Boletos, PrinterPositionsInSixtiethsOfAnInch)
{
    const struct {
        int coluna;
        QByteArray posicao;
    } casos[] = {
        {1, QByteArray("\x1B$\x00\x00", 4)},
        {2, QByteArray("\x1B$\x04\x00", 4)},     // 3.53
        {18, QByteArray("\x1B$\x3C\x00", 4)},    // 60: one inch
        {96, QByteArray("\x1B$\x4F\x01", 4)},    // 335.29
        {186, QByteArray("\x1B$\x8D\x02", 4)},   // 652.94: past the grid, as it stands
    };
    // Column c is placed at (c - 1) × 60 / 17 sixtieths of an inch, rounded to the nearest value
    // and sent low byte first. For example, column 96 gives 335.29, which becomes 335 = 0x014F.
    for (const auto &caso : casos) {
        FolhaBoleto f;
        f.itens.push_back({1, caso.coluna, QStringLiteral("X"), false});
        // Each job opens with ESC @ (reset), ESC 2 (1/6-inch lines) and ESC C with a page length
        // of 24 lines. Each item is then the ESC $ position, SI for condensed type, its text and
        // CR LF, and the slip ends with a form feed.
        EXPECT_EQ(ComandosEscP({f}), QByteArray("\x1B@\x1B" "2\x1B" "C\x18") + caso.posicao + "\x0FX\r\n\x0C")
            << caso.coluna;
    }
}

TEST(Boletos, DrawnGeometry)
{
    const ItemBoleto condensado{3, 18, QStringLiteral("ABC"), false};
    const ItemBoleto normal{5, 86, QStringLiteral("31/12/2025"), true};
    EXPECT_NEAR(EsquerdaItemMm(condensado), 25.4, 1e-9);
    EXPECT_NEAR(TopoItemMm(condensado), 2 * 25.4 / 6, 1e-9);
    EXPECT_NEAR(TamanhoFonteItem(condensado), 7.06, 0.005);
    EXPECT_NEAR(TamanhoFonteItem(normal), 12.0, 1e-9);
    // Ten characters in normal width take 17 columns, or 1.7 columns each.
    EXPECT_NEAR(ColunasDoItem(normal), 17.0, 1e-9);
    // The grid is 164.4 × 101.6 mm; an item reaching past column 110 widens the sheet to show it.
    EXPECT_NEAR(LarguraFolhaMm({FolhaBoleto{{condensado, normal}}}), 164.35, 0.01);
    EXPECT_NEAR(kAlturaFolhaMm, 101.6, 1e-9);
    const ItemBoleto largo{1, 186, QStringLiteral("31/12/2025"), true};
    // The widest sheet sets the width: the wide item's left edge is 185 columns in, and it is 17
    // columns wide.
    EXPECT_NEAR(LarguraFolhaMm({FolhaBoleto{{condensado}}, FolhaBoleto{{largo}}}), (185 + 17) * 25.4 / 17, 1e-9);
}
