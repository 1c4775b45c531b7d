#include "RelReceber.h"

#include "Formats.h"
#include "report/Itens.h"

namespace zeltra::receivables {

using namespace report::itens;

report::Band rodapeRelatorio(double largura)
{
    report::Band b;
    b.height = 8;
    b.items = {
        linhaH(0, 1, largura),
        texto({0, 2, 80, 3.5}, campo("Textos.Impresso"), arial(8)),
        texto({largura - 50, 2, 12, 3.5}, rotulo("Página :"), arial(8)),
        texto({largura - 37.5, 2, 37.5, 3.5}, Content{Content::Kind::PageOfPages, {}, {}, {}, {}}, arial(8), Esq, Ajusta),
    };
    return b;
}

QString textoImpresso(const QDateTime &momento)
{
    return QStringLiteral("Impresso em %1 às %2").arg(formats::formatDate(momento.date()), momento.toString(QStringLiteral("hh:mm")));
}

} // namespace zeltra::receivables
