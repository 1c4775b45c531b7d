#include "DiasUteis.h"

namespace zeltra::receivables {

QDate pascoa(int ano)
{
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = ano % 19;
    const int b = ano / 100;
    const int c = ano % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int mes = (h + l - 7 * m + 114) / 31;
    const int dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(ano, mes, dia);
}

bool ehFeriadoBancario(const QDate &data)
{
    struct DiaMes {
        int dia;
        int mes;
        int desde;   // first year it is a holiday
    };
    static constexpr DiaMes fixos[] = {{1, 1, 0},  {21, 4, 0},  {1, 5, 0},   {7, 9, 0},   {12, 10, 0},
                                       {2, 11, 0}, {15, 11, 0}, {20, 11, 2024}, {25, 12, 0}};
    for (const DiaMes &f : fixos) {
        if (data.day() == f.dia && data.month() == f.mes && data.year() >= f.desde)
            return true;
    }
    // Carnival Monday and Tuesday, Good Friday, Corpus Christi.
    const qint64 apartirDaPascoa = pascoa(data.year()).daysTo(data);
    return apartirDaPascoa == -48 || apartirDaPascoa == -47 || apartirDaPascoa == -2 || apartirDaPascoa == 60;
}

bool ehDiaUtil(const QDate &data)
{
    return data.dayOfWeek() < Qt::Saturday && !ehFeriadoBancario(data);
}

QDate proximoDiaUtil(const QDate &data)
{
    QDate d = data;
    while (!ehDiaUtil(d))
        d = d.addDays(1);
    return d;
}

} // namespace zeltra::receivables
