#include "BancoFalso.h"
#include "BaseCobranca.h"
#include "CodigoBarras.h"
#include "DiscoCheio.h"
#include "PdfTexto.h"
#include "RelatorioRetorno.h"
#include "report/Printout.h"

#include <QDir>
#include <QProcess>
#include <QFile>

#include <functional>
#include <optional>

using namespace zeltra;
using namespace zeltra::banks;
using testing_support::BancoFalso;
using testing_support::RespostaBanco;

namespace {

// The report's words and boxes against its golden dump; a reviewed change is recorded by running
// the test with ZELTRA_GRAVA_GOLDEN set.
void confereRelatorio(const RetornoImportado &r, const QString &pasta, const QString &nome)
{
    const QString pdfArquivo = pasta + QStringLiteral("/retorno.pdf");
    report::Printout(relatorioRetorno(r)).writePdf(pdfArquivo);
    if (const QString guarda = qEnvironmentVariable("ZELTRA_PASTA_PDF"); !guarda.isEmpty()) {
        QFile::remove(guarda + u'/' + nome + QStringLiteral(".pdf"));
        QFile::copy(pdfArquivo, guarda + u'/' + nome + QStringLiteral(".pdf"));
    }
    const QString atual = pdf::despejo(pdf::palavras(pdfArquivo));
    QFile golden(QStringLiteral(ZELTRA_TEST_GOLDEN "/") + nome);
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(atual.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << nome.toStdString();
    const QStringList esperadas = QString::fromUtf8(golden.readAll()).split(u'\n');
    const QStringList obtidas = atual.split(u'\n');
    for (qsizetype i = 0; i < std::max(esperadas.size(), obtidas.size()); ++i)
        ASSERT_EQ(esperadas.value(i), obtidas.value(i)) << nome.toStdString() << ", linha " << i + 1;
}

struct CasoConta {
    const char *caso;
    std::function<void(ContaDeCobranca &)> muda;
    const char *mensagem;
};

} // namespace

// Each bank's account is checked against its own rules, with the reason in Portuguese.
TEST_F(BaseCobranca, AnAccountIsCheckedAgainstItsBank)
{
    const CasoConta casos[] = {
        {"banco desconhecido", [](ContaDeCobranca &c) { c.banco = QStringLiteral("999"); },
         "Escolha o banco da conta de cobrança."},
        {"sem agência", [](ContaDeCobranca &c) { c.agencia.clear(); }, "Informe a agência."},
        {"sem conta", [](ContaDeCobranca &c) { c.conta = QStringLiteral("  "); }, "Informe a conta."},
        {"dígito de duas letras", [](ContaDeCobranca &c) { c.dvConta = QStringLiteral("10"); },
         "O dígito da agência e o da conta são um algarismo ou X."},
        {"sem convênio", [](ContaDeCobranca &c) { c.beneficiario.clear(); },
         "Informe o convênio (código do beneficiário) dado pelo Banco do Brasil."},
        {"convênio longo", [](ContaDeCobranca &c) { c.beneficiario = QStringLiteral("12345678"); },
         "O convênio tem mais de 7 dígitos."},
        {"carteira de outro banco", [](ContaDeCobranca &c) { c.carteira = QStringLiteral("09"); },
         "A carteira 09 não é atendida no Banco do Brasil (carteiras 17/18)."},
        {"layout de outro banco", [](ContaDeCobranca &c) { c.layout = kCnab400; },
         "O Banco do Brasil recebe remessas em CNAB 240."},
        {"remessa zero", [](ContaDeCobranca &c) { c.proximaRemessa = 0; },
         "O número da próxima remessa vai de 1 a 9.999.999."},
        {"Pix sem chave", [](ContaDeCobranca &c) { c.pixNoBoleto = true; },
         "Informe a chave Pix para mostrá-la no boleto."},
    };
    for (const CasoConta &caso : casos) {
        ContaDeCobranca c = contaBb();
        caso.muda(c);
        EXPECT_EQ(confereConta(c), QString::fromUtf8(caso.mensagem)) << caso.caso;
        EXPECT_THROW(gravaConta(conn, c), CobrancaRecusada) << caso.caso;
    }
    ContaDeCobranca semCodigo = contaBradesco();
    semCodigo.beneficiario = QStringLiteral("12A");
    EXPECT_EQ(confereConta(semCodigo), QStringLiteral("Informe o código da empresa dado pelo Bradesco (até 20 dígitos)."));
    EXPECT_EQ(confereConta(contaBb()), QString());
    EXPECT_EQ(confereConta(contaBradesco()), QString());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM ContasCobranca")).toLongLong(), 3);
}

// A nosso número is taken once, in the transaction that stores the boleto: a reprint gives the
// same number and barcode, and each company's account keeps its own sequence.
TEST_F(BaseCobranca, ANossoNumeroIsTakenOnceAndAReprintGivesTheSame)
{
    const BoletoEmitido primeiro = emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    const BoletoEmitido reimpresso = emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    const BoletoEmitido segundo = emiteBoleto(conn, contaSete, {7, 1, 2}, kAgora);
    const BoletoEmitido daOutra = emiteBoleto(conn, contaNove, {9, 1, 1}, kAgora);
    EXPECT_EQ(reimpresso.id, primeiro.id);
    EXPECT_EQ(reimpresso.codigoBarras, primeiro.codigoBarras);
    EXPECT_EQ(primeiro.nossoNumero, QStringLiteral("12345670000000001"));
    EXPECT_EQ(segundo.nossoNumero, QStringLiteral("12345670000000002"));
    EXPECT_EQ(daOutra.sequencia, 1);
    EXPECT_EQ(leConta(conn, contaSete).proximoNossoNumero, 3);
    EXPECT_EQ(leConta(conn, contaNove).proximoNossoNumero, 2);
    for (const BoletoEmitido &b : {primeiro, segundo, daOutra}) {
        EXPECT_EQ(codigoDaLinha(linhaDigitavel(b.codigoBarras)).valor, b.codigoBarras);
        EXPECT_EQ(b.codigoBarras.mid(9, 10), QStringLiteral("%1").arg(b.valor.units() / 100, 10, 10, QChar(u'0')));
    }
    // Another account may not issue a second boleto for the installment.
    EXPECT_THROW(emiteBoleto(conn, contaOutraSete, {7, 1, 1}, kAgora), CobrancaRecusada);
    EXPECT_EQ(leConta(conn, contaOutraSete).proximoNossoNumero, 1);
}

// The counters only go forward, and what the bank knows the account by no longer changes once it
// has issued boletos.
TEST_F(BaseCobranca, AnAccountThatIssuedBoletosKeepsItsNumbers)
{
    emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    geraRemessa(conn, {contaSete, pasta.path(), {}, false, kAgora});
    const auto recusa = [&](const std::function<void(ContaDeCobranca &)> &muda) {
        ContaDeCobranca c = leConta(conn, contaSete);
        muda(c);
        try {
            gravaConta(conn, c);
        } catch (const CobrancaRecusada &e) {
            return e.mensagem();
        }
        return QString();
    };
    EXPECT_EQ(recusa([](ContaDeCobranca &c) { c.proximoNossoNumero = 1; }),
              QStringLiteral("O nosso número 1 já foi usado nesta conta: o próximo deve ser maior."));
    EXPECT_EQ(recusa([](ContaDeCobranca &c) { c.proximaRemessa = 1; }),
              QStringLiteral("A remessa 1 já foi gerada nesta conta: a próxima deve ser maior."));
    EXPECT_TRUE(recusa([](ContaDeCobranca &c) { c.agencia = QStringLiteral("4321"); }).startsWith(QStringLiteral("Esta conta já emitiu")));
    EXPECT_EQ(recusa([](ContaDeCobranca &c) { c.instrucoes = QStringLiteral("Não receber após 30 dias"); }), QString());
}

// A remessa carries what is pending, under the bank's file name; the next one has NSA + 1 and
// carries only what came since, baixas included.
TEST_F(BaseCobranca, ARemessaTakesTheNextNsaAndMarksWhatItSent)
{
    struct Caso {
        qint64 *conta;
        int empresa;
        const char *primeiro, *segundo;
    };
    for (const Caso &caso : {Caso{&contaSete, 7, "CBR1234567000001.REM", "CBR1234567000002.REM"},
                             Caso{&contaNove, 9, "CB050101.REM", "CB050102.REM"}}) {
        for (int parcela : {1, 2, 3})
            emiteBoleto(conn, *caso.conta, {caso.empresa, 1, parcela}, kAgora);
        const RemessaGerada r = geraRemessa(conn, {*caso.conta, pasta.path(), {}, false, kAgora});
        EXPECT_EQ(QFileInfo(r.arquivo).fileName(), QLatin1String(caso.primeiro));
        EXPECT_EQ(r.nsa, 1);
        EXPECT_EQ(r.registros, 3);
        EXPECT_EQ(BancoFalso::leRemessa(le(r.arquivo)).size(), 3u);
        EXPECT_TRUE(pendentesDaRemessa(conn, *caso.conta).isEmpty());
        EXPECT_THROW(geraRemessa(conn, {*caso.conta, pasta.path(), {}, false, kAgora}), CobrancaRecusada);

        // Received by hand: its boleto goes as a baixa, beside a new one.
        pedeBaixa(conn, {caso.empresa, 1, 2});
        emiteBoleto(conn, *caso.conta, {caso.empresa, 2, 1}, kAgora);
        const RemessaGerada r2 = geraRemessa(conn, {*caso.conta, pasta.path(), {}, false, kAgora});
        EXPECT_EQ(QFileInfo(r2.arquivo).fileName(), QLatin1String(caso.segundo));
        EXPECT_EQ(r2.nsa, 2);
        EXPECT_EQ(r2.registros, 1);
        EXPECT_EQ(r2.baixas, 1);
        const auto titulos = BancoFalso::leRemessa(le(r2.arquivo));
        ASSERT_EQ(titulos.size(), 2u);
        EXPECT_TRUE(titulos[0].baixa);
        EXPECT_FALSE(titulos[1].baixa);
        EXPECT_EQ(leConta(conn, *caso.conta).proximaRemessa, 3);
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(Situacao, '') FROM (SELECT Situacao FROM Boletos "
                                         "ORDER BY Boleto_ID)")).toString(),
              QStringLiteral("15111511"));
}

