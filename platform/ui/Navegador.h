#pragma once

#include <QUrl>

#include <functional>

// Opening web pages in the default browser and "mailto:" addresses in the mail client.
// Tests put a recorder in place of the system's handler.
namespace zeltra::ui {

void abreEndereco(const QUrl &url);
void setAbridorDeEnderecos(std::function<void(const QUrl &)> abridor);

} // namespace zeltra::ui
