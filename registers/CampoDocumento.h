#pragma once

#include <QObject>
#include <QPointer>

namespace zeltra::db {
class Query;
}
namespace zeltra::ui {
class DbEdit;
}

namespace zeltra {

// The CPF/CNPJ field of a register: checked when the user leaves it and again at the start of
// Save, and stored with its punctuation.
class CampoDocumento : public QObject {
    Q_OBJECT
public:
    CampoDocumento(ui::DbEdit *edit, db::Query *query, const QString &campo, QObject *parent);

    // The field check: while inserting or editing, writes the bare digits (or an alphanumeric
    // CNPJ in capitals) to the field and checks them; a wrong number gets its message
    // (caption "Atenção", error icon) and the focus back. Returns and keeps CampoValido.
    bool verifica();
    bool CampoValido = false;

    // The storing format, for the query's before-post handler.
    void formataAntesDeGravar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<ui::DbEdit> edit_;
    QPointer<db::Query> query_;
    QString campo_;
    bool verificando_ = false;
};

} // namespace zeltra
