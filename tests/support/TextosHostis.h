#pragma once

#include <QString>

#include <vector>

// Texts that arrive with control characters and direction overrides, from a service, a paste
// or an input method, and what is kept of them: in a single line (a name, an address) and in a
// note, which keeps its line breaks.
namespace testing_support {

struct TextoHostil {
    const char *caso;
    QString texto;
    QString linha;   // kept in a single-line field
    QString nota;    // kept in a note
};

namespace detalhe {
// A literal with the NULs it holds.
template <size_t N>
QString t(const char16_t (&s)[N])
{
    return QString::fromUtf16(s, N - 1);
}
} // namespace detalhe

inline const std::vector<TextoHostil> &textosHostis()
{
    using detalhe::t;
    static const std::vector<TextoHostil> casos = {
        {"NUL no meio", t(u"Rua das\0 Flores"), t(u"Rua das Flores"), t(u"Rua das Flores")},
        {"BEL", t(u"Vila\a Nova"), t(u"Vila Nova"), t(u"Vila Nova")},
        {"ESC", t(u"\x1b[1mJardim\x1b[0m Europa"), t(u"[1mJardim[0m Europa"), t(u"[1mJardim[0m Europa")},
        {"backspace", t(u"Bela\b\b Vista"), t(u"Bela Vista"), t(u"Bela Vista")},
        {"DEL e C1", t(u"Boa\x7f Viagem\x9b"), t(u"Boa Viagem"), t(u"Boa Viagem")},
        {"U+202E", t(u"Loja \u202Eodnum"), t(u"Loja odnum"), t(u"Loja odnum")},
        {"U+2066", t(u"\u2066Beta\u2069 Ltda"), t(u"Beta Ltda"), t(u"Beta Ltda")},
        {"tab", t(u"Rua A\tCentro"), t(u"Rua A Centro"), t(u"Rua A Centro")},
        {"quebra de linha", t(u"Rua A\r\nCentro\nSul"), t(u"Rua A Centro Sul"), t(u"Rua A\r\nCentro\nSul")},
    };
    return casos;
}

} // namespace testing_support
