#include "App.h"
#include "os/Module.h"
#include "uix11/X11Host.h"

#include <iostream>

int main(int argc, char** argv) {
  // On screen when a display opens and no input script is given; headless otherwise.
  std::unique_ptr<ui::X11Host> screen = ui::ChooseHost("MVK_UI_SCRIPT");
  if (screen)
    // The message loop ends as the host stops answering; the program then shuts down as when its
    // window is closed (settings written).
    screen->SetDisplayLostHandler([] { std::cerr << "Dirur: the connection to the display was lost\n"; });
  dirur::CMarvekZYApp app;
  app.arguments.assign(argv, argv + argc);
  app.programFile = os::GetModuleFileName(nullptr);
  if (!app.InitInstance()) return 1;
  return app.Run();
}
