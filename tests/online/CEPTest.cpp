/*
 * Tests the postal-code lookup at two levels. The first level covers LeRespostaCEP turning a raw
 * answer body into five items, EnderecoCEP::temEndereco, and EnderecoConsultaCEP building the
 * query address. The second level runs BuscaCEP end to end against a ServidorFalso that answers on
 * the service path. The BuscaCEPTest fixture points a ServicoCEP at that server and records every
 * message box through ScriptedMessages. After each of its tests it clears the connection-check
 * hook set with TThreadInternet::setTentativa, checks that the pointer override is gone and checks
 * that no message shows the password.
 */
#include "BuscaCEP.h"
#include "CEP.h"
#include "ScriptedMessages.h"
#include "ServidorFalso.h"
#include "TextosHostis.h"
#include "VerificaInternet.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace zeltra;
using zeltra::online::LeRespostaCEP;

namespace {

// The address the Paulista answers below must produce, in the answer's own order: street,
// district, municipality, state, code.
const EnderecoCEP kPaulista{QStringLiteral("Avenida Paulista"), QStringLiteral("Bela Vista"), QStringLiteral("São Paulo"),
                            QStringLiteral("SP"), QStringLiteral("01310-100")};

// Decodes each literal as UTF-8, so accented expectations such as "São" compare equal to what
// LeRespostaCEP decodes.
QStringList itens(std::initializer_list<const char *> textos)
{
    QStringList r;
    for (const char *t : textos)
        r << QString::fromUtf8(t);
    return r;
}

} // namespace

// These cases show the rules of a valid answer. Anything before the first "|" is a status and is
// dropped, whatever it says. Items are split on "," and trimmed, and one final "," is ignored.
// Exactly five items must remain. Five empty items count as no answer.
TEST(RespostaCEP, FiveItemsMakeTheAddress)
{
    const QStringList paulista = itens({"Avenida Paulista", "Bela Vista", "São Paulo", "SP", "01310-100"});
    // The Windows code page case is there because the bytes \xE3 are not valid UTF-8, so the text
    // is read in that code page, and its status "S\xE3o" is still dropped. The last case shows
    // control bytes such as \x01 and \x7F removed inside items, not just at their ends.
    const std::pair<QByteArray, QStringList> casos[] = {
        {"1|Avenida Paulista,Bela Vista,São Paulo,SP,01310-100", paulista},
        {"OK|Avenida Paulista, Bela Vista , São Paulo,SP,01310-100\r\n", paulista},
        {"  1 | Avenida Paulista ,\tBela Vista,São Paulo,SP,01310-100,\n", paulista},   // a final "," adds nothing
        {"Avenida Paulista,Bela Vista,São Paulo,SP,01310-100", paulista},                // no status: the whole item
        {"1|Rua A|B,Centro,Cidade,UF,", {}},                                            // four items and a final ","
        {"1|Rua A|B,Centro,Cidade,UF,,", itens({"Rua A|B", "Centro", "Cidade", "UF", ""})},   // only the first "|"
        {"1|,,,,", {}},
        {"S\xE3o|Rua S\xE3o Jo\xE3o,Centro,S\xE3o Paulo,SP,x",                           // Windows code page
         itens({"Rua São João", "Centro", "São Paulo", "SP", "x"})},
        {"1|Rua \x01X\x7F,\x02" "Centro\x03,C,U,E", itens({"Rua X", "Centro", "C", "U", "E"})},
    };
    for (const auto &[corpo, esperado] : casos)
        EXPECT_EQ(LeRespostaCEP(corpo), esperado) << corpo.constData();
}

// Each hostile text comes with h.linha, the single-line form it must reduce to, and it is used in
// both the street and district items.
TEST(RespostaCEP, NoControlCharacterOfTheAnswerIsKept)
{
    for (const testing_support::TextoHostil &h : testing_support::textosHostis()) {
        const QByteArray corpo = ("1|" + h.texto + "," + h.texto + ",SAO PAULO,SP,01310-100\r\n").toUtf8();
        EXPECT_EQ(LeRespostaCEP(corpo), (QStringList{h.linha, h.linha, "SAO PAULO", "SP", "01310-100"})) << h.caso;
    }
    // A NUL does not hide the rest of the item from the cut.
    const QStringList r = LeRespostaCEP("1|" + QByteArray(10, 'a') + QByteArray(1, '\0') + QByteArray(300, 'b') + ",B,C,U,E");
    // The NUL must not split or end the item, or the count would change.
    ASSERT_EQ(r.size(), 5);
    // The NUL is removed before the cut. That leaves 10 + 300 = 310 characters, and the cut at 255
    // keeps 10 'a' and 245 'b'.
    EXPECT_EQ(r[0], QString(10, QLatin1Char('a')) + QString(245, QLatin1Char('b')));
}