// A test file is written for the bank's test environment: it takes no NSA and marks nothing.
TEST_F(BaseCobranca, ATestFileMarksNothing)
{
    emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    const RemessaGerada r = geraRemessa(conn, {contaSete, pasta.path(), {}, true, kAgora});
    EXPECT_EQ(QFileInfo(r.arquivo).fileName(), QStringLiteral("CBR1234567000001.TST"));
    EXPECT_TRUE(le(r.arquivo).mid(0, 240).contains("TS"));
    EXPECT_EQ(pendentesDaRemessa(conn, contaSete).size(), 1);
    EXPECT_EQ(leConta(conn, contaSete).proximaRemessa, 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Remessas")).toLongLong(), 0);
}

// Whatever step fails (the marks, the file half written, the file whole but not committed, a
// full disk), there is neither a file nor a mark afterwards, and the next remessa takes the NSA.
TEST_F(BaseCobranca, AFailedRemessaLeavesNeitherFileNorMark)
{
    emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    emiteBoleto(conn, contaSete, {7, 1, 2}, kAgora);
    std::optional<testing_support::DiscoCheio> disco;
    const std::pair<const char *, SondaRemessa> falhas[] = {
        {"marcas", [](EtapaRemessa e) { if (e == EtapaRemessa::Marcas) throw std::runtime_error("parou"); }},
        {"arquivo", [](EtapaRemessa e) { if (e == EtapaRemessa::Arquivo) throw std::runtime_error("parou"); }},
        {"gravada", [](EtapaRemessa e) { if (e == EtapaRemessa::Gravada) throw std::runtime_error("parou"); }},
        {"disco cheio", [&](EtapaRemessa e) { if (e == EtapaRemessa::Marcas) disco.emplace(600); }},
    };
    for (const auto &[caso, sonda] : falhas) {
        EXPECT_ANY_THROW(geraRemessa(conn, {contaSete, pasta.path(), {}, false, kAgora}, sonda)) << caso;
        disco.reset();
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).filter(QStringLiteral("CBR")), QStringList()) << caso;
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Remessas")).toLongLong(), 0) << caso;
        EXPECT_EQ(pendentesDaRemessa(conn, contaSete).size(), 2) << caso;
        EXPECT_EQ(leConta(conn, contaSete).proximaRemessa, 1) << caso;
    }
    EXPECT_EQ(geraRemessa(conn, {contaSete, pasta.path(), {}, false, kAgora}).nsa, 1);
}

