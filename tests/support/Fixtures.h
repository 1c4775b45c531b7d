#pragma once

#include "QtPrinters.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

class QWidget;

namespace zeltra::db {
class Connection;
}

namespace testing_support {

inline constexpr const char *kPassword = "k7d3m9x2q8w4";

// A fresh copy of the supplied database in the folder, as "Dados.mdb"; returns its path.
QString copySuppliedDatabase(const QString &folder);

// Opens the file with the default password.
void openDatabase(zeltra::db::Connection &connection, const QString &path);

// Rewrites the database file as the program's earlier versions wrote it: without the index of the
// title search's notes, in SQLCipher 3's scheme, with the default password, by Debian's sqlcipher
// (from a plain copy that this engine decrypts).
void toOldScheme(const QString &path);

// Shows the window and makes it the active one, so that focus and keys behave as on a desktop.
void showActive(QWidget &window);

// Runs action on the next modal dialog (or top-level widget of type T) once it shows,
// from inside its event loop. Fails the test when none shows within the time.
void whenShown(const std::function<bool(QWidget *)> &isWanted, const std::function<void(QWidget *)> &action,
               int timeoutMs = 5000);

template <typename T>
void whenDialogShown(const std::function<void(T *)> &action)
{
    whenShown([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
              [action](QWidget *w) { action(qobject_cast<T *>(w)); });
}

} // namespace testing_support
