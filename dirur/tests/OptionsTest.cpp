/*
 * Drives the online update page, the settings sheet and two colour dialogs, then compares
 * controls, registry values, secret store, grid colours and painted pixels with what is expected.
 * Each fixture redirects the registry and the secret store before a page is created, because pages
 * read their start values at creation. Modal dialogs are worked from inside: steps queued on a
 * scripted host run while DoModal is active, and the last one ends the dialog with IDOK or
 * IDCANCEL. Colours, help hooks and the colour dialog's answer are shared state outside the
 * dialogs, so tests set them first and some put them back afterwards.
 */
#include "DesktopFixture.h"
#include "GridCtrl.h"
#include "Options.h"
#include "fetchwell/LibraryFilesManager.h"
#include "gfx/DC.h"
#include "groundwork/Services.h"
#include "groundwork/VisualStyle.h"
#include "os/Registry.h"
#include "os/SecretStore.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

namespace dirur::test {
namespace {

// Commas count as dots, and a colon at position 0 does not separate. So "a:b:3128" gives "a:b" and
// "3128", while ":8080" stays whole as the address with an empty port.
TEST(SystemProxy, SplitsAtTheLastColonFromPositionOne) {
  struct Case {
    const char* text;
    const char* address;
    const char* port;
  };
  for (Case c : {Case{"proxy,intern:8080", "proxy.intern", "8080"}, Case{"proxy.intern", "proxy.intern", ""},
                 Case{":8080", ":8080", ""}, Case{"a:b:3128", "a:b", "3128"}, Case{"host:", "host", ""},
                 Case{"", "", ""}, Case{",,,", "...", ""}}) {
    SCOPED_TRACE(c.text);
    // Both outputs start non-empty, so a case that expects "" also proves that the function
    // overwrites them instead of leaving them alone.
    std::string address = "x", port = "y";
    SplitSystemProxy(c.text, address, port);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(port, c.port);
  }
}

// A page that refuses its input.
class RefusingPage : public CConfigOnlineUpdate {
 public:
  void DoDataExchange(ui::CDataExchange* dx) override {
    CConfigOnlineUpdate::DoDataExchange(dx);
    // Fails only in the saving direction. Loading the controls goes through the same method, and a
    // failure there would hit page creation rather than OnApply.
    if (dx->m_bSaveAndValidate && refuse) dx->Fail();
  }
  bool refuse = false;
};

class OptionsTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Each test gets its own registry directory under the fixture's dir, so values written by one
    // test are not seen by the next.
    registry = dir.File("registry");
    os::CreateDirectories(registry);
    os::SetRegistryDirectory(registry);
    // The call hands back the store that was active, which TearDown needs to undo the exchange.
    previousStore = os::SetSecretStore(&store);
    // The program opens these dialogs inside the language module's scope.
    scope = std::make_unique<CLangResourceScope>();
  }
  void TearDown() override {
    scope.reset();
    // The store is a member and dies with the fixture, so its address must not be installed again;
    // nullptr goes in instead when previousStore points to it.
    os::SetSecretStore(previousStore == &store ? nullptr : previousStore);
    os::SetRegistryDirectory("");
    DesktopTest::TearDown();
  }
  // 777 stands for a missing value. It differs from the 0 and 1 the settings use, so a test can
  // tell "not written" from "written as 0".
  uint32_t Dword(const char* key, const char* name) { return gw::GetRegDword(key, name, 777); }
  std::string Text(const char* key, const char* name) { return gw::GetRegString(key, name, "<none>"); }
  bool Enabled(ui::CWnd& page, UINT id) {
    return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != 0;
  }
  // Works like a user's click: the check is flipped first, then the page gets BN_CLICKED, because
  // BM_SETCHECK alone sends no click notification. The order matters to a handler that reads the
  // box.
  void Click(ui::CWnd& page, UINT id) {
    ui::CWnd* box = page.GetDlgItem(static_cast<int>(id));
    box->SendMessage(ui::BM_SETCHECK, box->SendMessage(ui::BM_GETCHECK) ? 0 : 1);
    page.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(id), ui::BN_CLICKED),
                     reinterpret_cast<ui::LPARAM>(box->m_hWnd));
  }
  // Joins the raw bytes of the files directly in the registry directory. Searching this text finds
  // a string whatever key or value name it was stored under, which Text() cannot do.
  std::string HiveText() {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(registry)) {
      std::string bytes;
      os::ReadFile(entry.path().string(), bytes);
      all += bytes;
    }
    return all;
  }

  std::string registry;
  std::unique_ptr<CLangResourceScope> scope;
  os::MemorySecretStore store;
  os::SecretStore* previousStore = nullptr;
};

