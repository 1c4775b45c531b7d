#include "QtPrinters.h"

#include "Ajuda.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace zeltra;

// The manual ships inside the program: every page it names exists, every page links only to
// pages that exist, and every window's topic has its page.
TEST(Manual, EveryPageAndLinkIsThere)
{
    const QStringList paginas = QDir(QStringLiteral(":/ajuda")).entryList({QStringLiteral("*.html")});
    ASSERT_FALSE(paginas.isEmpty());
    const QSet<QString> existentes(paginas.begin(), paginas.end());
    for (int topico : {0, 5, 10, 15, 30, 35, 50, 60, 62, 63})
        EXPECT_TRUE(existentes.contains(ajuda::paginaDoTopico(topico))) << topico;

    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (const QString &pagina : paginas) {
        QFile f(QStringLiteral(":/ajuda/") + pagina);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pagina.toStdString();
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<h1"))) << pagina.toStdString();
        QTextDocument doc;
        doc.setHtml(html);
        EXPECT_GT(doc.toPlainText().size(), 200) << pagina.toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString alvo = it.next().captured(1);
            if (alvo.endsWith(QLatin1String(".css")))
                continue;
            EXPECT_TRUE(existentes.contains(alvo)) << pagina.toStdString() << " links to " << alvo.toStdString();
        }
    }
}
