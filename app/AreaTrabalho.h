#pragma once

#include <QMdiArea>
#include <QPixmap>

namespace zeltra {

// The main window's work area: child windows float over the background picture, which is
// drawn centred at its own size.
class AreaTrabalho : public QMdiArea {
    Q_OBJECT
public:
    explicit AreaTrabalho(QWidget *parent = nullptr);
    void setFigura(const QPixmap &figura);
    const QPixmap &figura() const { return figura_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void acompanhaAparencia();
    QPixmap figura_;
};

} // namespace zeltra