// A program killed at each step of writing a remessa leaves the file and its marks together, or
// neither: a kill once the marks are committed is finished by the next run, which also removes
// what a kill before left.
TEST_F(BaseCobranca, AKilledRemessaLeavesFileAndMarksTogetherOrNeither)
{
    emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    emiteBoleto(conn, contaSete, {7, 1, 2}, kAgora);
    const QString arquivo = pasta.filePath(QStringLiteral("CBR1234567000001.REM"));
    for (const EtapaRemessa etapa : {EtapaRemessa::Marcas, EtapaRemessa::Arquivo, EtapaRemessa::Gravada,
                                     EtapaRemessa::Confirmada}) {
        const int passo = static_cast<int>(etapa);
        QProcess p;
        p.start(QStringLiteral(ZELTRA_GERA_REMESSA_MORTA),
                {caminho, QString::number(contaSete), pasta.path(), QString::number(passo)});
        ASSERT_TRUE(p.waitForFinished(60000)) << passo;
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << passo << p.readAllStandardError().toStdString();
        const bool confirmada = etapa == EtapaRemessa::Confirmada;
        EXPECT_FALSE(QFile::exists(arquivo)) << passo;
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Remessas")).toLongLong(), confirmada ? 1 : 0) << passo;

        recuperaRemessas(conn, contaSete, pasta.path());
        EXPECT_EQ(QFile::exists(arquivo), confirmada) << passo;
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden),
                  confirmada ? QStringList{QStringLiteral("CBR1234567000001.REM")} : QStringList())
            << passo;
        EXPECT_EQ(pendentesDaRemessa(conn, contaSete).size(), confirmada ? 0 : 2) << passo;
    }
    EXPECT_EQ(BancoFalso::leRemessa(le(arquivo)).size(), 2u);
}

