#pragma once

#include "Money.h"
#include "ui/DbControls.h"

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;
class QFrame;

// Input fields for dates and amounts, typed the Brazilian way whatever the machine's locale.
namespace zeltra::ui {

// A date typed as dd/mm/yyyy (a two-digit year also goes), or picked in a calendar that has a
// "Hoje" (today) button: the button at its right, F4 or Alt+Down open it. It may stay empty.
// Bound to a date field it is a DbEdit like any other; on its own, the window reads data().
class CampoData : public DbEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget *parent = nullptr);

    // The date typed; null while the field is empty or holds no whole date.
    QDate data() const;
    // True when the field is empty.
    bool vazio() const;
    // A null date empties the field.
    void setData(const QDate &data);

    void abreCalendario();
    QCalendarWidget *calendario() const { return calendario_; }

signals:
    // A date was picked in the calendar (or "Hoje" was pressed).
    void dataEscolhida(const QDate &data);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void escolhe(const QDate &data);
    QFrame *janela_ = nullptr;
    QCalendarWidget *calendario_ = nullptr;
};

// An amount typed as 1.234,56 or 1234,56, shown with the thousands point once the field is left.
class CampoValor : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoValor(QWidget *parent = nullptr);

    // The amount typed: zero while empty, nothing when the text is not an amount.
    std::optional<Money> valor() const;
    void setValor(Money valor);

    // How the amount shows ("###,###,###0.00").
    void setFormato(const QString &formato);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString formato_ = QStringLiteral("###,###,###0.00");
};

} // namespace zeltra::ui
