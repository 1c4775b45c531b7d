#pragma once

#include "Encargos.h"
#include "Formats.h"
#include "Money.h"

#include <QDate>
#include <QString>

// Dates and amounts written as a user types them, for the tables of cases.
namespace receivables_test {

inline QDate d(const char *ddmmyyyy)
{
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy"));
}

inline zeltra::Money m(const char *texto)
{
    return zeltra::Money::parse(QString::fromLatin1(texto)).value();
}

// "principal multa juros desconto = total", the figures as the window shows them.
inline QString resumo(const zeltra::receivables::Encargos &e)
{
    using zeltra::formats::formatMoney;
    return QStringLiteral("%1 %2 %3 %4 = %5")
        .arg(formatMoney(e.principal), formatMoney(e.multa), formatMoney(e.juros), formatMoney(e.desconto),
             formatMoney(e.total()));
}

} // namespace receivables_test
