// The client register with the postal-code service plugged in, as the program runs it: the
// service is a fake server on 127.0.0.1, named in the installation settings.
#include "../registers/Programa.h"
#include "Pacotes.h"
#include "ServidorFalso.h"
#include "TextosHostis.h"

#include "BarraCadastro.h"
#include "Clientes.h"
#include "ui_Clientes.h"
#include "ui_Principal.h"

#include "IniFile.h"

#include <QApplication>
#include <QSettings>
#include <QTest>

using namespace zeltra;

namespace {

// Keeps the service address in the installation settings for the whole test. SetUp writes it
// through instala() before the program starts, and TearDown puts the earlier value back.
class ClientesCEPTest : public Programa {
protected:
    void SetUp() override
    {
        // The installation settings outlive the test, so the earlier value is saved for TearDown
        // to restore.
        enderecoAnterior = configuracaoDaInstalacao()->value(QStringLiteral("ServicoCEP/Endereco"));
        // This must run before Programa::SetUp, because the address is written before the program
        // starts.
        instala();
        Programa::SetUp();
        // The municipality comes unaccented and in capitals, and the state comes in lower case.
        // The register still has to find "São Paulo - SP".
        servidor.responde("/site/webservice.php/ws/cep", "1|Avenida Paulista, Bela Vista, SAO PAULO, sp, 01310-100\r\n");
    }
    void TearDown() override
    {
        // The program is shut down first, and only then is the setting restored.
        Programa::TearDown();
        configuracaoDaInstalacao()->setValue(QStringLiteral("ServicoCEP/Endereco"), enderecoAnterior);
    }
    // Before the program starts: the service's address in the installation settings.
    virtual void instala() { configuracaoDaInstalacao()->setValue(QStringLiteral("ServicoCEP/Endereco"), servico); }

    TfrmClientes *abre()
    {
        // Opens the register through the main window's menu action, as a user would.
        principal->ui()->Clientes1->trigger();
        return frmClientes.data();
    }
    void clica(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Types the code and leaves it, as the user does.
    void passaPeloCEP(TfrmClientes *f, const QString &cep = QString())
    {
        auto *u = f->ui();
        u->RzDBEdit7->setFocus();
        if (!cep.isEmpty()) {
            // Selecting first makes the typed code replace the one already in the field.
            u->RzDBEdit7->selectAll();
            digita(u->RzDBEdit7, cep);
        }
        // Leaving the field with Tab is what starts the lookup.
        QTest::keyClick(u->RzDBEdit7, Qt::Key_Tab);
        // The wait window has come and gone: the register is active again.
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->isAncestorOf(QApplication::focusWidget()); }, 2000));
    }
    QString campo(TfrmClientes *f, const char *nome) { return f->qrClientes.field(QLatin1String(nome)).asString(); }
    // The municipality is looked up by its accented name, so it can be compared with the one the
    // register chose from the unaccented answer.
    int saoPaulo() { return count(QStringLiteral("SELECT Municipio_ID FROM Municipios M JOIN UFs U ON M.UF_ID = U.UF_ID "
                                                "WHERE M.Nome = 'São Paulo' AND U.Sigla = 'SP'")); }
    // Counts only requests to the lookup path. Other requests, such as the start-up update check,
    // are left out.
    int pedidos() const { return servidor.pedidosDe("/site/webservice.php/ws/cep").size(); }

    ServidorFalso servidor;
    // The value is built from servidor, so servidor must stay declared before this member.
    const QString servico = servidor.endereco() + QLatin1Char('/');
    QVariant enderecoAnterior;
};

} // namespace

TEST_F(ClientesCEPTest, TheServiceFillsTheAddressAndTheMunicipalityIsFoundWhateverItsAccents)
{
    TfrmClientes *f = abre();
    clica(f->ui()->ToolBar1->btNovo);
    // The code is typed without its hyphen, yet the request checked below carries 01310-100.
    passaPeloCEP(f, QStringLiteral("01310100"));
    EXPECT_EQ(campo(f, "Endereco"), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(campo(f, "Bairro"), QStringLiteral("Bela Vista"));
    EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), saoPaulo());
    EXPECT_EQ(f->ui()->RzDBLookupComboBox1->currentText(), QStringLiteral("São Paulo - SP"));
    ASSERT_EQ(pedidos(), 1);
    EXPECT_EQ(servidor.pedidos.first().caminho,
              QByteArray("/site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=01310-100&usuario=quillo"
                         "&senha=k7d3m9x2q8w4"));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The busy pointer set during the lookup has been removed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ClientesCEPTest, PassingThroughAnUnchangedCodeKeepsWhatWasTypedAfterIt)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    passaPeloCEP(f, QStringLiteral("01310100"));
    // After a successful lookup, the focus moves on to the street field.
    ASSERT_EQ(QApplication::focusWidget(), u->RzDBEdit5);
    // Moves the cursor to the end without selecting, so the text typed next is appended.
    u->RzDBEdit5->end(false);
    digita(u->RzDBEdit5, QStringLiteral(", 1000"));
    passaPeloCEP(f);
    EXPECT_EQ(u->RzDBEdit5->text(), QStringLiteral("Avenida Paulista, 1000"));
    // Leaving an unchanged code does not ask the service again, so the appended ", 1000" survives.
    EXPECT_EQ(pedidos(), 1);

    // An emptied street is looked up again.
    u->RzDBEdit5->clear();
    u->RzDBEdit5->setFocus();
    passaPeloCEP(f);
    EXPECT_EQ(u->RzDBEdit5->text(), QStringLiteral("Avenida Paulista"));
    // Once the street is empty, the same code is looked up again.
    EXPECT_EQ(pedidos(), 2);
}

