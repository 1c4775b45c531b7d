/*
 * Turns the slips into a report document. Each slip becomes a band as tall as the sheet, and each
 * item becomes a text box placed in millimetres from its line and column.
 */
#include "DocumentoBoletos.h"

#include "ImpressoraBoletos.h"

namespace zeltra {
namespace {

report::TextItem texto(const ItemBoleto &item)
{
    report::TextItem t;
    // The box is as wide as the item's columns and one line tall; an item of 3 columns, for
    // example, is 3 × kLarguraColunaMm wide.
    t.box = {EsquerdaItemMm(item), TopoItemMm(item), ColunasDoItem(item) * kLarguraColunaMm, kAlturaLinhaMm};
    t.content = report::literal(item.texto);
    t.font = {report::Family::CourierNew, TamanhoFonteItem(item), false};
    return t;
}

} // namespace

std::shared_ptr<report::Document> DocumentoBoletos(const std::vector<FolhaBoleto> &folhas)
{
    auto doc = std::make_shared<report::Document>();
    report::Report &r = doc->report;
    r.name = kTituloTrabalhoBoletos;
    r.paperWidth = LarguraFolhaMm(folhas);
    r.paperHeight = kAlturaFolhaMm;
    // Zero margins make the item positions count from the sheet's edge.
    r.marginLeft = r.marginTop = r.marginRight = r.marginBottom = 0;
    // One band a slip, as tall as the sheet: each starts a page.
    for (const FolhaBoleto &folha : folhas) {
        report::Band band;
        band.height = kAlturaFolhaMm;
        for (const ItemBoleto &item : folha.itens)
            band.items.push_back(texto(item));
        r.detail.push_back(std::move(band));
    }
    doc->detailSource = QStringLiteral("Boletos");
    // The detail is bound to a table source of one empty row; the texts are literals and read
    // nothing from it.
    auto umaLinha = std::make_shared<report::TableSource>();
    umaLinha->addRow();
    doc->sources[doc->detailSource] = umaLinha;
    return doc;
}

} // namespace zeltra
