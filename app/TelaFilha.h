#pragma once

#include <QWidget>

namespace zeltra {

// A window that lives in the main window's work area (a register, the report): one instance
// per class, opened through AbreTela, destroyed when it closes. A window whose record is still
// being edited refuses to close by ignoring its close event.
class TelaFilha : public QWidget {
    Q_OBJECT
public:
    explicit TelaFilha(QWidget *parent = nullptr) : QWidget(parent) {}
};

} // namespace zeltra