TEST_F(ClientesCEPTest, AFailedOrUnknownLookupKeepsTheAddress)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, CEP, Endereco, Bairro, Municipio_ID) "
                        "VALUES (1, 'Loja', '70000-000', 'Eixo Monumental, 5', 'Zona Cívica', 5583)"));
    TfrmClientes *f = abre();
    // The existing record is put into editing, so a failed lookup has real data to keep.
    clica(f->ui()->ToolBar1->btAltera);
    // The answers are a failed request, an answer of the wrong shape, and five items with an empty
    // municipality. None of them may overwrite the address.
    const ServidorFalso::Resposta respostas[] = {ServidorFalso::Resposta(500, "erro"), ServidorFalso::Resposta(200, "0|CEP inexistente"),
                                                 ServidorFalso::Resposta(200, "1|Rua, Bairro, , DF, x")};
    const QStringList ceps = {QStringLiteral("70000001"), QStringLiteral("70000002"), QStringLiteral("70000003")};
    for (int i = 0; i < 3; ++i) {
        servidor.responde("/site/webservice.php/ws/cep", respostas[i]);
        passaPeloCEP(f, ceps[i]);
        EXPECT_EQ(campo(f, "Endereco"), QStringLiteral("Eixo Monumental, 5")) << i;
        EXPECT_EQ(campo(f, "Bairro"), QStringLiteral("Zona Cívica")) << i;
        EXPECT_EQ(f->qrClientes.field(QStringLiteral("Municipio_ID")).asInteger(), 5583) << i;
    }
    EXPECT_EQ(pedidos(), 3);
    // Only the HTTP 500 shows a message. The other two fail silently.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde.")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ClientesCEPTest, NoControlCharacterOfTheAnswerReachesTheRecord)
{
    TfrmClientes *f = abre();
    auto *u = f->ui();
    int cliente = 0;
    for (const testing_support::TextoHostil &h : testing_support::textosHostis()) {
        servidor.responde("/site/webservice.php/ws/cep",
                          ("1|" + h.texto + "," + h.texto + ", SAO PAULO, SP, 01310-100\r\n").toUtf8());
        clica(u->ToolBar1->btNovo);
        digita(u->RzDBEdit12, QStringLiteral("Cliente %1").arg(++cliente));
        // Each pass types a different code, because an unchanged code would not be looked up
        // again.
        passaPeloCEP(f, QStringLiteral("0131010%1").arg(cliente));
        EXPECT_EQ(u->RzDBEdit5->text(), h.linha) << h.caso;
        clica(u->ToolBar1->btGrava);
        // Reaching Browse shows that the record was saved.
        ASSERT_EQ(f->qrClientes.state(), db::Query::State::Browse) << h.caso << messages.texts().join(QLatin1Char('|')).toStdString();
        // What was stored must also be the single-line form, not only what the field showed.
        EXPECT_EQ(dados->Conexao.scalar(QStringLiteral("SELECT Endereco || '|' || Bairro FROM Clientes WHERE Cliente_ID = %1")
                                            .arg(cliente)).toString(),
                  h.linha + QLatin1Char('|') + h.linha) << h.caso;
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

namespace {

// The program's configuration names a proxy, and the service lies where only the proxy reaches.
class ClientesCEPPeloProxyTest : public ClientesCEPTest {
protected:
    // This override does not call the base version. The service gets an address that only the
    // proxy can reach, and the program's configuration file names the fake server as its proxy.
    void instala() override
    {
        configuracaoDaInstalacao()->setValue(QStringLiteral("ServicoCEP/Endereco"), QStringLiteral("http://cep.invalid/"));
        const IniFile conf(pasta.filePath(QStringLiteral("zeltra.conf")));
        conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Porta"), QString::number(servidor.porta()));
    }
};

} // namespace

TEST_F(ClientesCEPPeloProxyTest, TheLookupGoesThroughTheProxy)
{
    TfrmClientes *f = abre();
    clica(f->ui()->ToolBar1->btNovo);
    passaPeloCEP(f, QStringLiteral("01310100"));
    EXPECT_EQ(campo(f, "Endereco"), QStringLiteral("Avenida Paulista"));
    ASSERT_EQ(pedidos(), 1);
    // Start-up's update check went through the proxy too (the server has no version to give).
    for (const ServidorFalso::Pedido &p : servidor.pedidos)
        EXPECT_TRUE(p.viaProxy) << p.alvo.constData();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("O sistema não conseguiu checar novas versões! Tente novamente "
                                                           "mais tarde ou verifique as configurações do Proxy!")});
    // A proxied request carries the full service address, which proves the lookup used the
    // configured proxy.
    EXPECT_TRUE(servidor.pedidosDe("/site/webservice.php/ws/cep").first().alvo.startsWith(
        "http://cep.invalid/site/webservice.php/ws/cep?"));
}
