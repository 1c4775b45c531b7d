/*
 * Tests of sending e-mail. EnviaEmail turns "name=value" fields into one mailto URI and passes it
 * to an external mail tool, replaced here by XdgEmailFalso, which records each call's arguments.
 * Without the tool, a message with no attachments opens through the desktop address opener.
 * Failures show an error message, which ScriptedMessages captures. The last tests check that
 * windows are disabled while the tool runs, and the button in the client register.
 */
#include "Programa.h"
#include "XdgEmailFalso.h"

#include "Clientes.h"
#include "Email.h"
#include "mail/MailHandOff.h"
#include "ui/Navegador.h"
#include "ui_Clientes.h"
#include "ui_Principal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using namespace zeltra;
using namespace std::chrono_literals;

namespace {

const QString kErro = QStringLiteral("Erro enquanto tentava enviar o e-mail");

// What a mail client reads from the URI handed to it.
struct Lido {
    QString para, assunto, texto;
    QStringList campos;   // the names of the URI's fields
};

// The recipient is the decoded URI path, and subject and body are decoded query values. campos
// lists every query name in order, so a field the URI should not carry shows up there.
Lido le(const QString &uri)
{
    const QUrl url(uri);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto")) << qPrintable(uri);
    const QUrlQuery query(url);
    Lido lido{url.path(QUrl::FullyDecoded), query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), {}};
    for (const auto &[nome, valor] : query.queryItems())
        lido.campos << nome;
    return lido;
}

class EmailTest : public ::testing::Test {
protected:
    // Writes a small file in the test's temporary folder and returns its path, to be used as an
    // attachment.
    QString anexo(const QString &nome)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
        return caminho;
    }

    QTemporaryDir pasta;
    ScriptedMessages messages;
};

} // namespace

