/*
 * Tests the title rules that don't need the forms: numbering and duplicate checks per company,
 * installment and invoice totals, installment status, printed labels and file names, the invoice
 * box's buttons, and the print configuration's defaults and limits. The database tests share the
 * TitulosBanco fixture, where title 7 exists in two companies, so every look-up must use the
 * company as well as the number. The other tests call functions with fixed inputs.
 */
#include "Apoio.h"

#include "ConfigImpressao.h"
#include "Faturas.h"
#include "Titulos.h"

using namespace zeltra;
using titles_test::data;

namespace {

// Two companies that both have a title 7; company 1 also has titles 1 and 3, company 3 none.
class TitulosBanco : public titles_test::BancoFornecido {
protected:
    void SetUp() override
    {
        BancoFornecido::SetUp();
        // The installments of 1/7 sum to 333300 + 333300 + 333400 = 1,000,000 units, and its
        // invoices to 123,456,790. Company 2's title 7 has one installment and one invoice of its
        // own.
        executa({"INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'A'), (2, 'B'), (3, 'C')",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'Sacado')",
                 "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES "
                 "(1, 1, 1, 0), (1, 3, 1, 0), (1, 7, 1, 0), (2, 7, 1, 0)",
                 "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Valor) VALUES "
                 "(1, 7, 1, 333300), (1, 7, 2, 333300), (1, 7, 3, 333400), (2, 7, 1, 50000)",
                 "INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Nota, Valor) VALUES "
                 "(1, 7, 10, 123456789), (1, 7, 11, 1), (2, 7, 12, 5)"});
    }
};

} // namespace

TEST_F(TitulosBanco, NextNumberIsOneAboveTheCompanysHighest)
{
    EXPECT_EQ(ProximoNumeroTitulo(conn, 1), 8);   // 2, 4, 5 and 6 stay free
    EXPECT_EQ(ProximoNumeroTitulo(conn, 2), 8);
    // Company 3 has no titles and company 99 does not exist; both start at 1.
    EXPECT_EQ(ProximoNumeroTitulo(conn, 3), 1);
    EXPECT_EQ(ProximoNumeroTitulo(conn, 99), 1);
    // Looks up the number within the given company: 7 exists in company 2 but not in company 3.
    EXPECT_TRUE(NumeroTituloCadastrado(conn, 2, 7));
    EXPECT_FALSE(NumeroTituloCadastrado(conn, 2, 1));
    EXPECT_FALSE(NumeroTituloCadastrado(conn, 3, 7));
}

TEST_F(TitulosBanco, ChecksBeforeStoringInOrder)
{
    // The key of the title being edited; a case without it is a new title.
    const ChaveTitulo sete{1, 7};
    // The first three cases show the order of checks: Empresa, then Fatura, then Cliente. The
    // second case lacks both number and client yet names Fatura, and whitespace counts as blank.
    // 99999999999 is refused as too large to be taken as a whole number.
    const struct {
        TituloDigitado titulo;
        const char *mensagem;
        CampoTitulo campo;
        bool informativo;
    } casos[] = {
        {{std::nullopt, QString(), std::nullopt, {}}, "O campo Empresa é de preenchimento obrigatório!",
         CampoTitulo::Empresa, false},
        {{1, QStringLiteral("  "), std::nullopt, {}}, "O campo Fatura é de preenchimento obrigatório!",
         CampoTitulo::Fatura, false},
        {{1, QStringLiteral("8"), std::nullopt, {}}, "O campo Cliente é de preenchimento obrigatório!",
         CampoTitulo::Cliente, false},
        {{1, QStringLiteral("7"), 1, {}}, "A fatura de número 7, já está cadastrada para a Empresa selecionada!",
         CampoTitulo::Fatura, true},
        {{1, QStringLiteral("99999999999"), 1, {}}, "O campo Fatura deve conter um número inteiro!",
         CampoTitulo::Fatura, false},
        // A new title 7 in a company without one, or number 8 anywhere.
        {{3, QStringLiteral("7"), 1, {}}, "", CampoTitulo::Nenhum, false},
        {{1, QStringLiteral("8"), 1, {}}, "", CampoTitulo::Nenhum, false},
        // Editing title 7 of company 1: keeping its number needs no look-up; another taken
        // number is refused; moving it to company 2, which has a 7, is refused too.
        {{1, QStringLiteral("7"), 1, sete}, "", CampoTitulo::Nenhum, false},
        {{1, QStringLiteral("3"), 1, sete}, "A fatura de número 3, já está cadastrada para a Empresa selecionada!",
         CampoTitulo::Fatura, true},
        {{1, QStringLiteral("5"), 1, sete}, "", CampoTitulo::Nenhum, false},
        {{2, QStringLiteral("7"), 1, sete}, "A fatura de número 7, já está cadastrada para a Empresa selecionada!",
         CampoTitulo::Fatura, true},
        {{3, QStringLiteral("7"), 1, sete}, "", CampoTitulo::Nenhum, false},
    };
    // Each refusal is checked for its message, the field it points to, and whether it is only
    // informative, as the taken-number cases are.
    for (const auto &c : casos) {
        const RecusaTitulo r = ConfereTitulo(conn, c.titulo);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << c.titulo.fatura.toStdString();
        EXPECT_EQ(r.campo, c.campo) << c.mensagem;
        EXPECT_EQ(r.informativo, c.informativo) << c.mensagem;
    }
}

