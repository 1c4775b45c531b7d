#pragma once

#include "dmDados.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zeltra::massa {

// The program as a benchmark starts it: a folder of its own (made in pastaBase, or among the
// system's temporary ones) with a copy of the database in "Dados", the installation settings
// there, the services plugged in and the data module open on the copy. The main window is the
// benchmark's own.
struct ProgramaMedido {
    explicit ProgramaMedido(const QString &banco, const QString &pastaBase = QString());

    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
};

} // namespace zeltra::massa