TEST_F(OptionsTest, DefaultsAndSystemSettingsStoreTheSystemProxyAndAnEmptyUser) {
  // The comma is deliberate: the page has to show "proxy.intern", so the value must have gone
  // through the same splitting as in the first test.
  gw::SetRegString(kInternetSettingsKey, "ProxyServer", "proxy,intern:8080");
  gw::SetRegString(kInternetSettingsKey, "ProxyEnable", "1");
  CConfigOnlineUpdate page;
  ASSERT_TRUE(page.Create(CConfigOnlineUpdate::kTemplate, &frame));
  EXPECT_EQ(page.onlineMode, 0);
  EXPECT_EQ(page.useSystem, 1);
  EXPECT_EQ(page.useProxy, 0);
  EXPECT_EQ(page.systemAddress, "proxy.intern");
  EXPECT_EQ(page.systemPort, "8080");
  EXPECT_EQ(page.GetDlgItemText(CConfigOnlineUpdate::kAddress), "proxy.intern");
  EXPECT_EQ(page.noCredentials, 1);  // system settings set it
  // Set on the member and not typed into the control, with noCredentials already 1; the password
  // is still expected in the secret store after OnApply.
  page.password = "geheim";
  ASSERT_TRUE(page.OnApply());
  EXPECT_EQ(Dword(kDownloadmanKey, "ONLINEMODE"), 0u);
  EXPECT_EQ(Dword(kConnectivityKey, "USEIESETTINGS"), 1u);
  // Stored as 1 although the page opened with useProxy 0, so with system settings on the stored
  // flag is not just a copy of the one the page opened with.
  EXPECT_EQ(Dword(kConnectivityKey, "USEPROXY"), 1u);
  EXPECT_EQ(Text(kConnectivityKey, "PROXYADRESSE"), "proxy.intern");
  EXPECT_EQ(Text(kConnectivityKey, "PROXYPORT"), "8080");
  EXPECT_EQ(Text(kConnectivityKey, "PROXYUSER"), "");
  EXPECT_EQ(store.Lookup(fetchwell::kProxySecretName).value_or("<none>"), "geheim");
  EXPECT_EQ(mvkLibraryFilesManager::proxySettings().password, "geheim");  // apply re-read the settings
  EXPECT_EQ(HiveText().find("geheim"), std::string::npos);
  EXPECT_EQ(Text(kConnectivityKey, "PROXYPASSWORD"), "<none>");
}

TEST_F(OptionsTest, OwnProxySettingsAreStoredAndThePasswordNeverReachesTheRegistry) {
  // These values must be in place before Create. Without the 0 here the page would start with
  // system settings on, as the defaults test shows, and the proxy fields would be locked.
  gw::SetRegDword(kConnectivityKey, "USEIESETTINGS", 0);
  gw::SetRegDword(kDownloadmanKey, "ONLINEMODE", 1);
  gw::SetRegDword(kConnectivityKey, "USEPROXY", 1);
  gw::SetRegString(kConnectivityKey, "PROXYPASSWORD", "alt-im-klartext");  // left by an older version
  CConfigOnlineUpdate page;
  ASSERT_TRUE(page.Create(CConfigOnlineUpdate::kTemplate, &frame));
  EXPECT_TRUE(Enabled(page, CConfigOnlineUpdate::kAddress));
  EXPECT_TRUE(Enabled(page, CConfigOnlineUpdate::kUser));
  page.SetDlgItemText(CConfigOnlineUpdate::kAddress, "cache.firma");
  page.SetDlgItemText(CConfigOnlineUpdate::kPort, "3128");
  page.SetDlgItemText(CConfigOnlineUpdate::kUser, "anna");
  // The colon and the non-ASCII letter check that the password comes back unchanged; a colon is
  // also the character at which proxy addresses are split.
  page.SetDlgItemText(CConfigOnlineUpdate::kPassword, "Sesam:öffne dich");
  ASSERT_TRUE(page.OnApply());
  EXPECT_EQ(Dword(kDownloadmanKey, "ONLINEMODE"), 1u);
  EXPECT_EQ(Dword(kConnectivityKey, "USEIESETTINGS"), 0u);
  EXPECT_EQ(Text(kConnectivityKey, "PROXYADRESSE"), "cache.firma");
  EXPECT_EQ(Text(kConnectivityKey, "PROXYPORT"), "3128");
  EXPECT_EQ(Text(kConnectivityKey, "PROXYUSER"), "anna");
  // OnApply has to delete the old plain text value, not merely avoid writing a new one. The hive
  // search below also requires its bytes to be gone from the files.
  EXPECT_EQ(Text(kConnectivityKey, "PROXYPASSWORD"), "<none>");
  std::string hives = HiveText();
  EXPECT_EQ(hives.find("Sesam"), std::string::npos);
  EXPECT_EQ(hives.find("alt-im-klartext"), std::string::npos);
  // Read from the library manager's settings, not from the page: applying must also refresh the
  // settings that downloads work with.
  EXPECT_EQ(mvkLibraryFilesManager::proxySettings().password, "Sesam:öffne dich");
  EXPECT_EQ(mvkLibraryFilesManager::proxySettings().user, "anna");
  // A new page shows the stored password from the secret store.
  CConfigOnlineUpdate again;
  ASSERT_TRUE(again.Create(CConfigOnlineUpdate::kTemplate, &frame));
  EXPECT_EQ(again.password, "Sesam:öffne dich");
  EXPECT_TRUE(again.GetDlgItem(CConfigOnlineUpdate::kPassword)->GetStyle() & 0x20);  // shown masked
}

