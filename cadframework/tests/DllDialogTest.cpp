#include "../../platform/ui/tests/DialogTemplateWriter.h"
#include "CadTestDrawing.h"
#include "DllDialog.h"
#include "ModuleShell.h"

#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/ResourceImage.h"
#include "os/ResourceState.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

using namespace ui;

namespace {

constexpr UINT kTemplateId = 3200;

// A dialog with an edit control 100 and a button 101.
std::vector<uint8_t> twoControls() {
  DialogTemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 160, 60, "Modul");
  t.Item(0, 100, 0x81, 5, 5, 60, 14, "x");
  t.Item(0, 101, 0x80, 5, 23, 60, 14, "x");
  return t.Bytes();
}

class ProbeDialog : public CDllDialog {
 public:
  ProbeDialog() : CDllDialog(kTemplateId) {}
  BOOL OnInitDialog() override {
    userData = ui::GetWindowLong(m_hWnd, GWL_USERDATA);
    ownHelp = ui::GetWindowContextHelpId(m_hWnd);
    editHelp = ui::GetWindowContextHelpId(ui::GetDlgItem(m_hWnd, 100));
    mapped = mappedDuringInit;
    return CDllDialog::OnInitDialog();
  }
  LONG userData = 0;
  DWORD ownHelp = 0;
  DWORD editHelp = 0;
  int mapped = 0;
  static inline int mappedDuringInit = 0;
};

}  // namespace

TEST(DllDialog, InitialisationSeesHelpIdsAndF1IsSwallowed) {
  int tableCalls = 0;
  UINT seenUserData = 0;
  setModuleShell({{}, [&](CDialog* dialog) {
                    ++tableCalls;
                    ProbeDialog::mappedDuringInit = tableCalls;
                    seenUserData = static_cast<UINT>(GetWindowLong(dialog->m_hWnd, GWL_USERDATA));
                  }});
  os::RecordingMessageBoxHost boxes;
  ScriptedHost host;
  ProbeDialog dialog;
  EXPECT_EQ(dialog.m_nIDHelp, kTemplateId);
  ASSERT_TRUE(dialog.InitModalIndirect(twoControls()));
  LRESULT help = -1;
  host.Then([&](HWND modal) {
    help = SendMessage(modal, WM_HELP, 0, 0);
    SendMessage(modal, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(help, 0);
  EXPECT_EQ(tableCalls, 1);
  EXPECT_EQ(seenUserData, kTemplateId);
  EXPECT_EQ(dialog.userData, static_cast<LONG>(kTemplateId));
  EXPECT_EQ(dialog.ownHelp, kTemplateId);
  EXPECT_EQ(dialog.editHelp, kTemplateId + 100);
  EXPECT_EQ(dialog.mapped, 1);
  setModuleShell({});
}

TEST(DllDialog, ControlHelpersIgnoreMissingIds) {
  ProbeDialog dialog;
  // No window yet: nothing happens.
  showDlgItem(&dialog, 100, false);
  enableDlgItem(nullptr, 100, false);
  ASSERT_TRUE(dialog.CreateIndirect(twoControls()));
  HWND edit = GetDlgItem(dialog.m_hWnd, 100);
  struct Case {
    const char* name;
    std::function<void(int id)> call;
    std::function<bool()> changed;
  };
  const std::vector<Case> cases = {
      {"hide", [&](int id) { showDlgItem(&dialog, id, false); },
       [&] { return !(GetWindowLong(edit, GWL_STYLE) & WS_VISIBLE); }},
      {"show", [&](int id) { showDlgItem(&dialog, id, true); },
       [&] { return (GetWindowLong(edit, GWL_STYLE) & WS_VISIBLE) != 0; }},
      {"disable", [&](int id) { enableDlgItem(&dialog, id, false); }, [&] { return !IsWindowEnabled(edit); }},
      {"enable", [&](int id) { enableDlgItem(&dialog, id, true); },
       [&] { return IsWindowEnabled(edit) != 0; }},
      {"read only", [&](int id) { setDlgItemReadOnly(&dialog, id, true); },
       [&] { return (GetWindowLong(edit, GWL_STYLE) & ES_READONLY) != 0; }},
  };
  for (const Case& c : cases) {
    c.call(999);
    EXPECT_FALSE(c.changed()) << c.name << " by a missing id";
    c.call(100);
    EXPECT_TRUE(c.changed()) << c.name;
  }
  dialog.DestroyWindow();
}

TEST(DllDialog, StringsFromTheModuleResources) {
  TempFolder folder;
  os::ResourceImageWriter writer;
  std::array<std::string, 16> block{};
  block[1] = "Größe";                       // id 401
  block[2] = std::string(2000, 'x');        // id 402
  block[3] = std::string(1022, 'a') + "ö";  // id 403: the last character would be cut
  ASSERT_TRUE(writer.Add(os::RT_STRING, 26, os::MakeStringTableBlock(block)));
  std::vector<uint8_t> image = writer.Build();
  std::string path = folder.path() + "/Modul.de";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  os::HMODULE module = os::LoadLibrary(path);
  ASSERT_NE(module, nullptr);
  // Found like the framework finds it: here as the resources of an extension module.
  os::RegisterExtensionModule(module);

  std::string text;
  EXPECT_TRUE(mvkLoadString(text, 401));
  EXPECT_EQ(text, "Größe");
  EXPECT_FALSE(mvkLoadString(text, 404));
  struct Case {
    UINT id;
    const char* expected;  // null: no text
  };
  const std::string first1023(1023, 'x');
  const std::string cutBefore(1022, 'a');
  const Case cases[] = {
      {401, "Größe"}, {402, first1023.c_str()}, {403, cutBefore.c_str()}, {404, nullptr}, {9999, nullptr}};
  for (const Case& c : cases) {
    const char* got = mvkLoadStringBuffer(c.id);
    if (!c.expected)
      EXPECT_EQ(got, nullptr) << c.id;
    else
      EXPECT_STREQ(got, c.expected) << c.id;
  }
  os::UnregisterExtensionModule(module);
  os::FreeLibrary(module);
}