namespace {

// The bank's answer to a remessa of four installments (the fourth received by hand meanwhile):
// the first liquidated above face value with the interest reported, the second confirmed and
// then liquidated above face value with no split given, the third rejected and written off, the
// fourth liquidated; and a nosso número the company never issued.
std::vector<RespostaBanco> respostas(const std::vector<testing_support::TituloNoBanco> &t, const QByteArray &liquidacao)
{
    const QDate pago(2026, 2, 6), credito(2026, 2, 9);
    return {{t[0].nossoNumero, "06", "", t[0].centavos, t[0].centavos + 544, 544, pago, credito},
            {t[1].nossoNumero, "02", "", t[1].centavos, 0, 0, {2026, 1, 6}, {}},
            {t[2].nossoNumero, "03", "A1B2", t[2].centavos, 0, 0, {2026, 1, 6}, {}},
            {t[2].nossoNumero, "09", "", t[2].centavos, 0, 0, {2026, 1, 7}, {}},
            {t[3].nossoNumero, "06", "", t[3].centavos, t[3].centavos, 0, pago, credito},
            {t[1].nossoNumero, liquidacao, "", t[1].centavos, t[1].centavos + 100, 0, {2026, 2, 10}, {2026, 2, 11}},
            {"000000000099", "09", "", 7000, 0, 0, {2026, 1, 7}, {}}};
}

} // namespace

