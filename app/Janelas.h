#pragma once

namespace zeltra {

class TfrmPrincipal;

// Plugs the windows of every subsystem into the main window's commands.
void registraJanelas(TfrmPrincipal &principal);

} // namespace zeltra
