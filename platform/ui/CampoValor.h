#pragma once

#include "Money.h"

#include <QLineEdit>

#include <optional>

namespace zeltra::ui {

// An amount typed the Brazilian way (1.234,56 or 1234,56) whatever the machine's locale, shown
// with the thousands point once the field is left.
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
