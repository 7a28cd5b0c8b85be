#include "../../cadframework/tests/CadTestDrawing.h"
#include "../../platform/os/tests/TestSupport.h"
#include "MarvekVars.h"
#include "PotableCadApp.h"
#include "VxRnModuleExports.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The installed module as the host loads it: the desktop's settings command opens the settings
// dialog from the module's own language module, and OK stores the velocity the user typed.
TEST_F(CadTestDrawing, TheInstalledModuleRunsTheCalculationSettingsDialog) {
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR);
  os::HMODULE module = os::LoadLibrary(POTABLECAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  auto exports = reinterpret_cast<CVxRnModuleExports* (*)()>(os::GetProcAddress(module, "GetImplPtr"));
  ASSERT_TRUE(entry && exports);
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  // The host starts the module's language as it starts the language of each module it loads.
  auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
  ASSERT_TRUE(language);
  language(0, "de");
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  host.Then([](ui::HWND d) {
    ui::SetWindowText(ui::GetDlgItem(d, 21009), "1.5");
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  std::string settings;
  exports()->EditCalcSettings(settings);
  EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Berechnungseinstellungen"});
  MARVEKVARS drawing;
  EXPECT_DOUBLE_EQ(drawing.getDoubleValue("TW_VMAX1", kVarsDrawing), 1.5);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
}

}  // namespace
