#pragma once

#include <QWidget>

class QTimer;

namespace zeltra {

// The waiting animation of the online services: a row of dots with a light running along it,
// moving from the moment it is created.
class Animacao : public QWidget {
    Q_OBJECT
public:
    explicit Animacao(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {100, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *relogio_;
    int passo_ = 0;
};

} // namespace zeltra
