#include "Encargos.h"
#include "Apoio.h"
#include "Formats.h"

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::receivables;
using receivables_test::d;
using receivables_test::m;
using receivables_test::resumo;

namespace {

QString dinheiro(Money valor)
{
    return formats::formatMoney(valor);
}

} // namespace

// Fine 2 %, interest 1 % a month (1/30 of it per calendar day late), unless the case says otherwise.
// Each expected line is worked by hand in its comment.
TEST(Encargos, ChargesOfAPaymentByItsDate)
{
    const struct {
        const char *caso;
        const char *principal;
        const char *vencimento;
        const char *pagamento;
        const char *multa;   // percentage
        const char *descontoDe;
        const char *descontoAte;
        int diasAtraso;
        const char *esperado;
    } casos[] = {
        {"on the due date", "1000", "10/03/2025", "10/03/2025", "2", "", "", 0, "1.000,00 0,00 0,00 0,00 = 1.000,00"},
        {"before the due date", "1000", "10/03/2025", "01/03/2025", "2", "", "", 0, "1.000,00 0,00 0,00 0,00 = 1.000,00"},
        // 1000 x 2 % = 20,00; 1000 x 1 % / 30 x 1 = 0,3333 -> 0,33
        {"the next day", "1000", "10/03/2025", "11/03/2025", "2", "", "", 1, "1.000,00 20,00 0,33 0,00 = 1.020,33"},
        // 1000 x 1 % / 30 x 30 = 10,00
        {"30 days late", "1000", "10/03/2025", "09/04/2025", "2", "", "", 30, "1.000,00 20,00 10,00 0,00 = 1.030,00"},
        // 1000 x 1 % / 30 x 31 = 10,3333 -> 10,33
        {"31 days late", "1000", "10/03/2025", "10/04/2025", "2", "", "", 31, "1.000,00 20,00 10,33 0,00 = 1.030,33"},
        // 31/01 to 28/02 is 28 days, to 05/03 is 33: 1000 x 1 % / 30 x 33 = 11,00
        {"across February", "1000", "31/01/2025", "05/03/2025", "2", "", "", 33, "1.000,00 20,00 11,00 0,00 = 1.031,00"},
        // 2024 is a leap year: 31/01 to 29/02 is 29 days, to 01/03 is 30: 10,00
        {"across a leap February", "1000", "31/01/2024", "01/03/2024", "2", "", "", 30, "1.000,00 20,00 10,00 0,00 = 1.030,00"},
        {"due on a Saturday, paid on Monday", "1000", "15/03/2025", "17/03/2025", "2", "", "", 0,
         "1.000,00 0,00 0,00 0,00 = 1.000,00"},
        // late from the Saturday: 3 days, 1000 x 1 % / 30 x 3 = 1,00
        {"due on a Saturday, paid on Tuesday", "1000", "15/03/2025", "18/03/2025", "2", "", "", 3,
         "1.000,00 20,00 1,00 0,00 = 1.021,00"},
        // Good Friday, then Saturday, Sunday and Tiradentes on Monday: Tuesday is the next business day
        {"due on Good Friday, paid on the next business day", "1000", "18/04/2025", "22/04/2025", "2", "", "", 0,
         "1.000,00 0,00 0,00 0,00 = 1.000,00"},
        // 5 days from 18/04: 1000 x 1 % / 30 x 5 = 1,6667 -> 1,67
        {"due on Good Friday, paid a day after that", "1000", "18/04/2025", "23/04/2025", "2", "", "", 5,
         "1.000,00 20,00 1,67 0,00 = 1.021,67"},
        // 2 % of 1000 = 20,00 off
        {"discount on the due date", "1000", "10/03/2025", "10/03/2025", "2", "2%", "O VENCIMENTO", 0,
         "1.000,00 0,00 0,00 20,00 = 980,00"},
        {"discount lost the day after", "1000", "10/03/2025", "11/03/2025", "2", "2%", "O VENCIMENTO", 1,
         "1.000,00 20,00 0,33 0,00 = 1.020,33"},
        {"amount off up to its date", "1000", "10/03/2025", "05/03/2025", "2", "R$ 10,00", "05/03/2025", 0,
         "1.000,00 0,00 0,00 10,00 = 990,00"},
        {"amount off after its date, not yet late", "1000", "10/03/2025", "06/03/2025", "2", "R$ 10,00", "05/03/2025", 0,
         "1.000,00 0,00 0,00 0,00 = 1.000,00"},
        // 333,33 x 2,5 % = 8,333250 -> 8,33
        {"a decimal percentage", "333,33", "10/03/2025", "10/03/2025", "2", "2,5 %", "10/03/2025", 0,
         "333,33 0,00 0,00 8,33 = 325,00"},
        // 0,01 x 2 % = 0,0002 -> 0,00; 0,01 x 1 % / 30 x 31 -> 0,00
        {"a cent, a month late", "0,01", "10/03/2025", "10/04/2025", "2", "", "", 31, "0,01 0,00 0,00 0,00 = 0,01"},
        // 0,01 x 50 % = 0,005: half a cent goes away from zero, to 0,01
        {"half a cent of fine", "0,01", "10/03/2025", "11/03/2025", "50", "", "", 1, "0,01 0,01 0,00 0,00 = 0,02"},
        // 0,25 x 2 % = 0,005 -> 0,01; 0,25 x 1 % / 30 = 0,0000833 -> 0,00
        {"a quarter, a day late", "0,25", "10/03/2025", "11/03/2025", "2", "", "", 1, "0,25 0,01 0,00 0,00 = 0,26"},
    };
    for (const auto &c : casos) {
        SituacaoParcela p;
        p.vencimento = d(c.vencimento);
        p.principalAberto = m(c.principal);
        Taxas taxas;
        taxas.multaPercentual = m(c.multa);
        const RegraDesconto desconto = interpretaDesconto(QString::fromUtf8(c.descontoDe), QString::fromUtf8(c.descontoAte));
        const Encargos e = calculaEncargos(p, taxas, desconto, d(c.pagamento));
        EXPECT_EQ(resumo(e), QString::fromLatin1(c.esperado)) << c.caso;
        EXPECT_EQ(e.diasAtraso, c.diasAtraso) << c.caso;
    }
}