TEST_F(OptionsTest, EnablingRules) {
  // System settings default to on and would disable the fields whose rules are tested here.
  gw::SetRegDword(kConnectivityKey, "USEIESETTINGS", 0);
  CConfigOnlineUpdate page;
  ASSERT_TRUE(page.Create(CConfigOnlineUpdate::kTemplate, &frame));
  using P = CConfigOnlineUpdate;
  // Online off, proxy off: the proxy fields are off.
  EXPECT_FALSE(Enabled(page, P::kAddress));
  Click(page, P::kOnlineMode);
  EXPECT_TRUE(Enabled(page, P::kUseProxy));
  Click(page, P::kUseProxy);
  EXPECT_TRUE(Enabled(page, P::kAddress));
  EXPECT_TRUE(Enabled(page, P::kPassword));
  // No-credentials locks user and password only in combination with the rules above; the second
  // click below has to unlock them again.
  Click(page, P::kNoCredentials);
  EXPECT_FALSE(Enabled(page, P::kUser));
  EXPECT_FALSE(Enabled(page, P::kPassword));
  Click(page, P::kNoCredentials);
  EXPECT_TRUE(Enabled(page, P::kUser));
  // System settings on: everything off and no-credentials set; it stays set when they go off again.
  Click(page, P::kUseSystem);
  for (UINT id : {P::kAddress, P::kPort, P::kUser, P::kPassword, P::kNoCredentials, P::kUseProxy})
    EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_EQ(page.noCredentials, 1);
  Click(page, P::kUseSystem);
  EXPECT_EQ(page.noCredentials, 1);
  // The box itself is checked as well as the member, so a page that changes only one of the two is
  // noticed.
  EXPECT_EQ(page.GetDlgItem(P::kNoCredentials)->SendMessage(ui::BM_GETCHECK), 1);
  // Address and user now differ: the address depends on the proxy switches, which are on again,
  // while the user stays locked by the no-credentials flag that was left set.
  EXPECT_TRUE(Enabled(page, P::kAddress));
  EXPECT_FALSE(Enabled(page, P::kUser));
}

TEST_F(OptionsTest, PageThatFailsValidationWritesNothing) {
  RefusingPage page;
  ASSERT_TRUE(page.Create(CConfigOnlineUpdate::kTemplate, &frame));
  // Set after Create, so that the page is built normally and only the save inside OnApply is
  // refused.
  page.refuse = true;
  page.password = "x";
  EXPECT_FALSE(page.OnApply());
  // 777 means the value is missing. Validation has to come before the first write, otherwise a
  // refused page would leave part of its settings in the registry or the store.
  EXPECT_EQ(Dword(kConnectivityKey, "USEIESETTINGS"), 777u);
  EXPECT_FALSE(store.Lookup(fetchwell::kProxySecretName).has_value());
}

