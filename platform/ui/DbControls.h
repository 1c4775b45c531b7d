#pragma once

#include "db/Query.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringListModel>
#include <QTableView>

#include <functional>

namespace zeltra::db {
class QueryModel;
} // namespace zeltra::db

// Controls bound to a field of a query, in the manner of the classic data-aware controls:
// they show the current row (the pending row while inserting or editing) and write what the
// user enters into the pending row; the query asks them for what they hold before a post.
namespace zeltra::ui {

// The tie between one control and one field.
class VinculoCampo : public QObject {
    Q_OBJECT
public:
    VinculoCampo(QObject *parent, std::function<void()> mostra, std::function<void()> grava = {});
    void liga(db::Query *query, const QString &campo);
    db::Query *query() const { return query_; }
    const QString &nomeCampo() const { return campo_; }
    // The field, when the query is open and has it.
    db::Field *campo() const;
    bool editando() const;

private:
    QPointer<db::Query> query_;
    QString campo_;
    std::function<void()> mostra_;
    std::function<void()> grava_;
};

// One line of text. Text fields take each change at once; other fields (numbers, money,
// dates) when the user leaves the control or presses Enter, and refuse what does not convert.
// What the user types or pastes is kept without control characters (see text::withoutControls).
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo);
    VinculoCampo *vinculo() const { return vinculo_; }

    // An edit mask in the classic notation: "99999-999;1; " (9 a digit, literals stored).
    // An empty mask removes it.
    void setMascara(const QString &mascara);
    // Writes the text to the field; false (with the message shown) when it does not convert.
    bool grava();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void mostra();
    QString valorDigitado() const;
    // The typed value without control characters, which the control then shows too.
    QString semControles();
    VinculoCampo *vinculo_;
    bool mostrando_ = false;
    QString recusado_;   // the text last refused, not reported twice
};

// Several lines of text: the user's line breaks are kept, control characters are not.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo);

private:
    void mostra();
    void tiraControles();
    VinculoCampo *vinculo_;
    bool mostrando_ = false;
};

// A list over a query of any size (a hundred thousand clients): its width is the form's and its
// rows are all of one height, so that neither is worked out row by row.
void listaLonga(QComboBox *lista);

// Shows one column of the query's rows in the list, with no row chosen; returns the model.
db::QueryModel *mostraLista(QComboBox *lista, db::Query *query, const QString &exibe);

// A list of another query's rows, showing one column and writing the row's key to the field.
// Dropped down, it shows about sixteen rows under the control; typing reaches every row of the
// list (see db::QueryModel); Enter takes the row the user moved to, and closes the list without
// a choice when the user moved to none: a list dropped over an empty field offers no row.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo, db::Query *lista, const QString &chave, const QString &exibe);
    // Bound as liga does, for a list that may be long (every client): the control reads the list
    // of its own (sqlDaLista) only when the user drops it down, types into the control or turns
    // the wheel over it, and closes it when the control is left, so that it is read anew each
    // time and held only while in use; meanwhile the control shows the text `nome` gives for the
    // field's key (a null text: a key of no row, shown empty), whatever the size of the list.
    void ligaSobDemanda(db::Query *query, const QString &campo, db::Connection &conexao, const QStringList &sqlDaLista,
                        const QString &chave, const QString &exibe, std::function<QVariant(const QVariant &chave)> nome);
    // The list alone, bound to no field (a search criterion): the choice is read with chave().
    void ligaLista(db::Query *lista, const QString &chave, const QString &exibe);
    // The key of the chosen row, null when none is chosen; choosing by key (null clears).
    QVariant chave() const;
    void escolheChave(const QVariant &chave);
    // Drops the list down when the control is entered.
    void setAbreAoEntrar(bool abre) { abreAoEntrar_ = abre; }
    db::Query *lista() const { return lista_; }

    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the field and the list: shows the field's row whenever either changes.
    void acompanha(db::Query *query, const QString &campo);
    void mostra();
    void mostraPelaChave();
    void escolhe(int linha);
    int linhaDaChave(const QVariant &chave);
    // A list read on demand: the whole list in the control, or back to the one row shown.
    void usaLista();
    void largaLista();
    VinculoCampo *vinculo_;
    QPointer<db::Query> lista_;
    db::QueryModel *modelo_ = nullptr;
    QString chave_;
    bool abreAoEntrar_ = false;
    bool mostrando_ = false;
    std::function<QVariant(const QVariant &)> nomeDaChave_;   // set for a list read on demand
    QStringListModel *linhaMostrada_ = nullptr;               // the one row shown meanwhile
    QVariant chaveMostrada_;
    bool listaEmUso_ = true;
};

// A picture kept in a binary field, shown as large as the control allows with its proportions,
// centred.
class DbImagem : public QLabel {
    Q_OBJECT
public:
    explicit DbImagem(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo);
    // Loads a picture file into the field; false when it is not a picture of an accepted format.
    bool carregaArquivo(const QString &arquivo);
    // The picture formats taken from files, as Qt names them ("bmp", "jpeg", "png"); empty takes any.
    void setFormatos(const QStringList &formatos) { formatos_ = formatos; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void mostra();
    void ajusta();
    VinculoCampo *vinculo_;
    QStringList formatos_;
    QPixmap figura_;
};

// A read-only grid over a query: one row per record, the query's cursor and the selected
// row move together. Ctrl+Delete is swallowed; Enter and double-click choose the row. Rows are
// read a screenful at a time as they come into view, whichever columns show; Ctrl+End reads on
// to the last. A column is as wide as its width asks, and wider when its title or a value in
// view needs it: every value shows whole, in any look.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura = 0;
    };

    explicit DbGrid(QWidget *parent = nullptr);
    void liga(db::Query *query, const QList<Coluna> &colunas = {});
    db::QueryModel *modelo() const { return modelo_; }

signals:
    void escolhido();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void changeEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override;

private:
    void acompanhaCursor();
    void alargaColunas();
    void preencheAVista();
    void leAte(int linhas);
    int linhasNaTela() const;
    QPointer<db::Query> query_;
    db::QueryModel *modelo_ = nullptr;
    bool sincronizando_ = false;
    bool preenchendo_ = false;
    bool alargando_ = false;
    QList<Coluna> colunas_;
};

// The list dropped down as wide as the widest of its rows in view (measured as they come into
// view), never narrower than the control.
void listaInteira(QComboBox *lista);

// Converts a mask in the classic notation ("(99) 9999-9999;1; ") to Qt's input mask.
QString mascaraQt(const QString &mascara);

} // namespace zeltra::ui
