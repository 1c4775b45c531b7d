#include "RelConversao.h"

#include "Formats.h"
#include "report/Itens.h"

namespace zeltra {

using namespace report::itens;

namespace {

const char *const kValor = "###,###,###,###0.00";
const char *const kQuantidade = "###,###,###,##0";

constexpr double kLargura = 197.3;
constexpr double kLinha9 = 3.969;
constexpr double kLinha14 = 6.615;

// The columns of the converted tables, left to right: the table, its rows on each side, an
// amount column and its sum on each side. The caption row names them in bold in the same boxes.
struct Coluna {
    const char *campo;
    const char *legenda;
    double esquerda, largura;
    Align alinha;
};
constexpr Coluna kColunas[] = {
    {"Tabela", "Tabela", 1.0, 43.0, Esq},
    {"LinhasAccess", "Registros no Access", 45.0, 28.0, Dir},
    {"LinhasNovo", "Registros no novo arquivo", 74.0, 28.0, Dir},
    {"Coluna", "Coluna de valor", 106.0, 28.0, Esq},
    {"SomaAccess", "Soma no Access", 135.0, 30.0, Dir},
    {"SomaNovo", "Soma no novo arquivo", 166.0, 30.0, Dir},
};

QString legendaDe(const Coluna &c) { return QStringLiteral("Leg") + QString::fromLatin1(c.campo); }

report::Band cabecalhoDaPagina()
{
    report::Band b;
    b.height = 17.0;
    b.items = {
        texto({1.0, 1.0, kLargura - 2.0, kLinha14}, rotulo("Conversão dos dados do programa clássico"), arial(14, true), Centro),
        texto({1.0, 9.0, kLargura - 2.0, kLinha9}, campo("Textos.Arquivos"), arial(9), Centro, Ajusta),
        linhaH(1.0, 15.5, kLargura - 2.0),
    };
    return b;
}

report::Band cabecalhoDaSecao()
{
    report::Band b;
    b.height = 8.0;
    b.items = {
        texto({1.0, 1.5, kLargura - 2.0, 5.027}, campo("Titulo"), arial(11, true), Esq, Ajusta),
        linhaH(1.0, 7.2, kLargura - 2.0, 0, report::LineStyle::Dotted),
    };
    return b;
}

report::Band rodapeDaSecao()
{
    report::Band b;
    b.height = 4.0;
    return b;
}

// One row: a table's figures, the captions of those figures, or a line of a list. Only the
// fields the row has are printed; every text prints whole, on more lines when it needs them.
report::Band detalhe()
{
    report::Band b;
    b.height = 4.8;
    b.grows = true;
    for (const Coluna &c : kColunas) {
        const Box caixa{c.esquerda, 0.4, c.largura, kLinha9};
        const char *formato = c.alinha == Dir ? (QByteArray(c.campo).startsWith("Soma") ? kValor : kQuantidade) : "";
        b.items.push_back(texto(caixa, campo(c.campo, formato), arial(9), c.alinha, Quebra));
        b.items.push_back(texto(caixa, report::field(legendaDe(c)), arial(9, true), c.alinha, Quebra));
    }
    b.items.push_back(texto({1.0, 0.4, kLargura - 2.0, kLinha9}, campo("Texto"), arial(9), Esq, Quebra));
    return b;
}

report::Band rodapeDaPagina()
{
    report::Band b;
    b.height = 8.0;
    b.items = {
        linhaH(1.0, 1.0, kLargura - 2.0),
        texto({1.0, 2.0, 22.0, 3.440}, rotulo("Convertido em:"), arial(8)),
        texto({23.5, 2.0, 40.0, 3.440}, campo("Textos.Convertido"), arial(8)),
        texto({160.0, 2.0, 12.0, 3.440}, rotulo("Página :"), arial(8)),
        texto({172.0, 2.0, 24.3, 3.440}, Content{Content::Kind::PageOfPages, {}, {}, {}, {}}, arial(8), Dir, Ajusta),
    };
    return b;
}

// The rows of the report, section by section.
class Linhas {
public:
    explicit Linhas(report::TableSource &fonte) : fonte_(fonte) {}

