#include "PalavrasNoLugar.h"

#include "report/Printout.h"
#include "report/TextLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <variant>

namespace pdf {
namespace {

using namespace zeltra::report;

// A word's box as poppler gives it runs a little past its glyphs; the position tests of the
// documents allow 0.3 mm.
constexpr double kFolgaAoLado = 0.15;
constexpr double kFolgaAcima = 0.4;
// A rule that only grazes a word's box (its leading or its descent) does not cross the word.
constexpr double kMiolo = 0.35;

QString semBrancos(QString texto)
{
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    return texto;
}

QRectF caixa(double x, double y, const Box &b)
{
    return {x + b.left, y + b.top, b.width, b.height};
}

// A frame's fill hides what was drawn under it: the parts of the rules inside it go.
void cobre(Desenho &d, const QRectF &r)
{
    std::vector<QLineF> visiveis;
    for (const QLineF &l : d.regras) {
        const bool horizontal = l.y1() == l.y2();
        const double fixo = horizontal ? l.y1() : l.x1();
        const bool dentro = horizontal ? fixo > r.top() && fixo < r.bottom() : fixo > r.left() && fixo < r.right();
        const double de = std::min(horizontal ? l.x1() : l.y1(), horizontal ? l.x2() : l.y2());
        const double ate = std::max(horizontal ? l.x1() : l.y1(), horizontal ? l.x2() : l.y2());
        const double inicio = horizontal ? r.left() : r.top(), fim = horizontal ? r.right() : r.bottom();
        if (!dentro || ate <= inicio || de >= fim) {
            visiveis.push_back(l);
            continue;
        }
        const auto pedaco = [&](double a, double b) {
            if (b > a)
                visiveis.push_back(horizontal ? QLineF(a, fixo, b, fixo) : QLineF(fixo, a, fixo, b));
        };
        pedaco(de, inicio);
        pedaco(fim, ate);
    }
    d.regras = std::move(visiveis);
}

void bordas(Desenho &d, const QRectF &r)
{
    d.regras.insert(d.regras.end(), {QLineF(r.topLeft(), r.topRight()), QLineF(r.bottomLeft(), r.bottomRight()),
                                     QLineF(r.topLeft(), r.bottomLeft()), QLineF(r.topRight(), r.bottomRight())});
}

QLineF regra(double x, double y, const LineItem &l)
{
    const QRectF r = caixa(x, y, l.box);
    switch (l.edge) {
    case Edge::Top:
        return {r.topLeft(), r.topRight()};
    case Edge::Left:
        return {r.topLeft(), r.bottomLeft()};
    case Edge::Right:
        break;
    }
    return {r.topRight(), r.bottomRight()};
}

void lista(Desenho &d, const Document &documento, const ListItem &l, double x, double y)
{
    Source *linhas = documento.source(l.source);
    const int quantas = linhas ? linhas->count() : 0;
    const double escala = l.maxRows > 0 && quantas > l.maxRows ? double(l.maxRows) / quantas : 1.0;
    for (int i = 0; i < quantas; ++i) {
        const double topo = y + l.region.top + l.firstRow + i * l.pitch * escala;
        for (const TextItem &t : l.rowItems) {
            Box b = t.box;
            b.top *= escala;
            b.height *= escala;
            const QString texto = t.content.kind == Content::Kind::Field
                                      ? displayText(linhas->value(i, t.content.text), t)
                                      : t.content.text;
            if (!texto.isEmpty())
                d.caixas.push_back({caixa(x + l.region.left, topo, b), texto});
        }
    }
}

bool cabe(const Palavra &p, const QRectF &c)
{
    return p.xMin >= c.left() - kFolgaAoLado && p.xMax <= c.right() + kFolgaAoLado && p.yMin >= c.top() - kFolgaAcima &&
           p.yMax <= c.bottom() + kFolgaAcima;
}

bool cruza(const Palavra &p, const QLineF &r)
{
    const QRectF miolo(QPointF(p.xMin + kMiolo, p.yMin + kMiolo), QPointF(p.xMax - kMiolo, p.yMax - kMiolo));
    if (miolo.width() <= 0 || miolo.height() <= 0)
        return false;
    const QRectF extensao = QRectF(r.p1(), r.p2()).normalized();
    return extensao.right() >= miolo.left() && extensao.left() <= miolo.right() && extensao.bottom() >= miolo.top() &&
           extensao.top() <= miolo.bottom();
}

QString descreve(const Palavra &p)
{
    return QStringLiteral("page %1: \"%2\" (%3..%4 x %5..%6 mm)")
        .arg(p.pagina)
        .arg(p.texto)
        .arg(p.xMin, 0, 'f', 2)
        .arg(p.xMax, 0, 'f', 2)
        .arg(p.yMin, 0, 'f', 2)
        .arg(p.yMax, 0, 'f', 2);
}

} // namespace

Desenho desenhoDaPagina(const Printout &impresso, int pagina)
{
    Desenho d;
    const Document &documento = impresso.document();
    const double x = documento.report.marginLeft;
    for (const PlacedBand &faixa : impresso.page(pagina - 1).bands) {
        const double y = faixa.top;
        for (const Item &item : placedItems(documento, faixa)) {
            if (const auto *t = std::get_if<TextItem>(&item)) {
                const QString texto = itemText(documento, *t, faixa, pagina, impresso.pageCount());
                if (texto.isEmpty())
                    continue;
                // A wrapping text that does not shrink takes the lines it needs.
                Box b = t->box;
                if (t->wrap && !t->fit)
                    b.height = std::max(b.height, layOutText(*t, texto).depth());
                d.caixas.push_back({caixa(x, y, b), texto, t->rotated});
            } else if (const auto *linha = std::get_if<LineItem>(&item)) {
                d.regras.push_back(regra(x, y, *linha));
            } else if (const auto *r = std::get_if<RectItem>(&item)) {
                cobre(d, caixa(x, y, r->box));
                if (r->border)
                    bordas(d, caixa(x, y, r->box));
            } else if (const auto *l = std::get_if<ListItem>(&item)) {
                lista(d, documento, *l, x, y);
            }
        }
    }
    return d;
}

QStringList palavrasForaDoLugar(const std::vector<Palavra> &palavras, int pagina, const Desenho &desenho,
                                Textos textos)
{
    QStringList faltas;
    for (const Palavra &p : daPagina(palavras, pagina)) {
        if (std::none_of(desenho.caixas.begin(), desenho.caixas.end(),
                         [&p](const CaixaDeTexto &c) { return cabe(p, c.caixa); }))
            faltas << descreve(p) + QStringLiteral(" outside every text box");
        for (const QLineF &r : desenho.regras)
            if (cruza(p, r))
                faltas << descreve(p) + QStringLiteral(" crossed by the rule %1,%2 to %3,%4")
                                           .arg(r.x1(), 0, 'f', 2)
                                           .arg(r.y1(), 0, 'f', 2)
                                           .arg(r.x2(), 0, 'f', 2)
                                           .arg(r.y2(), 0, 'f', 2);
    }
    if (textos == Textos::PodemSerCortados)
        return faltas;
    for (const CaixaDeTexto &c : desenho.caixas) {
        std::vector<Palavra> dentro;
        for (const Palavra &p : daPagina(palavras, pagina))
            if (cabe(p, c.caixa))
                dentro.push_back(p);
        // In reading order: line by line, each from the left (from the bottom, turned).
        std::sort(dentro.begin(), dentro.end(), [&c](const Palavra &a, const Palavra &b) {
            if (c.girado)
                return std::abs(a.xMin - b.xMin) > 0.5 ? a.xMin < b.xMin : a.yMax > b.yMax;
            return std::abs(a.yMin - b.yMin) > 0.5 ? a.yMin < b.yMin : a.xMin < b.xMin;
        });
        QString lido;
        for (const Palavra &p : dentro)
            lido += p.texto;
        if (semBrancos(lido) != semBrancos(c.texto))
            faltas << QStringLiteral("page %1: the box at %2,%3 (%4 x %5 mm) reads \"%6\", not \"%7\"")
                          .arg(pagina)
                          .arg(c.caixa.left(), 0, 'f', 2)
                          .arg(c.caixa.top(), 0, 'f', 2)
                          .arg(c.caixa.width(), 0, 'f', 2)
                          .arg(c.caixa.height(), 0, 'f', 2)
                          .arg(lido, c.texto);
    }
    return faltas;
}

QStringList palavrasForaDoLugar(const std::vector<Palavra> &palavras, const Printout &impresso, Textos textos)
{
    QStringList faltas;
    for (int pagina = 1; pagina <= impresso.pageCount(); ++pagina)
        faltas << palavrasForaDoLugar(palavras, pagina, desenhoDaPagina(impresso, pagina), textos);
    return faltas;
}

} // namespace pdf