// The arguments are "--utf8", then one "--attach" per file, then the URI last. Attachments are
// read from index 0 and stop at the first gap, so attachment2 is lost without attachment1. Field
// names ignore case, and the body's "\n" becomes "\r\n". Recipients holding '?', '&', ',' or an
// option-like text stay whole inside the URI path, adding no fields or arguments.
TEST_F(EmailTest, TheMessageGoesAsOneUriWithOneAttachOptionPerFile)
{
    const QString a0 = anexo(QStringLiteral("a.bkp"));
    const QString a1 = anexo(QStringLiteral("b.002"));
    const QString a3 = anexo(QStringLiteral("d.004"));
    struct Caso {
        const char *oque;
        QStringList campos;
        QStringList argumentos;   // before the URI
        Lido lido;
    };
    const Caso casos[] = {
        {"only the recipient", {"to=ana@loja.com.br"}, {"--utf8"}, {"ana@loja.com.br", "", "", {}}},
        {"everything", {"to=ana@loja.com.br", "subject=Backup", "body=Linha 1\nLinha 2", "attachment0=" + a0, "attachment1=" + a1},
         {"--utf8", "--attach", a0, "--attach", a1}, {"ana@loja.com.br", "Backup", "Linha 1\r\nLinha 2", {"subject", "body"}}},
        {"attachments up to the first gap", {"to=a@b.br", "attachment0=" + a0, "attachment2=" + a3},
         {"--utf8", "--attach", a0}, {"a@b.br", "", "", {}}},
        {"no recipient", {"subject=Sem destinatário"}, {"--utf8"}, {"", "Sem destinatário", "", {"subject"}}},
        {"an empty recipient and names in capitals", {"TO=", "Subject=Olá"}, {"--utf8"}, {"", "Olá", "", {"subject"}}},
        {"accents and an address outside ASCII", {"to=joão@açaí.com.br", "subject=Cobrança de títulos & juros: 5% ao mês?"},
         {"--utf8"}, {"joão@açaí.com.br", "Cobrança de títulos & juros: 5% ao mês?", "", {"subject"}}},
        {"an address that carries another header", {"to=a@b.br?cc=espiao@x.br&bcc=outro@x.br"}, {"--utf8"},
         {"a@b.br?cc=espiao@x.br&bcc=outro@x.br", "", "", {}}},
        {"two addresses in one", {"to=a@b.br,c@d.br"}, {"--utf8"}, {"a@b.br,c@d.br", "", "", {}}},
        {"an address that looks like an option", {"to=--attach=/etc/shadow"}, {"--utf8"}, {"--attach=/etc/shadow", "", "", {}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        XdgEmailFalso ferramenta;
        EXPECT_EQ(EnviaEmail(nullptr, c.campos), 0);
        ASSERT_EQ(ferramenta.chamadas().size(), 1);
        QStringList argumentos = ferramenta.chamadas().first();
        const QString uri = argumentos.takeLast();
        EXPECT_EQ(argumentos, c.argumentos);
        EXPECT_TRUE(uri.startsWith(QLatin1String("mailto:")));
        const Lido lido = le(uri);
        EXPECT_EQ(lido.para, c.lido.para);
        EXPECT_EQ(lido.assunto, c.lido.assunto);
        EXPECT_EQ(lido.texto, c.lido.texto);
        EXPECT_EQ(lido.campos, c.lido.campos);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(EmailTest, WithoutTheToolAMessageWithoutFilesOpensThroughTheDesktop)
{
    XdgEmailFalso ferramenta;
    // With the tool removed, the URI goes to the opener set just below. A message with an
    // attachment cannot go that way, so it fails, nothing is opened, and an "Erro" message with
    // the error icon is shown.
    ferramenta.retira();
    QList<QUrl> abertos;
    ui::setAbridorDeEnderecos([&](const QUrl &url) { abertos << url; });
    EXPECT_EQ(EnviaEmail(nullptr, {"to=ana@loja.com.br", "subject=Olá"}), 0);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(le(abertos.first().toString(QUrl::FullyEncoded)).assunto, QStringLiteral("Olá"));
    EXPECT_TRUE(messages.shown.isEmpty());

    EXPECT_NE(EnviaEmail(nullptr, {"to=ana@loja.com.br", "attachment0=" + anexo(QStringLiteral("a.bkp"))}), 0);
    EXPECT_EQ(abertos.size(), 1);
    ASSERT_EQ(messages.texts(), QStringList{kErro});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.last().icon, ui::Icon::Error);
    ui::setAbridorDeEnderecos({});
}

TEST_F(EmailTest, AFailingToolIsReportedAndReturned)
{
    // The tool's exit code is what EnviaEmail returns, and the failure is also shown as a message.
    XdgEmailFalso ferramenta(3);   // xdg-email's "no method available": no mail client
    EXPECT_EQ(EnviaEmail(nullptr, {"to=ana@loja.com.br"}), 3);
    EXPECT_EQ(ferramenta.chamadas().size(), 1);
    ASSERT_EQ(messages.texts(), QStringList{kErro});
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
}

// The windows are disabled while the tool runs, and for a few seconds at most: a tool still
// running then is the mail client's window, left to the user.
TEST_F(EmailTest, TheWindowsAreDisabledWhileTheToolRunsAndNoLonger)
{
    QWidget janela;
    testing_support::showActive(janela);
    QList<bool> ativaDurante;
    QTimer espia;
    // The window's enabled state is sampled every 50 ms while EnviaEmail blocks.
    QObject::connect(&espia, &QTimer::timeout, [&] { ativaDurante << janela.isEnabled(); });
    espia.start(50);

    {
        XdgEmailFalso ferramenta(0, 0.4);
        EXPECT_EQ(EnviaEmail(&janela, {"to=a@b.br"}), 0);
        ASSERT_FALSE(ativaDurante.isEmpty());
        EXPECT_FALSE(ativaDurante.contains(true));
        EXPECT_TRUE(janela.isEnabled());
    }
    {
        // With the wait cut to 300 ms, EnviaEmail must return in under 3 s with the window enabled
        // again, even though this tool is still running.
        setEsperaEmail(300ms);
        XdgEmailFalso ferramenta(0, 5);
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(EnviaEmail(&janela, {"to=a@b.br"}), 0);
        EXPECT_LT(relogio.elapsed(), 3000);
        EXPECT_TRUE(janela.isEnabled());
        EXPECT_EQ(ferramenta.chamadas().size(), 1);
        // The wait goes back to 5000 ms for the tests that follow.
        setEsperaEmail(5000ms);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The client register's e-mail button writes to the client.
class EmailClienteTest : public Programa {};

// The client's stored address becomes the whole message. Only "--utf8" and the mailto URI are
// passed, with no query fields.
TEST_F(EmailClienteTest, TheClientRegistersButtonOpensAMessageToTheClient)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, email) VALUES (1, 'Ana', 'ana@loja.com.br')"));
    XdgEmailFalso ferramenta;
    principal->ui()->Clientes1->trigger();
    ASSERT_TRUE(frmClientes);
    ASSERT_TRUE(frmClientes->ui()->RzShapeButton1->isEnabled());
    QTest::mouseClick(frmClientes->ui()->RzShapeButton1, Qt::LeftButton);
    ASSERT_EQ(ferramenta.chamadas().size(), 1);
    EXPECT_EQ(ferramenta.chamadas().first(), (QStringList{"--utf8", "mailto:ana@loja.com.br"}));
    EXPECT_TRUE(messages.shown.isEmpty());
}