TEST_F(OptionsTest, SheetShowsTheOnlinePageAndAppliesIt) {
  CKonfiguration sheet("Konfiguration", &frame);
  ASSERT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.GetNavigationWidth(), 140);
  std::vector<std::pair<unsigned, unsigned>> keyHelp;
  // Replaces the shell's help call with a recorder, so no help window opens and the arguments can
  // be compared. The lambda holds keyHelp by reference, so the vector must outlive its use.
  GetDesktopShell().winHelp = [&](unsigned c, unsigned k) { keyHelp.emplace_back(c, k); };
  ui::ScriptedHost host;
  host.Then([&](ui::HWND) {
    auto* page = static_cast<CConfigOnlineUpdate*>(sheet.GetPage(0));
    ASSERT_TRUE(page->m_hWnd);
    page->SetDlgItemText(CConfigOnlineUpdate::kPassword, "p");
    // F1 in a field of the sheet asks for the sheet's help.
    ui::SetFocus(page->GetDlgItem(CConfigOnlineUpdate::kPassword)->m_hWnd);
    ui::PressKey(ui::VK_F1);
  });
  // A second step for the same DoModal: F1 is pressed in the first and its effect is checked here,
  // before OnOK closes the sheet.
  host.Then([&](ui::HWND) {
    EXPECT_EQ(keyHelp, (std::vector<std::pair<unsigned, unsigned>>{{0x20080, 1}}));
    sheet.OnOK();
  });
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_EQ(Dword(kConnectivityKey, "USEIESETTINGS"), 1u);
  // Help: the help command when the help file exists, else the framework's help for the sheet.
  std::vector<std::pair<unsigned, unsigned>> help;
  // A fresh recorder, so the direct OnHelp call is counted apart from the F1 press. No help file
  // has been set up by this test yet, which selects the winHelp branch.
  GetDesktopShell().winHelp = [&](unsigned c, unsigned k) { help.emplace_back(c, k); };
  sheet.OnHelp();
  EXPECT_EQ(help, (std::vector<std::pair<unsigned, unsigned>>{{0x20080, 1}}));
  gw::GetDesktopState().helpFile = dir.File("hilfe.chm");
  // Only the file's existence matters for the choice, so one byte of content is enough.
  ASSERT_TRUE(os::WriteFileAtomic(gw::GetDesktopState().helpFile, "x"));
  PumpCommands();
  sheet.OnHelp();
  EXPECT_EQ(frame.commands, std::vector<int>{57670});
}

TEST_F(OptionsTest, ColourOptionsWriteTheGridsSharedColoursOnlyOnOk) {
  ui::CWinApp app("Dirur");
  app.SetRegistryKey("Marvek GmbH");
  // The profile app is set before the first grid is built, so that grids and dialog work on this
  // app's profile.
  SetGridProfileApp(&app);
  CMvkGridCtrl grid;  // a grid of an open view
  int before[8];
  // With FALSE the call copies the eight colours out into the array. The same call later shows
  // whether the dialog changed them.
  grid.ColorSettings(before, FALSE);
  // Takes the place of the user in the colour dialog: each time it opens, it picks this colour and
  // confirms.
  ui::SetColorDialogAnswerer([](ui::COLORREF& c) {
    c = 0x123456;
    return ui::IDOK;
  });
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    // Looks up the C++ object that belongs to the window, which is the dialog on this test's
    // stack, so its members can be read directly.
    auto* dialog = static_cast<COptColorDlg*>(ui::CWnd::FromHandlePermanent(modal));
    EXPECT_TRUE(std::equal(before, before + 8, dialog->colors));
    // Calls the button handlers directly. The dialog's own array changes at once, as colors[0]
    // shows, but the grid's shared colours must still match before once the dialog is cancelled.
    for (UINT id : {1051u, 1034u}) dialog->OnCmdMsg(id, ui::BN_CLICKED);
    EXPECT_EQ(dialog->colors[0], 0x123456);
    dialog->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  {
    COptColorDlg dialog(&frame);
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  }
  int seen[8];
  grid.ColorSettings(seen, FALSE);
  EXPECT_TRUE(std::equal(before, before + 8, seen));
  host.Then([](ui::HWND modal) {
    auto* dialog = static_cast<COptColorDlg*>(ui::CWnd::FromHandlePermanent(modal));
    for (UINT id : {1051u, 1057u, 1058u, 1031u, 1032u, 1034u}) dialog->OnCmdMsg(id, ui::BN_CLICKED);
    dialog->SendMessage(ui::WM_COMMAND, ui::IDOK);
  });
  {
    COptColorDlg dialog(&frame);
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  }
  // The six sample entries changed, 3 and 7 went through unchanged, in the open grid and in the profile
  // that the next grid reads.
  int expected[8] = {0x123456, 0x123456, 0x123456, before[3], 0x123456, 0x123456, 0x123456, before[7]};
  grid.ColorSettings(seen, FALSE);
  EXPECT_TRUE(std::equal(expected, expected + 8, seen));
  EXPECT_EQ(app.GetProfileInt("GListColor", "Tabellen_Color5", 0), 0x123456);
  // Entry 7 keeps the old colour, so the profile names count from zero like the array:
  // Tabellen_Color7 belongs to index 7.
  EXPECT_EQ(app.GetProfileInt("GListColor", "Tabellen_Color7", 0), before[7]);
  CMvkGridCtrl later;
  later.ColorSettings(seen, FALSE);
  EXPECT_EQ(seen[2], 0x123456);
  // Both settings outlive the test. The app is a local object, so the pointer to it has to be
  // dropped before it is destroyed.
  ui::SetColorDialogAnswerer({});
  SetGridProfileApp(nullptr);
}

