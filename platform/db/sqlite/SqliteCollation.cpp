#include "db/Collation.h"
#include "db/sqlite/SqliteEngine.h"

#include <sqlite3.h>

#include <string>

// The Portuguese order and the accent-blind function of db/Collation.h, as the file's engine calls them.
namespace zeltra::db {
namespace {

int collatePtbr(void *, int na, const void *a, int nb, const void *b)
{
    return comparePortuguese(QString::fromRawData(static_cast<const QChar *>(a), na / 2),
                             QString::fromRawData(static_cast<const QChar *>(b), nb / 2));
}

// The stored text is UTF-8: read as it stands, one UTF-16 code unit at a time, so that sorting
// converts nothing and gives the order of the UTF-16 comparison above.
class UnidadesUtf16 {
public:
    UnidadesUtf16(const void *texto, int bytes) : p_(static_cast<const unsigned char *>(texto)), fim_(p_ + bytes) {}

    // The next unit; false at the end.
    bool proxima(char16_t &unidade)
    {
        if (pendente_) {
            unidade = pendente_;
            pendente_ = 0;
            return true;
        }
        if (p_ >= fim_)
            return false;
        const unsigned char c = *p_++;
        if (c < 0x80) {
            unidade = c;
            return true;
        }
        char32_t ponto = 0;
        int seguintes = 0;
        if ((c & 0xE0) == 0xC0) {
            ponto = c & 0x1F;
            seguintes = 1;
        } else if ((c & 0xF0) == 0xE0) {
            ponto = c & 0x0F;
            seguintes = 2;
        } else if ((c & 0xF8) == 0xF0) {
            ponto = c & 0x07;
            seguintes = 3;
        } else {
            unidade = 0xFFFD;   // not UTF-8: counted as one replacement character
            return true;
        }
        for (; seguintes > 0 && p_ < fim_ && (*p_ & 0xC0) == 0x80; --seguintes)
            ponto = (ponto << 6) | (*p_++ & 0x3F);
        if (seguintes > 0) {
            unidade = 0xFFFD;
            return true;
        }
        if (ponto >= 0x10000) {
            ponto -= 0x10000;
            unidade = static_cast<char16_t>(0xD800 + (ponto >> 10));
            pendente_ = static_cast<char16_t>(0xDC00 + (ponto & 0x3FF));
            return true;
        }
        unidade = static_cast<char16_t>(ponto);
        return true;
    }

private:
    const unsigned char *p_;
    const unsigned char *fim_;
    char16_t pendente_ = 0;
};

int collatePtbrUtf8(void *, int na, const void *a, int nb, const void *b)
{
    // Letter case and accents aside first, the shorter text first; then the exact text.
    for (const bool exato : {false, true}) {
        UnidadesUtf16 ta(a, na), tb(b, nb);
        char16_t ua = 0, ub = 0;
        for (;;) {
            const bool ha = ta.proxima(ua), hb = tb.proxima(ub);
            if (!ha || !hb) {
                if (ha != hb)
                    return ha ? 1 : -1;
                break;
            }
            const char16_t ca = exato ? ua : foldedUnit(ua), cb = exato ? ub : foldedUnit(ub);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
    }
    return 0;
}

// The same over UTF-8: plain ASCII is lowered as it stands, anything else folded as above.
void semacentoUtf8(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const int bytes = sqlite3_value_bytes(args[0]);
    std::string dobrado(texto, static_cast<std::size_t>(bytes));
    for (char &c : dobrado) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            const QByteArray outro = foldAccentsAndCase(QString::fromUtf8(texto, bytes)).toUtf8();
            sqlite3_result_text(context, outro.constData(), static_cast<int>(outro.size()), SQLITE_TRANSIENT);
            return;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    sqlite3_result_text(context, dobrado.data(), static_cast<int>(dobrado.size()), SQLITE_TRANSIENT);
}

void semacento(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(args[0]));
    const int bytes = sqlite3_value_bytes16(args[0]);
    const QString folded = foldAccentsAndCase(QString::fromRawData(reinterpret_cast<const QChar *>(text), bytes / 2));
    sqlite3_result_text16(context, folded.utf16(), static_cast<int>(folded.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

void registerCollations(sqlite3 *db)
{
    // The engine calls the form that matches the file's text encoding (UTF-8 for ours).
    sqlite3_create_collation_v2(db, "PTBR", SQLITE_UTF16_ALIGNED, nullptr, collatePtbr, nullptr);
    sqlite3_create_collation_v2(db, "PTBR", SQLITE_UTF8, nullptr, collatePtbrUtf8, nullptr);
    // Innocuous: the triggers that keep the title search's index call it.
    sqlite3_create_function_v2(db, "semacento", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               semacento, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "semacento", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               semacentoUtf8, nullptr, nullptr, nullptr);
}

} // namespace zeltra::db
