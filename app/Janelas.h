#pragma once

namespace zeltra {

class TfrmPrincipal;

// The one place where the subsystems meet: the only file that includes the headers of every
// subsystem. It fills the table of services (before the data module is created, since start-up
// may run the update check) and plugs the windows into the main window's commands.
void registraServicos();
void registraJanelas(TfrmPrincipal &principal);
// The services' last step, once the program has closed everything: a new version installed
// during the run starts now.
void finalizaServicos();

} // namespace zeltra