// A partial payment pays the fine and the interest of its day first; the final one owes no
// second fine, and interest on what is left only from the partial payment on.
TEST(Encargos, APartialThenAFinalPayment)
{
    Taxas taxas;
    SituacaoParcela p{d("10/03/2025"), m("1000"), d("10/03/2025"), false};
    const Encargos primeira = calculaEncargos(p, taxas, {}, d("11/03/2025"));
    const auto parcial = distribui(primeira, m("500"));
    ASSERT_TRUE(parcial.distribuicao.has_value()) << parcial.erro.toStdString();
    EXPECT_FALSE(parcial.distribuicao->quita);
    // 500 = 20,00 fine + 0,33 interest + 479,67 principal
    EXPECT_EQ(dinheiro(parcial.distribuicao->multa), QStringLiteral("20,00"));
    EXPECT_EQ(dinheiro(parcial.distribuicao->juros), QStringLiteral("0,33"));
    EXPECT_EQ(dinheiro(parcial.distribuicao->principal), QStringLiteral("479,67"));

    // 1000 - 479,67 = 520,33 open; 11/03 to 10/04 is 30 days: 520,33 x 1 % = 5,2033 -> 5,20
    p.principalAberto = p.principalAberto - parcial.distribuicao->principal;
    p.inicioJuros = d("11/03/2025");
    p.multaJaCobrada = true;
    const Encargos segunda = calculaEncargos(p, taxas, {}, d("10/04/2025"));
    EXPECT_EQ(resumo(segunda), QStringLiteral("520,33 0,00 5,20 0,00 = 525,53"));
    const auto final = distribui(segunda, m("525,53"));
    ASSERT_TRUE(final.distribuicao.has_value());
    EXPECT_TRUE(final.distribuicao->quita);
    EXPECT_FALSE(final.distribuicao->acimaDoDevido);
    EXPECT_EQ(dinheiro(final.distribuicao->principal), QStringLiteral("520,33"));
}