// The whole round: boletos, remessa, the bank's retorno. Exactly the liquidated installments get
// one receipt each with the bank's figures; the same file again changes nothing.
TEST_F(BaseCobranca, ARetornoPostsEachLiquidationOnceWithTheBanksFigures)
{
    struct Caso {
        qint64 *conta;
        int empresa;
        QByteArray (*retorno)(const QByteArray &, int, const QDate &, const std::vector<RespostaBanco> &);
        QByteArray cabecalho;
        QByteArray liquidacao;
        const char *golden;
    };
    const Caso casos[] = {{&contaSete, 7, &BancoFalso::retorno240, "001234567001417019", "17", "retorno-240.txt"},
                          {&contaNove, 9, &BancoFalso::retorno400, "4567890", "15", "retorno-400.txt"}};
    for (const Caso &caso : casos) {
        const QList<receivables::ChaveParcela> parcelas = {
            {caso.empresa, 1, 1}, {caso.empresa, 1, 2}, {caso.empresa, 1, 3}, {caso.empresa, 2, 1}};
        for (const auto &p : parcelas)
            emiteBoleto(conn, *caso.conta, p, kAgora);
        const RemessaGerada remessa = geraRemessa(conn, {*caso.conta, pasta.path(), {}, false, kAgora});
        const auto noBanco = BancoFalso::leRemessa(le(remessa.arquivo));
        ASSERT_EQ(noBanco.size(), 4u);
        recebePorFora(parcelas[3]);

        const QByteArray arquivo = caso.retorno(caso.cabecalho, 31, {2026, 2, 11}, respostas(noBanco, caso.liquidacao));
        const RetornoImportado r = importaRetorno(conn, arquivo, QStringLiteral("RET.RET"), kAgora);
        EXPECT_EQ(r.conta.id, *caso.conta);
        QStringList resultados;
        for (const LinhaImportada &l : r.linhas)
            resultados << l.resultado.section(u' ', 0, 1);
        EXPECT_EQ(resultados, (QStringList{QStringLiteral("recebimento nº"), QStringLiteral("entrada confirmada"),
                                           QStringLiteral("entrada rejeitada,"), QStringLiteral("baixado pelo"),
                                           QStringLiteral("já recebida"), QStringLiteral("recebimento nº"),
                                           QStringLiteral("nosso número")}));

        // principal|juros|multa|desconto|data|meio
        EXPECT_EQ(recebimentos(parcelas[0]), QStringList{QStringLiteral("12345600|54400|0|0|2026-02-06|Boleto")});
        EXPECT_EQ(recebimentos(parcelas[1]), QStringList{QStringLiteral("50000000|10000|0|0|2026-02-10|Boleto")});
        EXPECT_EQ(recebimentos(parcelas[2]), QStringList());
        EXPECT_EQ(recebimentos(parcelas[3]), QStringList{QStringLiteral("999000|0|0|0|2026-01-20|Dinheiro")});
        EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT Observacao FROM Recebimentos WHERE Meio = 'Boleto' "
                                               "AND Empresa_ID = :e LIMIT 1"),
                                {{QStringLiteral("e"), caso.empresa}})
                        .toString()
                        .endsWith(QStringLiteral("crédito em 09/02/2026")));
        confereRelatorio(r, pasta.path(), QString::fromLatin1(caso.golden));

        const QString antes = estado();
        try {
            importaRetorno(conn, arquivo, QStringLiteral("RET.RET"), kAgora.addDays(3));
            ADD_FAILURE() << "the same file was imported twice";
        } catch (const CobrancaRecusada &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Este arquivo de retorno já foi importado em 05/01/2026."));
        }
        EXPECT_EQ(estado(), antes);

        // The bank sends the same liquidation again in another file: listed, never paid twice.
        const QByteArray outro = caso.retorno(caso.cabecalho, 32, {2026, 2, 12}, {respostas(noBanco, caso.liquidacao)[0]});
        const RetornoImportado r2 = importaRetorno(conn, outro, QStringLiteral("RET2.RET"), kAgora);
        ASSERT_EQ(r2.linhas.size(), 1);
        EXPECT_EQ(r2.linhas[0].resultado, QStringLiteral("já aplicada por outro retorno"));
        EXPECT_EQ(recebimentos(parcelas[0]).size(), 1);
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos WHERE Meio = 'Boleto'")).toLongLong(), 4);
}