TEST_F(TitulosBanco, TotalsOfOneTitleOfOneCompany)
{
    // 1,000,000 units equal 10,000 cents, so there are 100 units per cent and 1/7's installments
    // total 100,00. Title 1/1 has no installments and gives zero.
    EXPECT_EQ(SomaParcelas(conn, {1, 7}), Money::fromCents(10000));
    EXPECT_EQ(SomaParcelas(conn, {2, 7}), Money::fromCents(500));
    EXPECT_EQ(SomaParcelas(conn, {1, 1}), Money());
    // 123456789 + 1 = 123456790 units. Company 3 has no title 7, so its total is zero.
    EXPECT_EQ(SomaFaturas(conn, {1, 7}), Money::fromUnits(123456790));
    EXPECT_EQ(SomaFaturas(conn, {2, 7}), Money::fromUnits(5));
    EXPECT_EQ(SomaFaturas(conn, {3, 7}), Money());
    EXPECT_EQ(LinhaTotal(SomaParcelas(conn, {1, 7})), QStringLiteral("100,00"));
    // 123456790 units are 12,345.679 reais, shown rounded to two places as 12.345,68 with dot
    // thousands and a comma for decimals.
    EXPECT_EQ(LinhaTotal(SomaFaturas(conn, {1, 7})), QStringLiteral("12.345,68"));
    EXPECT_EQ(LinhaTotal(Money()), QStringLiteral("0,00"));
    // A total in the trillions of reais is still written out in full.
    EXPECT_EQ(LinhaTotal(Money::fromReais(1'234'567'890'123)), QStringLiteral("1.234.567.890.123,00"));
}

TEST(Titulos, InstallmentStatus)
{
    const QDate hoje = data("15/06/2025");
    const struct {
        const char *vencimento, *recebimento;
        SituacaoParcela situacao;
    } casos[] = {
        {"16/06/2025", "", SituacaoParcela::Aberta},
        {"15/06/2025", "", SituacaoParcela::Vencida},
        {"14/06/2025", "", SituacaoParcela::Vencida},
        {"", "", SituacaoParcela::Vencida},
        {"01/01/2020", "02/01/2020", SituacaoParcela::Recebida},
        {"31/12/2030", "15/06/2025", SituacaoParcela::Recebida},
        {"", "15/06/2025", SituacaoParcela::Recebida},
    };
    // Any receipt date makes an installment Recebida whatever its due date. Otherwise a due date
    // after today is Aberta, while today, an earlier date or an empty due date is Vencida.
    for (const auto &c : casos)
        EXPECT_EQ(SituacaoDaParcela(data(c.vencimento), data(c.recebimento), hoje), c.situacao)
            << c.vencimento << " " << c.recebimento;
}

TEST(Titulos, PrintedInstallmentNumber)
{
    // The label is "number - installment/count".
    EXPECT_EQ(ccDuplicata(15, 2, 3), QStringLiteral("15 - 2/3"));
    EXPECT_EQ(ccDuplicata(1, 1, 1), QStringLiteral("1 - 1/1"));
    // After installment 2 of 3 is deleted the others keep their numbers.
    EXPECT_EQ(ccDuplicata(15, 3, 2), QStringLiteral("15 - 3/2"));
    // The largest int and three-digit installments print in full.
    EXPECT_EQ(ccDuplicata(2147483647, 360, 360), QStringLiteral("2147483647 - 360/360"));
}

