#pragma once

#include <QDate>

// Business days of the Brazilian banks: no Saturday, Sunday or national bank holiday.
namespace zeltra::receivables {

// Easter Sunday of the year (Gregorian calendar).
QDate pascoa(int ano);

// The fixed national holidays (01/01, 21/04, 01/05, 07/09, 12/10, 02/11, 15/11, 25/12, and 20/11
// from 2024 on) and those that follow Easter: Carnival Monday and Tuesday, Good Friday, Corpus Christi.
bool ehFeriadoBancario(const QDate &data);

bool ehDiaUtil(const QDate &data);

// The date itself when it is a business day, otherwise the first business day after it.
QDate proximoDiaUtil(const QDate &data);

} // namespace zeltra::receivables
