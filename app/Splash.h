#pragma once

#include <QDialog>

class QLabel;

namespace zeltra {

// The splash window: borderless, 550 x 319, centred, one stretched picture; it closes
// itself after a second.
class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(const QPixmap &figura, QWidget *parent = nullptr);
    static constexpr int kDuracaoMs = 1000;

private:
    QLabel *Image1;
};

} // namespace zeltra