TEST_F(OptionsTest, ColourOptionsShowTheirThreeSamples) {
  ui::ScriptedHost host;
  // Per sample: control, background and text colour.
  const std::tuple<UINT, ui::COLORREF, ui::COLORREF> samples[] = {
      {1079, ui::RGB(200, 30, 30), ui::RGB(255, 255, 0)},
      {1081, ui::RGB(30, 160, 30), ui::RGB(0, 0, 90)},
      {1052, ui::RGB(30, 30, 200), ui::RGB(255, 255, 255)},
  };
  host.Then([&](ui::HWND modal) {
    auto* dialog = static_cast<COptColorDlg*>(ui::CWnd::FromHandlePermanent(modal));
    for (int i = 0; i < 3; ++i) {
      // Backgrounds sit at index 0 to 2 and text colours four places higher: the third sample uses
      // colors[2] and colors[6]. Entries 3 and 7 belong to no sample.
      dialog->colors[i] = static_cast<int>(std::get<1>(samples[i]));
      dialog->colors[i + 4] = static_cast<int>(std::get<2>(samples[i]));
    }
    ui::RECT window;
    ui::GetWindowRect(modal, window);
    // Paints into an image of the window's size, so pixels can be read without depending on what
    // the screen shows.
    auto image = gfx::DC::CreateImage(window.Width(), window.Height());
    ui::PaintWindow(modal, *image);
    for (const auto& [id, back, text] : samples) {
      SCOPED_TRACE(id);
      ui::RECT r;
      ui::GetWindowRect(ui::GetDlgItem(modal, static_cast<int>(id)), r);
      // Window rectangles are in screen coordinates, the image starts at the dialog's corner. With
      // the dialog at x 100 and the sample at x 130, left becomes 30.
      int left = r.left - window.left, top = r.top - window.top;
      // A sunken frame, then a black and button-face one, filled below the text, the text on top in its
      // colour (smoothed at the edges of the strokes).
      int middle = top + r.Height() / 2;
      EXPECT_EQ(image->GetPixel(left, middle), ui::GetSysColor(ui::COLOR_BTNSHADOW));
      EXPECT_EQ(image->GetPixel(left + r.Width() - 1, middle), ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT));
      EXPECT_EQ(image->GetPixel(left + 1, middle), ui::RGB(0, 0, 0));
      EXPECT_EQ(image->GetPixel(left + r.Width() - 2, middle), ui::GetSysColor(ui::COLOR_BTNFACE));
      // Four pixels above the bottom edge lies inside the frames but below the text, so the plain
      // background must show there.
      EXPECT_EQ(image->GetPixel(left + r.Width() / 2, top + r.Height() - 4), back);
      // Compares red, green and blue separately and allows 40 per channel, since smoothing mixes
      // text and background. For text (255, 255, 0) the pixel (220, 240, 30) counts, (200, 255, 0)
      // does not, being 55 off in red.
      auto near = [](ui::COLORREF a, ui::COLORREF b) {
        for (int shift : {0, 8, 16})
          if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40)
            return false;
        return true;
      };
      int inked = 0;
      // Scans the upper half inside the two frame pixels. In each sample, background and text
      // differ by more than 40 in at least one channel, so bare background is not counted as ink.
      for (int y = top + 2; y < top + r.Height() / 2; ++y)
        for (int x = left + 2; x < left + r.Width() - 2; ++x) inked += near(image->GetPixel(x, y), text);
      EXPECT_GT(inked, 0);
    }
    dialog->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  COptColorDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
}

