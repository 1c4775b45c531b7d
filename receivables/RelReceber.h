#pragma once

#include "Money.h"
#include "report/Layout.h"
#include "db/Value.h"

#include <QDateTime>

// Pieces the receivables' reports share.
namespace zeltra::receivables {

inline constexpr const char *kValorRel = "###,###,###,###0.00";

// "Impresso em 15/03/2025 às 14:05" and "Página n de N", across the printable width.
report::Band rodapeRelatorio(double largura);
QString textoImpresso(const QDateTime &momento);

inline db::Value valorTexto(const QString &texto) { return db::Value(texto, db::FieldKind::Text); }
inline db::Value valorDinheiro(Money valor) { return db::Value(QVariant(qint64(valor.units())), db::FieldKind::Currency); }

} // namespace zeltra::receivables