// "a,b,c,d" has four items, and the "Rua X, 10" body has six because the house number brings its
// own comma. "a,b,c,d,e,," ends in two commas, so only one is ignored and six items remain. The
// HTML page splits into two items.
TEST(RespostaCEP, AnyOtherShapeIsEmpty)
{
    for (const QByteArray &corpo : {QByteArray(), QByteArray("\r\n"), QByteArray("CEP inválido"), QByteArray("a,b,c,d"),
                                    QByteArray("1|Rua X, 10,Centro,Cidade,UF,E"), QByteArray("a,b,c,d,e,,"),
                                    QByteArray("<html><body>Erro 404, página não encontrada</body></html>")})
        EXPECT_TRUE(LeRespostaCEP(corpo).isEmpty()) << corpo.constData();
}

TEST(RespostaCEP, ItemsAreCutAt255Characters)
{
    const QByteArray longo(300, 'a');
    // Each 300-character item keeps only its first 255.
    const QStringList r = LeRespostaCEP("1|" + longo + "," + longo + ",C,U,E");
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].size(), 255);
    EXPECT_EQ(r[1].size(), 255);
    // A cut among blanks leaves none at the end.
    const QStringList cortado = LeRespostaCEP("1|R,B,C,U," + QByteArray(250, 'x') + QByteArray(20, ' ') + "y");
    // The last item is 250 'x', 20 blanks and 'y', 271 characters in all. The cut at 255 leaves
    // 250 'x' and 5 blanks. Trimming comes after the cut, so the 5 blanks go as well.
    ASSERT_EQ(cortado.size(), 5);
    EXPECT_EQ(cortado[4], QString(250, QLatin1Char('x')));
}

TEST(RespostaCEP, AnAddressNamesItsMunicipalityAndState)
{
    // All five fields are filled.
    EXPECT_TRUE(kPaulista.temEndereco());
    // A municipality and a state are enough, even with no street, district or code.
    EXPECT_TRUE((EnderecoCEP{QString(), QString(), QStringLiteral("Cidade"), QStringLiteral("UF"), QString()}.temEndereco()));
    // Without the municipality, a street and district do not make an address.
    EXPECT_FALSE((EnderecoCEP{QStringLiteral("Rua"), QStringLiteral("Bairro"), QString(), QStringLiteral("UF"), QString()}.temEndereco()));
    EXPECT_FALSE(EnderecoCEP().temEndereco());
}

TEST(RespostaCEP, TheAddressKeepsItsKeyOrderAndEncodesEveryValue)
{
    // The password holds every character a query value must escape: &, =, +, space, %, # and a
    // non-ASCII letter.
    const QUrl url = online::EnderecoConsultaCEP(QStringLiteral("http://cep.exemplo.com.br/"), QStringLiteral("01310-100"),
                                                 QStringLiteral("quillo"), QStringLiteral("a&b=c+d %#é"));
    // The keys keep the order httpmethod, cep, usuario, senha, and "é" is sent as its UTF-8 bytes
    // %C3%A9.
    EXPECT_EQ(url.toEncoded(), QByteArray("http://cep.exemplo.com.br/site/webservice.php/ws/cep?httpmethod=obterlogradouroauth"
                                          "&cep=01310-100&usuario=quillo&senha=a%26b%3Dc%2Bd%20%25%23%C3%A9"));
    // The base address may come without its closing "/", or with a folder.
    EXPECT_EQ(online::EnderecoConsultaCEP(QStringLiteral("http://h"), QString(), QString(), QString()).toEncoded(),
              QByteArray("http://h/site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=&usuario=&senha="));
    // A folder in the base address stays in front of the service path.
    EXPECT_EQ(online::EnderecoConsultaCEP(QStringLiteral("https://h/servicos/"), QStringLiteral("1"), QString(), QString()).path(),
              QStringLiteral("/servicos/site/webservice.php/ws/cep"));
}

