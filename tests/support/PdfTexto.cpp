/*
 * Runs poppler's command-line tools (pdftotext, pdffonts, pdfinfo, pdftoppm) as child processes
 * and turns their output into word boxes in millimetres, font names, info values and page images.
 * palavras parses the bounding-box output once, and daPagina, procura, textoDaPagina, frase and
 * despejo then work only on that vector. A tool that fails or runs past two minutes adds a
 * non-fatal test failure and yields empty output, so callers see no words, fonts or info instead
 * of the test stopping.
 */
#include "PdfTexto.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pdf {
namespace {

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 72 pt becomes 25.4 mm and one point is about
// 0.353 mm.
constexpr double kMmPorPonto = 25.4 / 72.0;

QString executa(const QString &programa, const QStringList &argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    // The wait is 120000 ms; a timeout or a non-zero exit code records the tool's error output and
    // returns an empty string.
    if (!processo.waitForFinished(120000) || processo.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " falhou: " << processo.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(processo.readAllStandardOutput());
}

QString desfazEntidades(const QString &texto)
{
    // pdftotext writes word text as XML, so entities such as "&amp;" are turned back into "&"
    // through Qt's HTML parser.
    return QTextDocumentFragment::fromHtml(texto).toPlainText();
}

} // namespace

std::vector<Palavra> palavras(const QString &arquivo)
{
    const QString xhtml = executa(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    std::vector<Palavra> lidas;
    int pagina = 0;
    // One alternation matches page starts and words in document order, so the counter is bumped
    // before each page's words and pages count from 1.
    static const QRegularExpression linha(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">(.*)</word>"));
    for (auto it = linha.globalMatch(xhtml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            ++pagina;
            continue;
        }
        // Captures 1 to 4 are xMin, yMin, xMax and yMax in points, with y measured down from the
        // top of the page; an xMin of 72 becomes 25.4 mm.
        lidas.push_back({pagina, desfazEntidades(m.captured(5)), m.captured(1).toDouble() * kMmPorPonto,
                         m.captured(2).toDouble() * kMmPorPonto, m.captured(3).toDouble() * kMmPorPonto,
                         m.captured(4).toDouble() * kMmPorPonto});
    }
    return lidas;
}

std::vector<Palavra> daPagina(const std::vector<Palavra> &todas, int pagina)
{
    std::vector<Palavra> dela;
    for (const Palavra &p : todas)
        if (p.pagina == pagina)
            dela.push_back(p);
    return dela;
}

// The pointer points into todas and stays valid only while that vector is neither changed nor
// destroyed.
const Palavra *procura(const std::vector<Palavra> &todas, const QString &texto, int pagina)
{
    for (const Palavra &p : todas)
        if (p.texto == texto && (pagina == 0 || p.pagina == pagina))
            return &p;
    return nullptr;
}

QString textoDaPagina(const std::vector<Palavra> &todas, int pagina)
{
    QStringList textos;
    for (const Palavra &p : daPagina(todas, pagina))
        textos << p.texto;
    return textos.join(QLatin1Char(' '));
}

QStringList fontes(const QString &arquivo)
{
    // Empty lines are dropped, then mid(2) skips pdffonts' two header lines; each font name is the
    // first blank-separated field of its row.
    const QStringList linhas = executa(QStringLiteral("pdffonts"), {arquivo}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList nomes;
    for (const QString &l : linhas.mid(2))
        nomes << l.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return nomes;
}

QString info(const QString &arquivo, const QString &chave)
{
    // Appending the colon keeps "Page" from matching "Pages:"; "Pages:    3" gives "3", and a
    // missing key gives an empty string.
    for (const QString &l : executa(QStringLiteral("pdfinfo"), {arquivo}).split(QLatin1Char('\n')))
        if (l.startsWith(chave + QLatin1Char(':')))
            return l.mid(chave.size() + 1).trimmed();
    return {};
}

QString despejo(const std::vector<Palavra> &todas)
{
    QString texto;
    for (const Palavra &p : todas)
        texto += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                     .arg(p.pagina)
                     .arg(p.xMin, 0, 'f', 1)
                     .arg(p.yMin, 0, 'f', 1)
                     .arg(p.xMax, 0, 'f', 1)
                     .arg(p.yMax, 0, 'f', 1)
                     .arg(p.texto);
    return texto;
}

QString rasteriza(const QString &arquivo, int pagina, int dpi, const QString &pasta)
{
    const QString prefixo = QDir(pasta).filePath(QStringLiteral("pagina"));
    // With -singlefile, pdftoppm writes prefix.png with no page-number suffix, so the path can be
    // built in advance; it is returned even if pdftoppm failed.
    executa(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                         QString::number(pagina), QStringLiteral("-singlefile"), arquivo, prefixo});
    return prefixo + QStringLiteral(".png");
}

QByteArray figuraAzul(const char *formato, int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(QColor(0, 0, 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the byte array through the buffer; a format Qt cannot write leaves
    // the bytes empty.
    imagem.save(&buffer, formato);
    return bytes;
}

std::optional<Palavra> frase(const std::vector<Palavra> &palavras, const QString &texto, int pagina,
                             double y, double folga)
{
    // The page's words near the height, in reading order: lines from the top, words from the left.
    std::vector<Palavra> perto;
    // The window reaches further below than above: with y 100 and folga 2 it keeps tops from 97.5
    // to 106 mm, so the phrase's later words on a slightly lower line are still kept.
    for (const Palavra &p : daPagina(palavras, pagina))
        if (p.yMin >= y - folga - 0.5 && p.yMin <= y + folga + 4)
            perto.push_back(p);
    std::sort(perto.begin(), perto.end(), [](const auto &a, const auto &b) { return a.yMin < b.yMin; });
    for (size_t inicio = 0; inicio < perto.size();) {
        size_t fim = inicio + 1;
        // A word whose top lies within 1 mm of the line's first word joins that line; tops at
        // 100.0, 100.4 and 101.2 give two lines, the last word starting the second.
        while (fim < perto.size() && perto[fim].yMin - perto[inicio].yMin < 1.0)
            ++fim;
        std::sort(perto.begin() + long(inicio), perto.begin() + long(fim),
                  [](const auto &a, const auto &b) { return a.xMin < b.xMin; });
        inicio = fim;
    }
    const QStringList partes = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Each start position is tried against consecutive words, but only the run's first word must
    // have its top within folga of y.
    for (size_t i = 0; i + size_t(partes.size()) <= perto.size(); ++i) {
        if (std::abs(perto[i].yMin - y) > folga)
            continue;
        bool igual = true;
        // The union box grows with each word compared; on a mismatch it is dropped and the next
        // start is tried.
        Palavra uniao = perto[i];
        for (int k = 0; k < partes.size() && igual; ++k) {
            const Palavra &p = perto[i + size_t(k)];
            igual = p.texto == partes[k];
            uniao.xMin = std::min(uniao.xMin, p.xMin);
            uniao.yMin = std::min(uniao.yMin, p.yMin);
            uniao.xMax = std::max(uniao.xMax, p.xMax);
            uniao.yMax = std::max(uniao.yMax, p.yMax);
        }
        if (igual)
            return uniao;
    }
    return std::nullopt;
}

} // namespace pdf
