#include "ui/Navegador.h"

#include <QDesktopServices>

namespace zeltra::ui {
namespace {

std::function<void(const QUrl &)> &abridor()
{
    static std::function<void(const QUrl &)> a;
    return a;
}

} // namespace

void abreEndereco(const QUrl &url)
{
    if (abridor())
        abridor()(url);
    else
        QDesktopServices::openUrl(url);
}

void setAbridorDeEnderecos(std::function<void(const QUrl &)> a)
{
    abridor() = std::move(a);
}

} // namespace zeltra::ui
