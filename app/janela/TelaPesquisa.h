#pragma once

#include <QDialog>

#include <optional>

namespace zeltra {

// What a search window hands back: the chosen record's key (a client's code, a title's
// number) and, for a title, the second part of its key (its company).
struct EscolhaPesquisa {
    qint64 chave = 0;
    std::optional<qint64> chave2;
};

// A search window: modal, opened through the main window's AbrePesquisa. Choosing a row hands
// its key back and closes the window with OK; closed any other way it hands back nothing.
class TelaPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TelaPesquisa(QWidget *parent = nullptr) : QDialog(parent) {}

signals:
    void escolhido(const zeltra::EscolhaPesquisa &escolha);

protected:
    void escolhe(const EscolhaPesquisa &escolha)
    {
        emit escolhido(escolha);
        accept();
    }
};

} // namespace zeltra
