#pragma once

#include "ConversaoClassica.h"
#include "report/Document.h"

#include <QDateTime>

#include <memory>

namespace zeltra {

// The report of a conversion of the classic program's Access file, on the report engine: what
// each table brought over (its rows and the sums of its amount columns, as the Access file and
// the new file count them), the rows kept without the row they refer to, the texts that had to
// be changed, whether the Access file's password is the configured one, and the other notices.
// Every list prints whole, over as many pages as it needs.
report::Report layoutConversao();

// The document of the conversion of `classico` into `novo` (file names as the user knows them),
// made at the moment given.
std::shared_ptr<report::Document> documentoConversao(const data::RelatorioConversao &relatorio, const QString &classico,
                                                     const QString &novo, const QDateTime &convertidoEm);

} // namespace zeltra
