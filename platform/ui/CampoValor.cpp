/*
 * A right-aligned amount field that accepts only Brazilian-style digits and reformats a valid
 * amount when the focus leaves.
 */
#include "ui/CampoValor.h"

#include "Formats.h"

#include <QRegularExpressionValidator>

namespace zeltra::ui {

CampoValor::CampoValor(QWidget *parent) : QLineEdit(parent)
{
    setProperty("papel", QStringLiteral("campo"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Allows a minus, up to 19 digits and points, then a comma with up to four decimals.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]{0,19}(,[0-9]{0,4})?")), this));
}

std::optional<Money> CampoValor::valor() const
{
    const QString texto = text().trimmed();
    if (texto.isEmpty())
        return Money();
    return Money::parse(texto);
}

void CampoValor::setValor(Money valor)
{
    setText(formats::formatMoney(valor, formato_));
}

void CampoValor::setFormato(const QString &formato)
{
    formato_ = formato;
}

void CampoValor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Empty or unparsable text is left as typed.
    if (const std::optional<Money> v = valor(); v && !text().trimmed().isEmpty())
        setValor(*v);
}

} // namespace zeltra::ui