namespace {

// Every test here talks to a local fake server, so no real service is ever reached.
class BuscaCEPTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Clears the connection-check hook so the next test starts with the default check.
        TThreadInternet::setTentativa({});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);   // the pointer is always restored
        // The password must never reach a message, whichever way the lookup ends.
        for (const QString &texto : messages.texts())
            EXPECT_FALSE(texto.contains(senha)) << qPrintable(texto);
    }

    // The fake server's address with a closing "/", the user and the password. The remaining
    // member keeps its default, so no proxy is used.
    ServicoCEP servico() const { return {servidor.endereco() + QLatin1Char('/'), QStringLiteral("quillo"), senha, {}}; }
    // The path EnderecoConsultaCEP appends to the base address. The fake server answers only
    // there.
    static QByteArray caminho() { return "/site/webservice.php/ws/cep"; }
    void responde(const QByteArray &corpo) { servidor.responde(caminho(), corpo); }
    void responde(const ServidorFalso::Resposta &r) { servidor.responde(caminho(), r); }

    // The &, @ and space make the encoded form differ from the raw one (s%26nh%40%201), so the
    // checks on the request and on TearDown see different strings.
    const QString senha = QStringLiteral("s&nh@ 1");
    ServidorFalso servidor;
    ScriptedMessages messages;
    // The one text shown for every failed request.
    const QString kErro = QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde.");
};

} // namespace

TEST_F(BuscaCEPTest, AsksTheServiceWithItsKeysInOrder)
{
    // The blanks after each comma are trimmed, so this still yields kPaulista.
    responde("1|Avenida Paulista, Bela Vista, São Paulo, SP, 01310-100\r\n");
    std::optional<Qt::CursorShape> ponteiro;
    // The fake server calls this while BuscaCEP waits for the answer, so it sees the pointer shape
    // during the request.
    servidor.aoReceber = [&](const ServidorFalso::Pedido &) {
        if (QApplication::overrideCursor())
            ponteiro = QApplication::overrideCursor()->shape();
    };
    EXPECT_EQ(BuscaCEP(QStringLiteral("01310-100"), servico()), kPaulista);
    ASSERT_EQ(servidor.pedidos.size(), 1);
    const ServidorFalso::Pedido &p = servidor.pedidos.first();
    EXPECT_EQ(p.caminho, caminho() + "?httpmethod=obterlogradouroauth&cep=01310-100&usuario=quillo&senha=s%26nh%40%201");
    EXPECT_EQ(p.cabecalho("user-agent"), QByteArray("Quillborne Sistemas"));
    EXPECT_FALSE(p.viaProxy);
    // The busy pointer was set during the request, and TearDown checks that it was removed.
    EXPECT_EQ(ponteiro, Qt::BusyCursor);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BuscaCEPTest, AnEmptyCodeIsStillAsked)
{
    // The status "0" is not treated as an error. Five empty items simply give an empty address.
    responde("0|,,,,");
    EXPECT_EQ(BuscaCEP(QString(), servico()), EnderecoCEP());
    ASSERT_EQ(servidor.pedidos.size(), 1);
    // The empty code is still sent as an empty value.
    EXPECT_TRUE(servidor.pedidos.first().caminho.contains("&cep=&usuario="));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BuscaCEPTest, AnswersOfAnotherShapeGiveNothingAndNoMessage)
{
    // Four items, six items and an empty body are all answers of the wrong shape.
    for (const QByteArray &corpo : {QByteArray("1|Rua,Bairro,Cidade,UF"), QByteArray("1|Rua, 10,Bairro,Cidade,UF,E"), QByteArray()}) {
        responde(corpo);
        EXPECT_EQ(BuscaCEP(QStringLiteral("01310-100"), servico()), EnderecoCEP()) << corpo.constData();
    }
    // A wrong shape is silent, unlike the failed requests below.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BuscaCEPTest, AccentsInEitherEncoding)
{
    // UTF-8 bytes for "Praça da Sé".
    responde("1|Pra\xC3\xA7" "a da S\xC3\xA9,S\xC3\xA9,S\xC3\xA3o Paulo,SP,01001-000");
    EXPECT_EQ(BuscaCEP(QStringLiteral("01001-000"), servico()).endereco, QStringLiteral("Praça da Sé"));
    // The same text in the single-byte Windows code page must decode to the same result.
    responde("1|Pra\xE7" "a da S\xE9,S\xE9,S\xE3o Paulo,SP,01001-000");
    const EnderecoCEP r = BuscaCEP(QStringLiteral("01001-000"), servico());
    EXPECT_EQ(r.endereco, QStringLiteral("Praça da Sé"));
    EXPECT_EQ(r.cidade, QStringLiteral("São Paulo"));
}

TEST_F(BuscaCEPTest, AFailedRequestIsTold)
{
    ServidorFalso::Resposta derrubada(200, "1|Avenida Paulista, Bela Vista, São Paulo, SP, 01310-100");
    derrubada.pedaco = 5;
    derrubada.derrubaApos = 10;   // the connection drops midway
    // An HTTP 500 and a connection cut mid-body must both count as failed requests.
    const ServidorFalso::Resposta falhas[] = {ServidorFalso::Resposta(500, "erro interno"), derrubada};
    for (const ServidorFalso::Resposta &r : falhas) {
        responde(r);
        EXPECT_EQ(BuscaCEP(QStringLiteral("01310-100"), servico()), EnderecoCEP());
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.last().text, kErro);
        EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
        EXPECT_EQ(messages.last().icon, ui::Icon::Error);
    }
    // Each failure shows its own message, and a repeated one is not suppressed.
    EXPECT_EQ(messages.shown.size(), 2);
}

