#include "App.h"
#include "os/Module.h"

int main(int argc, char** argv) {
  dirur::CMarvekZYApp app;
  app.arguments.assign(argv, argv + argc);
  app.programFile = os::GetModuleFileName(nullptr);
  if (!app.InitInstance()) return 1;
  return app.Run();
}