// A retorno is refused whole, and nothing of it stored, when its header names no account or when
// it does not hold together.
TEST_F(BaseCobranca, ARetornoOfNoAccountIsRefusedWhole)
{
    emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    const RemessaGerada remessa = geraRemessa(conn, {contaSete, pasta.path(), {}, false, kAgora});
    const auto noBanco = BancoFalso::leRemessa(le(remessa.arquivo));
    ASSERT_EQ(noBanco.size(), 1u);
    const std::vector<RespostaBanco> liquida = {
        {noBanco[0].nossoNumero, "06", "", noBanco[0].centavos, noBanco[0].centavos, 0, {2026, 2, 6}, {2026, 2, 9}}};
    QByteArray quebrado = BancoFalso::retorno240("001234567001417019", 3, {2026, 2, 6}, liquida);
    quebrado.replace("00100015", "00100013");
    const std::pair<QByteArray, const char *> casos[] = {
        {BancoFalso::retorno240("009999999001417019", 3, {2026, 2, 6}, liquida),
         "O cabeçalho do retorno (banco 001, convênio ou código da empresa 009999999001417019) não corresponde a "
         "nenhuma conta de cobrança cadastrada. Confira o arquivo e o cadastro das contas."},
        {BancoFalso::retorno400("99", 3, {2026, 2, 6}, liquida),
         "O cabeçalho do retorno (banco 237, convênio ou código da empresa 00000000000000000099) não corresponde a "
         "nenhuma conta de cobrança cadastrada. Confira o arquivo e o cadastro das contas."},
        {quebrado, "Linha 6 do retorno: esperava o trailer do lote."},
        {"qualquer coisa", "O arquivo não é um retorno de cobrança em CNAB 240 ou 400."},
    };
    const QString antes = estado();
    for (const auto &[arquivo, mensagem] : casos) {
        try {
            importaRetorno(conn, arquivo, QStringLiteral("X.RET"), kAgora);
            ADD_FAILURE() << mensagem;
        } catch (const CobrancaRecusada &e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(mensagem));
        }
        EXPECT_EQ(estado(), antes);
    }
}

// A title deleted after its boleto went to the bank: its liquidation is listed, not posted, and
// the rest of the file is applied.
TEST_F(BaseCobranca, TheLiquidationOfADeletedTitleIsListedNotPosted)
{
    emiteBoleto(conn, contaSete, {7, 1, 1}, kAgora);
    emiteBoleto(conn, contaSete, {7, 2, 1}, kAgora);
    const auto noBanco = BancoFalso::leRemessa(le(geraRemessa(conn, {contaSete, pasta.path(), {}, false, kAgora}).arquivo));
    ASSERT_EQ(noBanco.size(), 2u);
    conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Empresa_ID = 7 AND Duplicata_ID = 2"));
    std::vector<RespostaBanco> liquidacoes;
    for (const auto &t : noBanco)
        liquidacoes.push_back({t.nossoNumero, "06", "", t.centavos, t.centavos, 0, {2026, 2, 6}, {2026, 2, 9}});
    const RetornoImportado r =
        importaRetorno(conn, BancoFalso::retorno240("001234567001417019", 4, {2026, 2, 9}, liquidacoes), QStringLiteral("R.RET"), kAgora);
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_TRUE(r.linhas[0].resultado.startsWith(QStringLiteral("recebimento nº")));
    EXPECT_EQ(r.linhas[1].resultado, QStringLiteral("não lançado: A parcela 2 - 1 não existe mais."));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM Recebimentos")).toLongLong(), 1);
}
