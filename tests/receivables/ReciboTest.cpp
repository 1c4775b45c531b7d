#include "Base.h"
#include "Golden.h"

#include "Recebimentos.h"
#include "Recibo.h"
#include "report/Fonts.h"
#include "report/Printout.h"

#include <QFile>

using namespace zeltra;
using namespace zeltra::receivables;

namespace {

class Recibo : public BaseRecebimentos {
protected:
    void SetUp() override
    {
        BaseRecebimentos::SetUp();
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        conn.execute(QStringLiteral("UPDATE Empresa SET Cnpj = '12.345.678/0001-95', Endereco = 'AV. BRASIL', Nro = 500, "
                                    "Bairro = 'CENTRO', Municipio_ID = (SELECT Municipio_ID FROM Municipios WHERE Nome = 'Campinas') "
                                    "WHERE Empresa_ID = 7"));
        conn.execute(QStringLiteral("UPDATE Clientes SET RazaoSocial = 'COMERCIO DE TESTE S/A', CNPJ_CPF = '98.765.432/0001-98'"));
    }

    qint64 posta(const ChaveParcela &chave, const char *data, Money principal, Money multa, Money juros, Money desconto)
    {
        NovoRecebimento r;
        r.parcela = chave;
        r.data = QDate::fromString(QString::fromLatin1(data), QStringLiteral("dd/MM/yyyy"));
        r.principal = principal;
        r.multa = multa;
        r.juros = juros;
        r.desconto = desconto;
        r.meio = QStringLiteral("Pix");
        r.observacao = QStringLiteral("pago pelo sócio");
        return lancaRecebimento(conn, r, QDateTime(QDate(2025, 4, 10), QTime(9, 0)));
    }

    std::vector<pdf::Palavra> palavras(const std::shared_ptr<report::Document> &doc)
    {
        return receivables_test::palavrasDoPdf(doc, QDir(pasta.path()), QStringLiteral("recibo.pdf"));
    }
};

} // namespace

// Two receipts on one sheet: a late one with its charges, and a reprint of a reversed one.
TEST_F(Recibo, GoldenOfTwoReceiptsOnASheet)
{
    const qint64 atrasado = posta({7, 1, 1}, "10/04/2025", Money::fromReais(1000), Money::fromReais(20),
                                  Money::fromCents(1033), Money());
    const qint64 estornado = posta({7, 2, 1}, "10/03/2025", Money::fromReais(1000), Money(), Money(), Money::fromReais(20));
    estornaRecebimento(conn, estornado, QStringLiteral("Pix devolvido"), QDateTime(QDate(2025, 3, 12), QTime(8, 0)));

    const auto doc = recibos(conn, {atrasado, estornado}, true);
    const auto lidas = palavras(doc);
    EXPECT_EQ(report::Printout(doc).pageCount(), 1);
    const QString tudo = receivables_test::textoCorrido(lidas);
    for (const char *esperado : {"RECIBO", "2ª via", "R$ 1.030,33", "UM MIL, TRINTA REAIS E TRINTA E TRES CENTAVOS",
                                 "parcela 1 - 1/2 do título 1 (Duplicata), vencida em 10/03/2025",
                                 "COMERCIO DE TESTE S/A, CPF/CNPJ 98.765.432/0001-98", "Principal R$ 1.000,00 Multa R$ 20,00 Juros R$ 10,33",
                                 "Meio de pagamento: Pix - pago pelo sócio", "Campinas - SP, 10 de abril de 2025",
                                 "ESTORNADO em 12/03/2025: Pix devolvido", "R$ 980,00"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(pdf::palavrasForaDoLugar(lidas, report::Printout(doc), pdf::Textos::PodemSerCortados), QStringList());
    receivables_test::confereGolden(lidas, QStringLiteral("recibos-2.txt"));
    receivables_test::soFontesDoPrograma(pasta.filePath(QStringLiteral("recibo.pdf")));
}

TEST_F(Recibo, TheFirstPrintIsNotASecondCopyAndAMissingReceiptIsRefused)
{
    const qint64 id = posta({9, 1, 1}, "10/03/2025", Money::fromReais(1000), Money(), Money(), Money());
    EXPECT_FALSE(receivables_test::textoCorrido(palavras(recibos(conn, {id}, false))).contains(QStringLiteral("via")));
    EXPECT_THROW(recibos(conn, {id + 1}, false), RecebimentoRecusado);
}
