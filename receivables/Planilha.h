#pragma once

#include <QByteArray>
#include <QString>

namespace zeltra::receivables {

// Writes a spreadsheet file made in memory; the file in place is replaced only once the new one
// is whole. Empty when written; otherwise the message for the user.
QString gravaPlanilha(const QString &caminho, const QByteArray &conteudo);

} // namespace zeltra::receivables