// The property of a colour of the style: group and name.
ui::CMFCPropertyGridColorProperty* ColorProperty(ui::CMFCPropertyGridCtrl& grid, const std::string& group,
                                                 const std::string& name) {
  // Goes through the top level groups and compares only their direct children. The result is null
  // when no name matches, and also when the match is not a colour property, so callers check it
  // before reading from it.
  for (int i = 0; i < grid.GetPropertyCount(); ++i) {
    ui::CMFCPropertyGridProperty* top = grid.GetProperty(i);
    if (top->GetName() != group) continue;
    for (int k = 0; k < top->GetSubItemsCount(); ++k)
      if (top->GetSubItem(k)->GetName() == name)
        return dynamic_cast<ui::CMFCPropertyGridColorProperty*>(top->GetSubItem(k));
  }
  return nullptr;
}

class ColorPropertyTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // The applied colours are shared by the whole process, so each test starts from the built-in
    // ones. The grid keeps its button colours separately and needs its own reset.
    gw::AppliedVisualColors() = gw::CVisualColors{};
    SetGridButtonColorValues(gw::CVisualColors{}.gridButtonFace, gw::CVisualColors{}.gridButtonShadow);
  }
  void TearDown() override {
    // Drops the answer installed by a test, which would otherwise pick colours in later tests too.
    ui::SetColorDialogAnswerer({});
    gw::AppliedVisualColors() = gw::CVisualColors{};
    OptionsTest::TearDown();
  }
  // Runs the dialog; the step acts on it and ends it.
  intptr_t Run(std::function<void(CColorPropertyDlg&)> step) {
    // The step is queued before DoModal, which does not return until the dialog ends. The step
    // must therefore send IDOK or IDCANCEL itself, and that code becomes the result.
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      step(*static_cast<CColorPropertyDlg*>(ui::CWnd::FromHandlePermanent(modal)));
    });
    CColorPropertyDlg dialog(&frame);
    return dialog.DoModal();
  }
};

