#pragma once

#include <QComboBox>
#include <QPointer>

#include <optional>

namespace zeltra::db {
class Query;
class QueryModel;
}

namespace zeltra::ui {

// A list of another query's rows showing one column, whose choice is a row's key or nothing:
// the list of a filter rather than of a record's field. Delete clears the choice. What it shows
// is what filters: disabled, it shows no choice and has none, and the choice it had comes back
// when it is enabled again.
class ListaEscolha : public QComboBox {
    Q_OBJECT
public:
    explicit ListaEscolha(QWidget *parent = nullptr);
    void liga(db::Query *lista, const QString &chave, const QString &exibe);

    // The chosen row's key; nothing when the list shows no entry.
    std::optional<qint64> escolha() const;
    // Shows the row with that key (reading the list as far as it); nothing, or a key that is
    // not in the list, clears the choice. A disabled list keeps it for when it is enabled.
    void escolhe(std::optional<qint64> chave);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void mostra(std::optional<qint64> chave);
    std::optional<qint64> guardada_;   // the choice of a disabled list
    QPointer<db::Query> lista_;
    db::QueryModel *modelo_ = nullptr;
    QString chave_;
};

} // namespace zeltra::ui
