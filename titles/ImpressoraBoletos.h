#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeltra {

class IniFile;

// Where bank slips are printed: a CUPS queue that takes the printer commands raw, a device
// file (such as /dev/usb/lp0) written directly, or a page printer on which the slips are drawn.
struct DestinoBoletos {
    enum class Tipo { Nenhum, Cups, Dispositivo, Pagina };
    Tipo tipo = Tipo::Nenhum;
    QString nome;                  // the queue, the device's path or the printer's name
    bool operator==(const DestinoBoletos &) const = default;
};

// The choice as kept in the configuration file, section "Impressao", key "Boletos":
// "cups:Epson_LX300", "dispositivo:/dev/usb/lp0", "pagina:Escritorio". Anything else is no choice.
QString TextoDestinoBoletos(const DestinoBoletos &destino);
DestinoBoletos LeDestinoBoletos(const QString &texto);
DestinoBoletos DestinoBoletosGravado(const IniFile &conf);
void GravaDestinoBoletos(const IniFile &conf, const DestinoBoletos &destino);

// The job title printers and queues show.
inline const QString kTituloTrabalhoBoletos = QStringLiteral("Boletos");

// The calls to the CUPS library that printing makes; tests put their own in place.
struct ApiCups {
    std::function<QStringList()> filas;                                          // the queues known
    std::function<int(const QString &fila, const QString &titulo)> criaTrabalho;  // the job's number, 0 on failure
    std::function<bool(const QString &fila, int trabalho, const QString &documento, const char *formato)>
        iniciaDocumento;
    std::function<bool(const QByteArray &dados)> escreve;
    std::function<bool(const QString &fila)> terminaDocumento;
    std::function<void(const QString &fila, int trabalho)> cancela;
    std::function<QString()> ultimoErro;
};
ApiCups &apiCups();

// The CUPS queues, for the user's choice.
QStringList FilasCups();

// Sends the printer commands to the queue, untouched by any filter. Empty when the queue took
// them; otherwise what went wrong, for the user.
QString EnviaParaFilaCups(const QString &fila, const QByteArray &comandos);

// Writes the printer commands to an existing device file. Empty when every byte was taken;
// otherwise what went wrong, for the user. A missing path is not created.
QString EnviaParaDispositivo(const QString &caminho, const QByteArray &comandos);

} // namespace zeltra