TEST(Encargos, SplitOfTheAmountReceived)
{
    const Encargos atrasada{m("1000"), m("20"), m("0,33"), Money(), 1};
    const Encargos comDesconto{m("1000"), Money(), Money(), m("20"), 0};
    const struct {
        const char *caso;
        Encargos encargos;
        const char *recebido;
        const char *esperado;   // "principal multa juros desconto quita acima", or "campo: erro"
    } casos[] = {
        {"exactly what is due", atrasada, "1.020,33", "1.000,00 20,00 0,33 0,00 quita"},
        {"more than is due goes to the principal", atrasada, "1.100", "1.079,67 20,00 0,33 0,00 quita acima"},
        {"partial pays the charges first", atrasada, "500", "479,67 20,00 0,33 0,00"},
        {"just the charges", atrasada, "20,33", "0,00 20,00 0,33 0,00"},
        {"less than the charges", atrasada, "20,32", "Valor Recebido"},
        {"zero", atrasada, "0", "Valor Recebido"},
        {"negative", atrasada, "-5", "Valor Recebido"},
        {"the discounted total settles", comDesconto, "980", "1.000,00 0,00 0,00 20,00 quita"},
        {"a partial payment has no discount", comDesconto, "500", "500,00 0,00 0,00 0,00"},
        {"a negative fine", Encargos{m("1000"), m("-1"), Money(), Money(), 1}, "1000", "Multa"},
        {"a negative interest", Encargos{m("1000"), Money(), m("-1"), Money(), 1}, "1000", "Juros"},
        {"a discount above what is due", Encargos{m("10"), Money(), Money(), m("10,01"), 0}, "1", "Desconto"},
    };
    for (const auto &c : casos) {
        const auto r = distribui(c.encargos, m(c.recebido));
        QString obtido;
        if (r.distribuicao) {
            const Distribuicao &x = *r.distribuicao;
            obtido = QStringLiteral("%1 %2 %3 %4").arg(dinheiro(x.principal), dinheiro(x.multa), dinheiro(x.juros),
                                                        dinheiro(x.desconto));
            if (x.quita)
                obtido += QStringLiteral(" quita");
            if (x.acimaDoDevido)
                obtido += QStringLiteral(" acima");
        } else {
            obtido = r.campo;
            EXPECT_FALSE(r.erro.isEmpty()) << c.caso;
        }
        EXPECT_EQ(obtido, QString::fromUtf8(c.esperado)) << c.caso;
    }
}

TEST(Encargos, DiscountTexts)
{
    const struct {
        const char *de;
        const char *ate;
        const char *esperado;   // "P 2,50 vencimento", "V 10,00 05/03/2025", or "-" with (+ a reason) / without one
    } casos[] = {
        {"2%", "O VENCIMENTO", "P 2,00 vencimento"},
        {"2,5 %", "10/03/2025", "P 2,50 10/03/2025"},
        {"R$ 10,00", "Até o Vencimento", "V 10,00 vencimento"},
        {"R$ 1.234,50 de desconto", "05/03/2025 impreterivelmente", "V 1.234,50 05/03/2025"},
        {"r$10", "o vencimento", "V 10,00 vencimento"},
        {"  3% ao pagar em dia", " até o vencimento ", "P 3,00 vencimento"},
        {"", "", "-"},
        {"dez reais", "O VENCIMENTO", "- motivo"},
        {"10,00", "O VENCIMENTO", "- motivo"},
        {"2%", "quando puder", "- motivo"},
        {"2%", "", "- motivo"},
        {"2%", "31/02/2025", "- motivo"},
        {"150%", "O VENCIMENTO", "- motivo"},
        {"0%", "O VENCIMENTO", "- motivo"},
        {"R$ 1,2,3", "O VENCIMENTO", "- motivo"},
    };
    for (const auto &c : casos) {
        const RegraDesconto r = interpretaDesconto(QString::fromUtf8(c.de), QString::fromUtf8(c.ate));
        QString obtido;
        if (r.automatico()) {
            obtido = QStringLiteral("%1 %2 %3")
                         .arg(r.tipo == RegraDesconto::Tipo::Percentual ? QStringLiteral("P") : QStringLiteral("V"),
                              dinheiro(r.valor),
                              r.prazo == RegraDesconto::Prazo::Vencimento ? QStringLiteral("vencimento")
                                                                          : formats::formatDate(r.data));
            EXPECT_TRUE(r.motivo.isEmpty()) << c.de;
        } else {
            obtido = r.motivo.isEmpty() ? QStringLiteral("-") : QStringLiteral("- motivo");
        }
        EXPECT_EQ(obtido, QString::fromUtf8(c.esperado)) << c.de << " / " << c.ate;
    }
}
