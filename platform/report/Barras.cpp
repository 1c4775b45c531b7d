#include "report/Barras.h"

#include <qrencode.h>

#include <memory>

namespace zeltra::report {
namespace {

constexpr int kLargo = 3;
// The widths of each digit's five elements, 1 for narrow and 3 for wide.
constexpr const char *kPadroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                      "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

int modulos(char elemento) { return elemento == 'w' ? kLargo : 1; }

bool soDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int modulosI25(int digitos) { return 4 + digitos * 9 + 5; }

std::vector<Faixa> barrasI25(const QString &digitos, double largura)
{
    std::vector<Faixa> barras;
    if (digitos.isEmpty() || digitos.size() % 2 != 0 || !soDigitos(digitos))
        return barras;
    const double estreita = largura / modulosI25(static_cast<int>(digitos.size()));
    double x = 0;
    // Elements alternate bar and space; only bars are kept.
    const auto elemento = [&](int n, bool barra) {
        if (barra)
            barras.push_back({x, n * estreita});
        x += n * estreita;
    };
    for (int i = 0; i < 4; ++i)
        elemento(1, i % 2 == 0);
    for (qsizetype par = 0; par < digitos.size(); par += 2) {
        const char *deBarras = kPadroes[digitos.at(par).digitValue()];
        const char *deEspacos = kPadroes[digitos.at(par + 1).digitValue()];
        for (int i = 0; i < 5; ++i) {
            elemento(modulos(deBarras[i]), true);
            elemento(modulos(deEspacos[i]), false);
        }
    }
    elemento(kLargo, true);
    elemento(1, false);
    elemento(1, true);
    return barras;
}

ModulosQr modulosQr(const QString &texto)
{
    ModulosQr qr;
    const QByteArray bytes = texto.toUtf8();
    if (bytes.isEmpty())
        return qr;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!codigo)
        return qr;
    qr.lado = codigo->width;
    qr.linhas.resize(static_cast<size_t>(qr.lado));
    for (int y = 0; y < qr.lado; ++y) {
        const unsigned char *linha = codigo->data + static_cast<ptrdiff_t>(y) * qr.lado;
        for (int x = 0; x < qr.lado;) {
            if ((linha[x] & 1) == 0) {
                ++x;
                continue;
            }
            const int inicio = x;
            while (x < qr.lado && (linha[x] & 1) != 0)
                ++x;
            qr.linhas[static_cast<size_t>(y)].push_back({double(inicio), double(x - inicio)});
        }
    }
    return qr;
}

} // namespace zeltra::report
