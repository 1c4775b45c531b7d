#pragma once

#include <QString>

// The shared routines that windows of every subsystem use.
namespace zeltra {

// The characters "0" to "9" of the text, in order; "0" when there are none.
QString SoNumeros(const QString &text);

} // namespace zeltra
