#include "DiasUteis.h"
#include "Apoio.h"

#include <gtest/gtest.h>

using namespace zeltra::receivables;
using receivables_test::d;

TEST(DiasUteis, EasterOfKnownYears)
{
    const struct {
        int ano;
        const char *pascoa;
    } casos[] = {{1818, "22/03/1818"}, {2000, "23/04/2000"}, {2019, "21/04/2019"}, {2024, "31/03/2024"},
                 {2025, "20/04/2025"}, {2026, "05/04/2026"}, {2038, "25/04/2038"}};
    for (const auto &c : casos)
        EXPECT_EQ(pascoa(c.ano), d(c.pascoa)) << c.ano;
}

TEST(DiasUteis, HolidaysAndTheNextBusinessDay)
{
    const struct {
        const char *data;
        bool feriado;
        const char *proximoUtil;
    } casos[] = {
        {"10/03/2025", false, "10/03/2025"},   // an ordinary Monday
        {"15/03/2025", false, "17/03/2025"},   // Saturday
        {"16/03/2025", false, "17/03/2025"},   // Sunday
        {"03/03/2025", true, "05/03/2025"},    // Carnival Monday, then Tuesday
        {"04/03/2025", true, "05/03/2025"},
        {"18/04/2025", true, "22/04/2025"},    // Good Friday; Monday 21/04 is Tiradentes
        {"21/04/2025", true, "22/04/2025"},
        {"19/06/2025", true, "20/06/2025"},    // Corpus Christi: Easter + 60
        {"16/02/2026", true, "18/02/2026"},    // Carnival 2026: Easter on 05/04
        {"03/04/2026", true, "06/04/2026"},    // Good Friday 2026
        {"04/06/2026", true, "05/06/2026"},    // Corpus Christi 2026
        {"01/01/2022", true, "03/01/2022"},    // New Year on a Saturday
        {"01/05/2025", true, "02/05/2025"},
        {"07/09/2026", true, "08/09/2026"},
        {"12/10/2026", true, "13/10/2026"},
        {"02/11/2026", true, "03/11/2026"},
        {"15/11/2025", true, "17/11/2025"},    // a Saturday holiday
        {"20/11/2023", false, "20/11/2023"},   // not yet a national holiday
        {"20/11/2024", true, "21/11/2024"},
        {"20/11/2025", true, "21/11/2025"},
        {"25/12/2026", true, "28/12/2026"},    // Christmas on a Friday
        {"24/12/2025", false, "24/12/2025"},
        {"31/12/2025", false, "31/12/2025"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ehFeriadoBancario(d(c.data)), c.feriado) << c.data;
        EXPECT_EQ(proximoDiaUtil(d(c.data)), d(c.proximoUtil)) << c.data;
    }
}
