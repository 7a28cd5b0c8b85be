#include "App.h"
#include "os/Module.h"
#include "uix11/X11Host.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  // On screen when a display opens and no input script is given; headless otherwise.
  std::unique_ptr<ui::X11Host> screen = ui::ChooseHost("MVK_UI_SCRIPT");
  dirur::CMarvekZYApp app;
  if (screen)
    // The message loop ends as the host stops answering; the changed project is stored for the next
    // start first, then the program shuts down as when its window is closed (settings written).
    screen->SetDisplayLostHandler([&app] {
      std::cerr << "Dirur: the connection to the display was lost\n";
      app.OnDisplayLost();
    });
  app.arguments.assign(argv, argv + argc);
  app.programFile = os::GetModuleFileName(nullptr);
  if (!app.InitInstance()) return 1;
  // Neither a screen nor a script: nobody could use the program.
  const char* script = std::getenv("MVK_UI_SCRIPT");
  if (!screen && (!script || !*script)) {
    std::cerr << "Dirur: keine Anzeige und kein Eingabeskript: DISPLAY nennt keine Anzeige, die sich öffnen "
                 "lässt, und MVK_UI_SCRIPT ist nicht gesetzt. Das Programm wird beendet.\n";
    app.ExitInstance();
    return 1;
  }
  return app.Run();
}
