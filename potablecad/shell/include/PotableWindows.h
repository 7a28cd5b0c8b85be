#pragma once
// The module's windows behind its engine: what the module's start-up installs so that the engine's
// operations open their dialogs and show their progress in the running program (the editor of each
// component class, the connection-designation choice, the wait message and the circulation box, the
// commands that show dialogs and the pump-catalogue dialog). The engine runs without them.

// Installs them; a second call installs them anew.
void installPotableWindows();