TEST(Titulos, TheFileNameOfADocumentNamesTheTitleAndItsCompany)
{
    EXPECT_EQ(NomeDoArquivoDoTitulo(QStringLiteral("Duplicatas"), 15, QStringLiteral("Alfa")), QStringLiteral("Duplicatas 15 - Alfa"));
    // An empty company drops the " - company" part.
    EXPECT_EQ(NomeDoArquivoDoTitulo(QStringLiteral("Boletos"), 7, QString()), QStringLiteral("Boletos 7"));
    // The ends are trimmed, and '/', ':', '"', tab and '*' each become '-', so " A/B: "C"<tab>* "
    // turns into "A-B- -C---".
    EXPECT_EQ(NomeDoArquivoDoTitulo(QStringLiteral("Notas Promissórias"), 3, QStringLiteral(" A/B: \"C\"\t* ")),
              QStringLiteral("Notas Promissórias 3 - A-B- -C---"));
}

TEST(Faturas, ButtonsOfTheInvoiceBox)
{
    const struct {
        bool haTitulos, navegando;
        int faturas;
        BotoesFaturas esperado;
    } casos[] = {
        {true, true, 0, {true, false, false}},
        {true, true, 1, {true, true, true}},
        {true, true, 12, {true, true, true}},
        {true, true, 13, {false, true, true}},
        {true, true, 14, {false, true, true}},
        {true, false, 5, {false, false, false}},
        {false, true, 0, {false, false, false}},
    };
    // The first flag holds only with fewer than 13 invoices, and the other two need at least one.
    // All three are false without titles or while not navigating.
    for (const auto &c : casos)
        EXPECT_EQ(EstadoBotoesFaturas(c.haTitulos, c.navegando, c.faturas), c.esperado) << c.faturas;
}

TEST(Faturas, InvoiceTotalFillsThePlanOnlyWithoutInstallments)
{
    // The invoice total is suggested only when there are no installments, zero included; with any
    // installment the result is nullopt.
    EXPECT_EQ(ValorTotalSugerido(0, Money::fromCents(12345)), Money::fromCents(12345));
    EXPECT_EQ(ValorTotalSugerido(0, Money()), Money());
    EXPECT_EQ(ValorTotalSugerido(1, Money::fromCents(12345)), std::nullopt);
}

TEST(ConfigImpressao, RestoringTheDefaultsKeepsTheCheckBoxes)
{
    ConfiguracaoImpressao c;
    c.impFatura = false;
    c.impLocalPagto = false;
    c.boletoLinha = 9;
    c.boletoColuna = 80;
    c.instrucao1 = QStringLiteral("Não receber após 30 dias");
    c.instrucao2 = QStringLiteral("Protestar");
    c.instrucao3 = QStringLiteral("Multa de 2%");
    RestauraPadrao(c);
    EXPECT_FALSE(c.impFatura);
    EXPECT_FALSE(c.impLocalPagto);
    EXPECT_EQ(c.boletoLinha, 2);
    EXPECT_EQ(c.boletoColuna, 1);
    EXPECT_EQ(c.instrucao1, QStringLiteral("Apos o vencimento cobrar 0,33% ao dia"));
    EXPECT_TRUE(c.instrucao2.isEmpty());
    EXPECT_TRUE(c.instrucao3.isEmpty());
}

TEST(ConfigImpressao, Limits)
{
    // Builds a configuration with only line, column and instruction 3 set, and returns
    // ConfereConfiguracao's message, empty when accepted.
    const auto com = [](int linha, int coluna, int tamanho) {
        ConfiguracaoImpressao c;
        c.boletoLinha = linha;
        c.boletoColuna = coluna;
        c.instrucao3 = QString(tamanho, QLatin1Char('x'));
        return ConfereConfiguracao(c);
    };
    const struct {
        int linha, coluna, tamanho;
        const char *mensagem;
    } casos[] = {
        {1, 1, 0, ""},
        {10, 100, 70, ""},
        {0, 1, 0, "A Linha deve estar entre 1 e 10!"},
        {11, 1, 0, "A Linha deve estar entre 1 e 10!"},
        {2, 0, 0, "A Coluna deve estar entre 1 e 100!"},
        {2, 101, 0, "A Coluna deve estar entre 1 e 100!"},
        {2, 1, 71, "A Instrução 3 deve ter no máximo 70 caracteres!"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(com(c.linha, c.coluna, c.tamanho), QString::fromUtf8(c.mensagem)) << c.linha << " " << c.coluna;
}
