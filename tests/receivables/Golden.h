#pragma once

#include "PalavrasNoLugar.h"
#include "PdfTexto.h"
#include "report/Printout.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// A document written to PDF and read back word by word, and its comparison with the dump kept
// under golden/ (ZELTRA_GRAVA_GOLDEN=1 writes it anew; ZELTRA_PASTA_PDF keeps a copy of the PDF).
namespace receivables_test {

inline std::vector<pdf::Palavra> palavrasDoPdf(const std::shared_ptr<zeltra::report::Document> &doc, const QDir &pasta,
                                               const QString &nome)
{
    const QString arquivoPdf = pasta.filePath(nome);
    zeltra::report::Printout(doc).writePdf(arquivoPdf);
    if (const QString guarda = qEnvironmentVariable("ZELTRA_PASTA_PDF"); !guarda.isEmpty()) {
        QFile::remove(guarda + QLatin1Char('/') + nome);
        QFile::copy(arquivoPdf, guarda + QLatin1Char('/') + nome);
    }
    return pdf::palavras(arquivoPdf);
}

inline void confereGolden(const std::vector<pdf::Palavra> &lidas, const QString &nome)
{
    const QString golden = QStringLiteral(ZELTRA_TEST_GOLDEN "/") + nome;
    const QString atual = pdf::despejo(lidas);
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN")) {
        QFile arquivo(golden);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(atual.toUtf8());
        return;
    }
    QFile arquivo(golden);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << golden.toStdString();
    const QStringList esperadas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
    const QStringList obtidas = atual.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(esperadas.size(), obtidas.size()); ++i)
        ASSERT_EQ(esperadas.value(i), obtidas.value(i)) << nome.toStdString() << ", linha " << i + 1;
}

inline QString textoCorrido(const std::vector<pdf::Palavra> &lidas)
{
    QStringList t;
    for (const pdf::Palavra &p : lidas)
        t << p.texto;
    return t.join(QLatin1Char(' '));
}

// The fonts a PDF embeds: some, and only the program's own (the Liberation faces).
inline void soFontesDoPrograma(const QString &arquivoPdf)
{
    const QStringList fontes = pdf::fontes(arquivoPdf);
    EXPECT_FALSE(fontes.isEmpty()) << arquivoPdf.toStdString();
    for (const QString &fonte : fontes)
        EXPECT_TRUE(fonte.contains(QStringLiteral("Liberation"))) << fonte.toStdString();
}

} // namespace receivables_test
