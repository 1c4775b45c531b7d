#pragma once

#include "ui/DbControls.h"

#include <QDate>

class QCalendarWidget;
class QFrame;

namespace zeltra::ui {

// A date typed as dd/mm/yyyy that may be left empty, with a calendar (opened by its button, F4 or
// Alt+Down) that also offers "Hoje" and "Limpar". Bound to a date field it is a DbEdit like any
// other, a date picked going to the field; on its own, the window reads data().
class CampoData : public DbEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget *parent = nullptr);

    // The date shown; null when the field is empty or holds no whole, valid date.
    QDate data() const;
    // A null date empties the field.
    void setData(const QDate &data);
    void limpa() { setData(QDate()); }
    bool vazio() const;
    // Empty when the field is empty or holds a valid date; otherwise the message for the user.
    QString confere() const;

    void abreCalendario();
    // The calendar's window; null until it first drops down.
    QFrame *calendario() const { return popup_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void montaCalendario();
    void escolhe(const QDate &data);
    QFrame *popup_ = nullptr;
    QCalendarWidget *calendarioWidget_ = nullptr;
};

} // namespace zeltra::ui