TEST_F(ColorPropertyTest, GridShowsTheStyleGroupsAndKeepsTheirExpandedStates) {
  auto collapseBars = [](CColorPropertyDlg& dialog) {
    ui::CMFCPropertyGridCtrl& grid = dialog.Grid();
    ASSERT_TRUE(grid.m_hWnd);
    EXPECT_EQ(grid.GetDlgCtrlID(), static_cast<int>(CColorPropertyDlg::kGridId));
    RECT place, at;
    dialog.GetDlgItem(CColorPropertyDlg::kPlaceholder)->GetWindowRect(&place);
    grid.GetWindowRect(&at);
    // The grid is created at run time and has to cover exactly the rectangle that the template
    // reserves with the placeholder.
    EXPECT_EQ(std::tie(at.left, at.top, at.right, at.bottom),
              std::tie(place.left, place.top, place.right, place.bottom));
    EXPECT_TRUE(grid.HasDescriptionArea() && grid.IsVSDotNetLook() && grid.IsMarkModifiedProperties());
    ASSERT_EQ(grid.GetPropertyCount(), 6);
    for (int i = 0; i < grid.GetPropertyCount(); ++i) EXPECT_TRUE(grid.GetProperty(i)->IsExpanded()) << i;
    ui::CMFCPropertyGridColorProperty* face = ColorProperty(grid, "Tabellen", "Schaltfläche");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetColor(), gw::CVisualColors{}.gridButtonFace);
    // Only this group is collapsed, so the stored values must differ: 0 for "Leisten" and 1 for
    // "Fenster", each under a name built from the dialog and the group.
    grid.GetProperty(1)->Expand(FALSE);
    dialog.SendMessage(ui::WM_COMMAND, ui::IDOK);
  };
  EXPECT_EQ(Run(collapseBars), ui::IDOK);
  EXPECT_EQ(Dword(CColorPropertyDlg::kWorkspaceKey, "CColorPropertyDlg-Leisten-Expand"), 0u);
  EXPECT_EQ(Dword(CColorPropertyDlg::kWorkspaceKey, "CColorPropertyDlg-Fenster-Expand"), 1u);
  // Set inside the step. Without it the test would pass even if the step had not run and its
  // expectations had not been evaluated.
  bool checked = false;
  Run([&](CColorPropertyDlg& dialog) {
    EXPECT_EQ(dialog.Grid().GetProperty(1)->GetName(), "Leisten");
    EXPECT_FALSE(dialog.Grid().GetProperty(1)->IsExpanded());
    EXPECT_TRUE(dialog.Grid().GetProperty(0)->IsExpanded());
    checked = true;
    dialog.SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  EXPECT_TRUE(checked);
}

TEST_F(ColorPropertyTest, AChangedColourIsAppliedAtOnceAndCancelDropsIt) {
  ui::SetColorDialogAnswerer([](ui::COLORREF& c) {
    c = 0x00010203;
    return ui::IDOK;
  });
  auto change = [](ui::UINT end) {
    // Captures end by value, because the returned step runs after change has returned and its
    // parameter is gone.
    return [end](CColorPropertyDlg& dialog) {
      ASSERT_TRUE(dialog.Grid().EditProperty(ColorProperty(dialog.Grid(), "Tabellen", "Schaltfläche")));
      EXPECT_TRUE(dialog.Grid().EditProperty(ColorProperty(dialog.Grid(), "Überschriften", "Anfang")));
      // In use at once: the style's colours and the grid's buttons.
      EXPECT_EQ(gw::GetVisualColors().gridButtonFace, 0x00010203u);
      EXPECT_EQ(gw::GetVisualColors().captionFirst, 0x00010203u);
      EXPECT_EQ(GetGridButtonFace(), 0x00010203u);
      // The shadow was not edited and must keep its built-in colour, so a change may touch only
      // its own entry.
      EXPECT_EQ(GetGridButtonShadow(), gw::CVisualColors{}.gridButtonShadow);
      dialog.SendMessage(ui::WM_COMMAND, end);
    };
  };
  EXPECT_EQ(Run(change(ui::IDCANCEL)), ui::IDCANCEL);
  EXPECT_EQ(gw::GetVisualColors().gridButtonFace, gw::CVisualColors{}.gridButtonFace);
  EXPECT_EQ(gw::GetVisualColors().captionFirst, gw::CVisualColors{}.captionFirst);
  EXPECT_EQ(GetGridButtonFace(), gw::CVisualColors{}.gridButtonFace);
  EXPECT_EQ(Run(change(ui::IDOK)), ui::IDOK);
  EXPECT_EQ(gw::GetVisualColors().gridButtonFace, 0x00010203u);
  // A later cancel returns to what was confirmed, not to the built-in colours.
  Run([](CColorPropertyDlg& dialog) {
    ui::SetColorDialogAnswerer([](ui::COLORREF& c) {
      // A third colour, different from both the built-in and the confirmed one, so a cancel that
      // restores the wrong state cannot go unnoticed.
      c = 0x00FFFFFF;
      return ui::IDOK;
    });
    dialog.Grid().EditProperty(ColorProperty(dialog.Grid(), "Tabellen", "Schaltfläche"));
    dialog.SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  EXPECT_EQ(gw::GetVisualColors().gridButtonFace, 0x00010203u);
}

TEST_F(ColorPropertyTest, ResetBringsBackTheBuiltInColours) {
  // Applied before the dialog opens, so the property has to show this colour first and the reset
  // has something to change.
  gw::AppliedVisualColors().scrollThumb = 0x00123456;
  Run([](CColorPropertyDlg& dialog) {
    ui::CMFCPropertyGridColorProperty* thumb = ColorProperty(dialog.Grid(), "Bildlauf", "Schieber");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetColor(), 0x00123456u);
    dialog.OnCmdMsg(CColorPropertyDlg::kResetColors, ui::BN_CLICKED);
    // The same property object is asked again: the reset must update the row in place and the
    // style in use while the dialog is still open, before OK.
    EXPECT_EQ(thumb->GetColor(), gw::CVisualColors{}.scrollThumb);
    EXPECT_EQ(gw::GetVisualColors().scrollThumb, gw::CVisualColors{}.scrollThumb);
    dialog.SendMessage(ui::WM_COMMAND, ui::IDOK);
  });
  EXPECT_EQ(gw::GetVisualColors().scrollThumb, gw::CVisualColors{}.scrollThumb);
}

}  // namespace
}  // namespace dirur::test
