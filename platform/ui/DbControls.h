#pragma once

#include "db/Query.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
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
    VinculoCampo *vinculo_;
    bool mostrando_ = false;
    QString recusado_;   // the text last refused, not reported twice
};

// Several lines of text.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo);

private:
    void mostra();
    VinculoCampo *vinculo_;
    bool mostrando_ = false;
};

// The dropped list of a list over a query reads the rest of its rows before the letters typed
// are looked up, so that typing reaches any row, not only those read so far.
void buscaEmTodasAsLinhas(QComboBox *lista);

// A list of another query's rows, showing one column and writing the row's key to the field.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo, db::Query *lista, const QString &chave, const QString &exibe);
    // Drops the list down when the control is entered.
    void setAbreAoEntrar(bool abre) { abreAoEntrar_ = abre; }
    db::Query *lista() const { return lista_; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void mostra();
    void escolhe(int linha);
    VinculoCampo *vinculo_;
    QPointer<db::Query> lista_;
    db::QueryModel *modelo_ = nullptr;
    QString chave_;
    bool abreAoEntrar_ = false;
    bool mostrando_ = false;
};

// A picture kept in a binary field, shown stretched to the control.
class DbImagem : public QLabel {
    Q_OBJECT
public:
    explicit DbImagem(QWidget *parent = nullptr);
    void liga(db::Query *query, const QString &campo);
    // Loads a picture file into the field; false when it is not a picture of an accepted format.
    bool carregaArquivo(const QString &arquivo);
    // The picture formats taken from files, as Qt names them ("bmp", "jpeg"); empty takes any.
    void setFormatos(const QStringList &formatos) { formatos_ = formatos; }

private:
    void mostra();
    VinculoCampo *vinculo_;
    QStringList formatos_;
};

// A read-only grid over a query: one row per record, the query's cursor and the selected
// row move together. Ctrl+Delete is swallowed; Enter and double-click choose the row.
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

private:
    void acompanhaCursor();
    QPointer<db::Query> query_;
    db::QueryModel *modelo_ = nullptr;
    bool sincronizando_ = false;
};

// Converts a mask in the classic notation ("(99) 9999-9999;1; ") to Qt's input mask.
QString mascaraQt(const QString &mascara);

} // namespace zeltra::ui