TEST_F(BuscaCEPTest, ServerDownAfterTheCheck)
{
    // The check is forced to report a connection. The request is then made and fails against the
    // stopped server, which is told as an error.
    TThreadInternet::setTentativa([](const DestinoConexao &, const std::atomic<bool> &) { return true; });
    servidor.desliga();
    EXPECT_EQ(BuscaCEP(QStringLiteral("01310-100"), servico()), EnderecoCEP());
    EXPECT_EQ(messages.texts(), QStringList{kErro});
}

TEST_F(BuscaCEPTest, NoConnectionGivesNothingAndNoMessage)
{
    // With the default check and a refused port, the lookup gives up before any request and shows
    // nothing, in contrast to ServerDownAfterTheCheck.
    const PortaRecusada fechada;
    ServicoCEP s = servico();
    s.endereco = fechada.endereco() + QLatin1Char('/');
    EXPECT_EQ(BuscaCEP(QStringLiteral("01310-100"), s), EnderecoCEP());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BuscaCEPTest, GoesThroughTheProxy)
{
    responde("1|Avenida Paulista, Bela Vista, São Paulo, SP, 01310-100");
    // The fake server also acts as a proxy that demands these credentials. The ':' in the password
    // checks that it is carried intact.
    servidor.exigeCredenciais(QStringLiteral("ana"), QStringLiteral("p:x"));
    std::optional<DestinoConexao> verificado;
    TThreadInternet::setTentativa([&verificado](const DestinoConexao &d, const std::atomic<bool> &) {
        verificado = d;   // read by the test after the window has closed
        return true;
    });
    ServicoCEP s = servico();
    // This host cannot be resolved, so the answer can only arrive through the proxy.
    s.endereco = QStringLiteral("http://cep.invalid/");
    s.proxy = {QStringLiteral("127.0.0.1"), servidor.porta(), QStringLiteral("ana"), QStringLiteral("p:x"), true};
    EXPECT_EQ(BuscaCEP(QStringLiteral("01310-100"), s), kPaulista);
    ASSERT_EQ(servidor.pedidos.size(), 1);
    EXPECT_TRUE(servidor.pedidos.first().viaProxy);
    // A proxied request carries the full address of the service.
    EXPECT_TRUE(servidor.pedidos.first().alvo.startsWith("http://cep.invalid/site/webservice.php/ws/cep?"));
    // The connection check is aimed at the proxy's host and port, not at the service's.
    EXPECT_EQ(verificado, (DestinoConexao{QStringLiteral("127.0.0.1"), servidor.porta()}));
}
