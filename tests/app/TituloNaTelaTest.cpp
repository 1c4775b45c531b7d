// Run on an X display (the test MainWindowCaptionOnAnXDisplay starts it under Xvfb): the
// caption as the window manager reads it from the window, with the program prepared as its
// main prepares it.
#include "QtPrinters.h"

#include "Aplicacao.h"
#include "Principal.h"
#include "Servicos.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// The window's name in the property the window managers show (_NET_WM_NAME), read by another
// X client.
QString nomeNoServidorX(const QWidget &janela)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-notype"), QStringLiteral("-id"),
                                          QString::number(janela.winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return QStringLiteral("(xprop: %1)").arg(QString::fromUtf8(xprop.readAllStandardError()));
    // _NET_WM_NAME = "Zeltra - Versão 4.4.3"
    const QString linha = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype aspas = linha.indexOf(QLatin1Char('"'));
    return aspas < 0 ? linha : linha.mid(aspas + 1).chopped(1);
}

} // namespace

TEST(TituloNaTela, TheMainWindowsCaptionReachesTheWindowManagerAsItIs)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under an X display";
    preparaAplicacao(*qApp);
    QTemporaryDir programa;
    TfrmPrincipal principal(QStringLiteral("4.4.3.0"), programa.path(), programa.filePath(QStringLiteral("zeltra.conf")));
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    EXPECT_EQ(nomeNoServidorX(principal), QStringLiteral("Zeltra - Versão 4.4.3"));
    servicos() = Servicos();
}
