#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <initializer_list>

namespace zeltra {

namespace ui {
class CampoData;
}

// What the receivables' report windows share.
namespace apoio_receber {

// The program's clock (the main window's, which tests set).
QDateTime agora();
inline QDate hoje() { return agora().date(); }

// False, with the message shown and the focus in the date, when a date is not valid.
bool datasValidas(std::initializer_list<ui::CampoData *> campos);

// False, with "Não existem registros para os parâmetros informados.", when there is nothing.
bool haRegistros(bool existem);

// Asks where to save (in the documents folder, under the proposed name) and writes the file;
// tells the user how it went. Nothing happens when the picker is cancelled.
void exportaPlanilha(const QString &nomeProposto, const QByteArray &conteudo, qsizetype linhas);

} // namespace apoio_receber
} // namespace zeltra
