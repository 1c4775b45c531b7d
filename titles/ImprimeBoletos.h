#pragma once

#include "Boletos.h"
#include "ImpressoraBoletos.h"

#include <QDate>
#include <QString>

#include <vector>

class QWidget;

namespace zeltra::db {
class Connection;
}
namespace zeltra::report {
class Printout;
}

namespace zeltra {

// "Im&primir" on a boleto title: the settings and the title's rows read afresh, refused with
// its message when the origin pushes the slip past its last line; otherwise the slips in the
// preview "Visualização", from which "Imprimir" sends them where the user chooses (the choice
// kept in the configuration file) and "Salvar PDF" saves them. `hoje` is the date printed.
void ImprimeBoletos(db::Connection &conexao, const QString &arquivoConf, const ChaveTitulo &titulo, const QDate &hoje,
                    QWidget *parent = nullptr);

// Sends the slips to the destination: their printer commands to a queue or a device, their
// drawing to a page printer. Empty when they were taken; otherwise what went wrong.
QString EnviaBoletos(const DestinoBoletos &destino, const std::vector<FolhaBoleto> &folhas,
                     const report::Printout &desenho);

} // namespace zeltra