    void secao(const QString &titulo)
    {
        titulo_ = titulo;
        ++secao_;
    }
    void linha()
    {
        fonte_.addRow();
        fonte_.set(QStringLiteral("Secao"), secao_, db::FieldKind::Integer);
        fonte_.set(QStringLiteral("Titulo"), titulo_);
    }
    void set(const QString &campo, const QVariant &valor, db::FieldKind tipo = db::FieldKind::Text)
    {
        fonte_.set(campo, valor, tipo);
    }
    // A list, or the word that says it is empty.
    void lista(const QString &titulo, const QStringList &itens)
    {
        secao(QStringLiteral("%1 (%2)").arg(titulo).arg(itens.size()));
        if (itens.isEmpty())
            texto(QStringLiteral("Nenhum."));
        for (const QString &item : itens)
            texto(item);
    }
    void texto(const QString &t)
    {
        linha();
        set(QStringLiteral("Texto"), t);
    }

private:
    report::TableSource &fonte_;
    QString titulo_;
    int secao_ = 0;
};

void tabelas(Linhas &l, const QList<data::TabelaConvertida> &tabelas)
{
    l.secao(QStringLiteral("Registros convertidos"));
    l.linha();
    for (const Coluna &c : kColunas)
        l.set(legendaDe(c), QString::fromUtf8(c.legenda));
    for (const data::TabelaConvertida &t : tabelas) {
        l.linha();
        l.set(QStringLiteral("Tabela"), t.nome);
        l.set(QStringLiteral("LinhasAccess"), t.linhas, db::FieldKind::Integer);
        l.set(QStringLiteral("LinhasNovo"), t.linhasNoNovo, db::FieldKind::Integer);
        bool primeira = true;
        for (auto it = t.somas.cbegin(); it != t.somas.cend(); ++it) {
            if (!primeira)
                l.linha();
            primeira = false;
            l.set(QStringLiteral("Coluna"), it.key());
            l.set(QStringLiteral("SomaAccess"), qint64(it.value().units()), db::FieldKind::Currency);
            l.set(QStringLiteral("SomaNovo"), qint64(t.somasNoNovo.value(it.key()).units()), db::FieldKind::Currency);
        }
    }
}

} // namespace

report::Report layoutConversao()
{
    report::Report r;
    r.name = QStringLiteral("Conversão dos dados do programa clássico");
    r.fileName = QStringLiteral("Conversao-classico");
    r.pageHeader = cabecalhoDaPagina();
    r.groups.push_back({QStringLiteral("Secao"), cabecalhoDaSecao(), rodapeDaSecao(), false});
    r.detail.push_back(detalhe());
    r.pageFooter = rodapeDaPagina();
    return r;
}

std::shared_ptr<report::Document> documentoConversao(const data::RelatorioConversao &relatorio, const QString &classico,
                                                     const QString &novo, const QDateTime &convertidoEm)
{
    auto linhas = std::make_shared<report::TableSource>();
    Linhas l(*linhas);
    tabelas(l, relatorio.tabelas);
    l.lista(QStringLiteral("Registros órfãos, mantidos como estavam"), relatorio.orfaos);
    l.lista(QStringLiteral("Textos alterados"), relatorio.textosAlterados);
    l.secao(QStringLiteral("Senha"));
    l.texto(relatorio.senhaDifere ? QString::fromUtf8(data::kAvisoSenhaDiferente)
                                  : QStringLiteral("A senha guardada no banco de dados do Access é a senha configurada."));
    l.lista(QStringLiteral("Avisos"), relatorio.avisos);

    auto doc = std::make_shared<report::Document>();
    doc->report = layoutConversao();
    doc->detailSource = QStringLiteral("Linhas");
    doc->sources[doc->detailSource] = linhas;
    auto textos = std::make_shared<report::TableSource>();
    textos->set(QStringLiteral("Arquivos"), QStringLiteral("Arquivo clássico: %1     Novo arquivo: %2").arg(classico, novo));
    textos->set(QStringLiteral("Convertido"), formats::formatDateTime(convertidoEm));
    doc->sources[QStringLiteral("Textos")] = textos;
    return doc;
}

} // namespace zeltra
