// Style files of the desktop ("*Style.xml" in the styles folder): listed as the program lists them,
// then loaded by the visual manager and drawn.
#include "fuzz/FuzzEntry.h"

#include "dirur/include/App.h"
#include "gfx/DC.h"
#include "groundwork/VisualManager.h"

#include <filesystem>

MVK_FUZZ_TARGET(style) {
  mvkfuzz::QuietMessages();
  const std::string folder = mvkfuzz::ScratchFolder() + "/Styles/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  mvkfuzz::ScratchFile(data, size, "Styles/Fuzz_Style.xml");
  std::vector<std::string> files, names;
  dirur::ScanStyleFolder(folder, files, names);
  gw::CVisualManager& manager = gw::CVisualManager::GetInstance();
  if (manager.LoadStyle(folder + "Fuzz_Style.xml")) {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreateRecording(800, 60);
    manager.DrawFrameBackground(*dc, 800, 60);
  }
  gw::CVisualManager::DestroyInstance();
  return 0;
}
