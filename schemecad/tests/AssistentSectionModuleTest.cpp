/*
 * Loads the module library at run time and reaches its entry point, interface object and language
 * setup by exported name. Test and assistant share one scheme object, so the dialog's edits are
 * read straight back from it. Start-up runs init message, language, then desk registration, and
 * the end undoes this from the assistant back to the unload message.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "HeatingDeskDouble.h"
#include "ModelessDialog.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxUiInterface.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"
#include "ui/Host.h"

#include <memory>

namespace {

// The installed module as a desktop module drives it: a click on a storey's riser pipe in the
// assistant's preview opens the section dialog, and what is typed there lands in the scheme.
class AssistentSectionModule : public schemetest::SchemeTest {};

TEST_F(AssistentSectionModule, AClickOnTheRiserPipeEditsItsSection) {
  os::HMODULE module = os::LoadLibrary(SCHEMECAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  // The string is the mangled name of the static CVxUiInterface::GetImplPtr(), so renaming the
  // class or method, or adding a parameter, makes this lookup fail.
  auto implPtr = reinterpret_cast<CVxUiInterface* (*)()>(
      os::GetProcAddress(module, "_ZN14CVxUiInterface10GetImplPtrEv"));
  auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
  ASSERT_TRUE(entry && implPtr && language);
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  language(0, "de");
  CVxUiInterface* vx = implPtr();
  ExportsTestModule exports;
  schemetest::HeatingDeskDouble desk(&exports, CStrangSchema::kHeating);
  vx->RegisterModule(&desk, CStrangSchema::kHeating);

  CStrangSchema scheme;
  scheme.New(CStrangSchema::kHeating);
  scheme.InsertStrang(0);
  scheme.InsertStorey(0);
  scheme.InsertStorey(1);
  // Cleared after the inserts so that they cannot satisfy the IsModified check at the end.
  scheme.Modified = 0;
  ui::CWnd part;
  ASSERT_TRUE(part.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                            ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
  std::unique_ptr<CModelessDialog> assistant(vx->OpenSchemeAssistant(scheme, &part));
  ASSERT_TRUE(assistant);
  ui::ShowWindow(assistant->m_hWnd, ui::SW_SHOW);
  const SchemaData::tIntSegment pipe = scheme.GetStrang(0, 0).PreviewSegment;
  ASSERT_NE(pipe.y1, pipe.y2);
  ui::ScriptedHost host;
  std::string caption;
  // Queued before the click, so the script is ready when the dialog appears.
  host.Then([&](ui::HWND dialog) {
    caption = ui::GetWindowText(dialog);
    // German decimal comma: "3,5" must arrive as 3.5.
    ui::SetWindowText(ui::GetDlgItem(dialog, 2664), "3,5");
    ui::SetWindowText(ui::GetDlgItem(dialog, 2663), "2");
    ui::SendMessage(dialog, ui::WM_COMMAND, ui::IDOK, 0);
  });
  // Aims at mid-pipe: y1 = 100 and y2 = 180 would give 140.
  ui::ClickAt(assistant->m_hWnd, ui::POINT{pipe.x1, (pipe.y1 + pipe.y2) / 2});
  ui::PumpMessages();
  EXPECT_EQ(caption, "Teilstreckendaten");
  EXPECT_EQ(scheme.GetStrang(0, 0).Section.Length, 3.5);
  EXPECT_EQ(scheme.GetStrang(0, 0).Section.AddBend90Count, 2);
  EXPECT_EQ(scheme.IsModified(), 1);
  assistant.reset();
  part.DestroyWindow();
  vx->RegisterModule(nullptr, CStrangSchema::kHeating);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
}

}  // namespace
