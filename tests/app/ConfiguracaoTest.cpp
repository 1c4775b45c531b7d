#include "Fixtures.h"

#include "Configuracao.h"
#include "IniFile.h"
#include "SecretProtection.h"
#include "text/Windows1252.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

TEST(Embaralha, IsItsOwnInverseAndHidesTheText)
{
    for (const QString &text : {QStringLiteral("ana"), QStringLiteral("José da Conceição"), QStringLiteral("p@ss w0rd!"),
                                QStringLiteral("€uro"), QString()}) {
        const QString scrambled = Embaralha(text);
        EXPECT_EQ(Embaralha(scrambled), text);
        if (!text.isEmpty()) {
            EXPECT_NE(scrambled, text);
        }
    }
    // The first, third, ... characters take one key byte, the others another.
    EXPECT_NE(Embaralha(QStringLiteral("aa")).at(0), Embaralha(QStringLiteral("aa")).at(1));
}

TEST(Embaralha, CutsTo255CharactersInTheWindowsCodePage)
{
    const QString longName(300, QLatin1Char('x'));
    EXPECT_EQ(Embaralha(Embaralha(longName)), QString(255, QLatin1Char('x')));
    EXPECT_EQ(Embaralha(Embaralha(QStringLiteral("a\u0411b"))), QStringLiteral("a?b"));
}

TEST(Embaralha, EveryTypeableNameSurvivesTheConfigurationFile)
{
    QTemporaryDir dir;
    IniFile conf(dir.filePath(QStringLiteral("zeltra.conf")));
    // Every printable character of the code page, at odd and at even positions, first and last.
    QString todos;
    for (int c = 0x20; c < 0x100; ++c) {
        const QString ch = text::fromWindows1252(QByteArray(1, static_cast<char>(c)));
        if (ch.at(0).isPrint() || ch.at(0) == QChar(0xA0))
            todos += ch;
    }
    for (const QString &nome : {todos, QStringLiteral("x") + todos, QStringLiteral("ana!"), QStringLiteral("=abc"),
                                QStringLiteral("João — o primeiro"), QStringLiteral("‹Œ›")}) {
        for (qsizetype inicio = 0; inicio < nome.size(); inicio += 200) {
            const QString pedaco = nome.mid(inicio, 200);
            ASSERT_NO_THROW(conf.writeString(QStringLiteral("Proxy"), QStringLiteral("Usuario"), Embaralha(pedaco)))
                << pedaco.toStdString();
            EXPECT_EQ(Embaralha(conf.readString(QStringLiteral("Proxy"), QStringLiteral("Usuario"))), pedaco)
                << pedaco.toStdString();
        }
    }
}

TEST(ArquivoConf, IsTheExecutablesPathWithConf)
{
    EXPECT_EQ(ArquivoConf(QStringLiteral("/opt/zeltra/zeltra")), QStringLiteral("/opt/zeltra/zeltra.conf"));
    EXPECT_EQ(ArquivoConf(QStringLiteral("/opt/zeltra/zeltra.exe")), QStringLiteral("/opt/zeltra/zeltra.conf"));
}

namespace {

class ProxyTest : public ::testing::Test {
protected:
    void write(const char *key, const QString &value) { conf.writeString(QStringLiteral("Proxy"), QLatin1String(key), value); }
    http::ProxySettings load()
    {
        http::HttpClient client;
        client.proxy.server = QStringLiteral("antigo");
        CarregaProxy(conf, client);
        return client.proxy;
    }
    QTemporaryDir dir;
    IniFile conf{dir.filePath(QStringLiteral("zeltra.conf"))};
};

} // namespace

TEST_F(ProxyTest, NoProxySectionMeansNoProxy)
{
    conf.writeString(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("/x"));
    EXPECT_EQ(load(), http::ProxySettings{});
    EXPECT_EQ(load().toNetworkProxy().type(), QNetworkProxy::NoProxy);
}

TEST_F(ProxyTest, AServerWithoutPortUsesPortZeroWithAuthentication)
{
    write("Servidor", QStringLiteral("proxy.local"));
    const auto p = load();
    EXPECT_EQ(p.server, QStringLiteral("proxy.local"));
    EXPECT_EQ(p.port, 0);
    EXPECT_TRUE(p.basicAuthentication);
    EXPECT_EQ(p.user, QString());
}

TEST_F(ProxyTest, ReadsThePortTheUserAndBothFormsOfThePassword)
{
    write("Servidor", QStringLiteral("proxy.local"));
    write("Porta", QStringLiteral("3128"));
    write("Usuario", Embaralha(QStringLiteral("maria")));
    write("Senha", Embaralha(QStringLiteral("antiga")));
    auto p = load();
    EXPECT_EQ(p.port, 3128);
    EXPECT_EQ(p.user, QStringLiteral("maria"));
    EXPECT_EQ(p.password, QStringLiteral("antiga"));
    write("Senha", senhaGravada(QStringLiteral("nova")));
    EXPECT_TRUE(secrets::isProtected(conf.readString(QStringLiteral("Proxy"), QStringLiteral("Senha"))));
    p = load();
    EXPECT_EQ(p.password, QStringLiteral("nova"));
    const QNetworkProxy net = p.toNetworkProxy();
    EXPECT_EQ(net.hostName(), QStringLiteral("proxy.local"));
    EXPECT_EQ(net.user(), QStringLiteral("maria"));
}

TEST_F(ProxyTest, APortThatIsNotAPortReadsAsZero)
{
    write("Servidor", QStringLiteral("proxy.local"));
    for (const char *bad : {"abc", "-1", "65536", "80 80"}) {
        write("Porta", QString::fromLatin1(bad));
        EXPECT_EQ(load().port, 0) << bad;
    }
}

TEST_F(ProxyTest, WhatIsWrittenIsReadBackAsTyped)
{
    const ConfProxy casos[] = {
        {QStringLiteral("proxy.local"), QStringLiteral("3128"), QStringLiteral("joão"), QStringLiteral("s3nh@ 'x'")},
        {QStringLiteral("10.0.0.1"), QString(), QString(), QString()},
        {QString(), QStringLiteral("80"), QStringLiteral("maria"), QStringLiteral("segredo")},
    };
    for (const ConfProxy &c : casos) {
        gravarProxy(conf, c);
        const ConfProxy lido = lerProxy(conf);
        EXPECT_EQ(lido.servidor, c.servidor);
        EXPECT_EQ(lido.porta, c.porta);
        EXPECT_EQ(lido.usuario, c.usuario);
        EXPECT_EQ(lido.senha, c.senha);
        EXPECT_EQ(load(), c.paraHttp()) << c.servidor.toStdString();
        if (!c.senha.isEmpty()) {
            EXPECT_FALSE(conf.readString(QStringLiteral("Proxy"), QStringLiteral("Senha")).contains(c.senha));
        }
    }
}
