#include "RelAtraso.h"

#include "Formats.h"
#include "RelReceber.h"
#include "report/Itens.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QValueAxis>

namespace zeltra::receivables {

using namespace report::itens;

namespace {

constexpr double kLargura = 284;
constexpr double kCliente = 92;
constexpr double kValor = 27;
constexpr double kLinha = 4.2;
// The chart's box on the page, and its pixels per millimetre in the picture.
constexpr double kAlturaGrafico = 80;
constexpr double kLarguraGrafico = 200;
constexpr int kPontosPorMm = 12;

QString campoFaixa(int i)
{
    return QStringLiteral("F%1").arg(i);
}

// Detail rows: a client's line, or an installment's.
class FonteAtraso final : public report::Source {
public:
    explicit FonteAtraso(std::shared_ptr<const Atraso> atraso) : atraso_(std::move(atraso)) {}
    int count() override { return static_cast<int>(atraso_->linhas.size()); }
    db::Value value(int row, const QString &field) override
    {
        if (row < 0 || row >= count())
            return {};
        const LinhaAtraso &l = atraso_->linhas[static_cast<size_t>(row)];
        if (field.size() == 2 && field.front() == QLatin1Char('F'))
            return valorDinheiro(l.valores[static_cast<size_t>(field.back().digitValue())]);
        if (field == QLatin1String("Total"))
            return valorDinheiro(l.total());
        if (field == QLatin1String("Cliente_ID"))
            return valorTexto(QString::number(l.cliente));
        if (field == QLatin1String("Cliente"))
            return valorTexto(QStringLiteral("%1 - %2").arg(l.cliente).arg(l.nome));
        if (field == QLatin1String("Titulo"))
            return valorTexto(l.numero());
        if (field == QLatin1String("Empresa"))
            return valorTexto(QStringLiteral("Empresa %1").arg(l.chave.empresa));
        if (field == QLatin1String("Vencimento"))
            return valorTexto(formats::formatDate(l.vencimento));
        if (field == QLatin1String("Dias"))
            return valorTexto(l.diasAtraso > 0 ? QString::number(l.diasAtraso) : QString());
        return {};
    }

private:
    std::shared_ptr<const Atraso> atraso_;
};

// The amount columns: captions from Textos, a row's fields, sums of the band's rows, or texts of
// Textos named with a prefix (the report's totals and shares).
enum class Valores { Legendas, Campos, Somas, Textos };

std::vector<Item> valores(Valores o, double topo, double altura, const char *prefixo = "")
{
    std::vector<Item> itens;
    double x = kCliente;
    for (int i = 0; i <= kFaixas; ++i) {
        const QString nome = i < kFaixas ? campoFaixa(i) : QStringLiteral("Total");
        const Box caixa{x + 0.6, topo + 0.4, kValor - 1.2, altura - 0.8};
        const bool negrito = o != Valores::Campos;
        Content c = report::field(nome, QString::fromLatin1(kValorRel));
        if (o == Valores::Legendas)
            c = report::field(QStringLiteral("Textos.Nome") + nome);
        else if (o == Valores::Somas)
            c = Content{Content::Kind::Sum, nome, QString::fromLatin1(kValorRel), {}, {}};
        else if (o == Valores::Textos)
            c = report::field(QStringLiteral("Textos.") + QString::fromLatin1(prefixo) + nome);
        itens.push_back(texto(caixa, c, arial(8, negrito), o == Valores::Legendas ? Centro : Dir, Ajusta));
        itens.push_back(linhaV(x, topo, 0, altura));
        x += kValor;
    }
    itens.push_back(linhaV(0, topo, 0, altura));
    itens.push_back(linhaV(x, topo, 0, altura));
    itens.push_back(linhaH(0, topo + altura, x));
    return itens;
}

void junta(std::vector<Item> &a, const std::vector<Item> &b)
{
    a.insert(a.end(), b.begin(), b.end());
}

double larguraTotal()
{
    return kCliente + kValor * (kFaixas + 1);
}

report::Band cabecalho(bool detalhado)
{
    report::Band b;
    b.height = 20;
    b.items = {
        texto({0, 0, kLargura, 6}, rotulo("Contas a Receber por Atraso"), arial(14, true), Centro),
        texto({0, 7.5, 200, 4.5}, campo("Textos.Posicao"), arial(10, true), Esq, Ajusta),
        texto({200, 7.5, 84, 4.5}, campo("Textos.Modo"), arial(9), Dir, Ajusta),
        linhaH(0, 14, larguraTotal()),
        texto({0.6, 14.4, kCliente - 1.2, 5.2}, rotulo(detalhado ? "Cliente / Título" : "Cliente"), arial(8, true), Esq,
              Ajusta),
    };
    junta(b.items, valores(Valores::Legendas, 14, 6));
    return b;
}

report::Band linha(bool detalhado)
{
    report::Band b;
    b.height = kLinha;
    if (detalhado)
        b.items = {
            texto({4, 0.4, 28, kLinha - 0.8}, campo("Titulo"), arial(8), Esq, Ajusta),
            texto({32, 0.4, 20, kLinha - 0.8}, campo("Vencimento"), arial(8), Centro, Ajusta),
            texto({52, 0.4, 12, kLinha - 0.8}, campo("Dias"), arial(8), Dir, Ajusta),
            texto({66, 0.4, 25.4, kLinha - 0.8}, campo("Empresa"), arial(8), Esq, Ajusta),
        };
    else
        b.items = {texto({0.6, 0.4, kCliente - 1.2, kLinha - 0.8}, campo("Cliente"), arial(8), Esq, Inteiro)};
    junta(b.items, valores(Valores::Campos, 0, kLinha));
    b.stretchLines = {kLinha};
    return b;
}

report::Band cabecalhoDoCliente()
{
    report::Band b;
    b.height = 5;
    b.items = {texto({0.6, 0.8, kLargura - 1.2, 4}, campo("Cliente"), arial(8, true), Esq, Ajusta)};
    return b;
}

report::Band totalDoCliente()
{
    report::Band b;
    b.height = 6;
    b.items = {texto({0.6, 0.4, kCliente - 1.2, kLinha - 0.8}, rotulo("Total do cliente"), arial(8, true), Esq, Ajusta)};
    junta(b.items, valores(Valores::Somas, 0, kLinha));
    return b;
}

report::Band resumo()
{
    report::Band b;
    b.height = 14 + kAlturaGrafico;
    b.items = {
        texto({0.6, 2.4, kCliente - 1.2, kLinha - 0.8}, rotulo("Total Geral"), arial(8, true), Esq, Ajusta),
        texto({0.6, 2.4 + kLinha, kCliente - 1.2, kLinha - 0.8}, rotulo("Participação"), arial(8, true), Esq, Ajusta),
        linhaH(0, 2, larguraTotal()),
        figura({(kLargura - kLarguraGrafico) / 2, 13, kLarguraGrafico, kAlturaGrafico}, "Textos.Grafico", true),
    };
    junta(b.items, valores(Valores::Textos, 2, kLinha, "Total"));
    junta(b.items, valores(Valores::Textos, 2 + kLinha, kLinha, "Parte"));
    return b;
}

QByteArray png(const QImage &imagem)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// The chart shows reais; the figures that count are the report's.
double emReais(Money valor)
{
    return static_cast<double>(valor.units()) / Money::kScale;
}

} // namespace

report::Report layoutAtraso(bool detalhado)
{
    report::Report r;
    r.name = QStringLiteral("Contas a Receber por Atraso");
    r.paperWidth = 297;
    r.paperHeight = 210;
    r.pageHeader = cabecalho(detalhado);
    if (detalhado)
        r.groups.push_back({QStringLiteral("Cliente_ID"), cabecalhoDoCliente(), totalDoCliente(), false});
    r.detail.push_back(linha(detalhado));
    r.summary = resumo();
    r.pageFooter = rodapeRelatorio(kLargura);
    return r;
}

std::shared_ptr<report::Document> documentoAtraso(Atraso atraso, const QDateTime &impressoEm)
{
    auto dados = std::make_shared<const Atraso>(std::move(atraso));
    const QStringList nomes = dados->filtro.faixas.nomes();
    auto textos = std::make_shared<report::TableSource>();
    textos->set(QStringLiteral("Posicao"), QStringLiteral("Posição em %1").arg(formats::formatDate(dados->filtro.posicao)));
    textos->set(QStringLiteral("Modo"), dados->filtro.detalhado ? QStringLiteral("Detalhado por parcela")
                                                                : QStringLiteral("Resumido por cliente"));
    textos->set(QStringLiteral("Impresso"), textoImpresso(impressoEm));
    for (int i = 0; i <= kFaixas; ++i) {
        const bool faixa = i < kFaixas;
        const QString campo = faixa ? campoFaixa(i) : QStringLiteral("Total");
        const Money valor = faixa ? dados->totais[static_cast<size_t>(i)] : dados->total();
        textos->set(QStringLiteral("Nome") + campo, faixa ? nomes[i] : QStringLiteral("Total"));
        textos->set(QStringLiteral("Total") + campo, formats::formatMoney(valor));
        textos->set(QStringLiteral("Parte") + campo, participacao(valor, dados->total()));
    }
    const QSize pixels(static_cast<int>(kLarguraGrafico * kPontosPorMm), static_cast<int>(kAlturaGrafico * kPontosPorMm));
    textos->set(QStringLiteral("Grafico"), png(imagemGraficoAtraso(nomes, dados->totais, pixels)), db::FieldKind::Blob);

    auto doc = std::make_shared<report::Document>();
    doc->report = layoutAtraso(dados->filtro.detalhado);
    doc->report.fileName = QStringLiteral("Contas a Receber por Atraso %1").arg(dados->filtro.posicao.toString(QStringLiteral("yyyy-MM-dd")));
    doc->detailSource = QStringLiteral("Atraso");
    doc->sources[doc->detailSource] = std::make_shared<FonteAtraso>(dados);
    doc->sources[QStringLiteral("Textos")] = textos;
    return doc;
}

QChart *graficoAtraso(const QStringList &nomes, const std::array<Money, kFaixas> &totais)
{
    auto *barras = new QBarSet(QStringLiteral("Em aberto (R$)"));
    double maior = 0;
    for (Money v : totais) {
        *barras << emReais(v);
        maior = std::max(maior, emReais(v));
    }
    barras->setColor(QColor(0x2E, 0x5C, 0x8A));
    auto *serie = new QBarSeries;
    serie->append(barras);
    auto *chart = new QChart;
    chart->addSeries(serie);
    chart->setTitle(QStringLiteral("Em aberto por faixa de atraso"));
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *eixoX = new QBarCategoryAxis;
    eixoX->append(nomes);
    // Six captions side by side on the window's width.
    QFont pequena = eixoX->labelsFont();
    pequena.setPixelSize(11);
    eixoX->setLabelsFont(pequena);
    chart->addAxis(eixoX, Qt::AlignBottom);
    serie->attachAxis(eixoX);
    auto *eixoY = new QValueAxis;
    eixoY->setRange(0, maior > 0 ? maior : 1);
    eixoY->applyNiceNumbers();
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    return chart;
}

QImage imagemGraficoAtraso(const QStringList &nomes, const std::array<Money, kFaixas> &totais, const QSize &tamanho)
{
    // Laid out as on a screen a third of its size, then drawn at the full size: the texts keep the
    // proportions they have on the window.
    constexpr int kAmpliacao = 3;
    const QSizeF tela(QSizeF(tamanho) / kAmpliacao);
    QGraphicsScene cena;
    QChart *chart = graficoAtraso(nomes, totais);
    cena.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), tela));
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    cena.render(&pintor, QRectF(QPointF(0, 0), QSizeF(tamanho)), QRectF(QPointF(0, 0), tela));
    return imagem;
}

} // namespace zeltra::receivables
