/*
 * Operates the manifold dialog as a user would and checks the record, the stored settings and the
 * message boxes afterwards. Steps are queued on a ScriptedHost first, because OpenManifoldDialog
 * returns only once the dialog is closed and the steps run inside that call. The fixture provides
 * settings, language resources, module paths and a medium file for the conversion between mass
 * flow and heat output. Current page, selected row and the list of project manifolds live outside
 * the dialog object, so they last from one opening to the next and are reset after each test.
 */
#include "DlgFbhVerteiler.h"
#include "GridNotify.h"
#include "HeatingProjectData.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "PlannerDialogs.h"
#include "RegisteredSettings.h"
#include "SchemeFixture.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

constexpr int kMassFlowEdit = 1753;
constexpr int kOutputEdit = 1786;
constexpr int kCircuitsEdit = 2012;

// Water with a heat capacity of 4190 J/(kg·K) at every temperature (the text form, code page 1252).
constexpr const char* kFlatWater =
    "Marvek Mediendaten f\xFCr Rohrnetzberechnungen\nNAME:Wasser\nMD:\n0:1000:4.19:0\n100:1000:4.19:0\n";

// The %s is the third manifold's name and is filled in by snprintf. Only that manifold has an Exp
// line with values, so it is the one worth selecting in a test.
const char* const kManifoldProject =
    "[Marvek-Projekt]\nVERSION:8\n[GEBAEUDE]\n[RootWarm]\n[STRANG]\n"
    "[FBHVERTEILER]\nProEl:1:101::EG\n[ENDE_FBHVERTEILER]\n"
    "[FBHVERTEILER]\nProEl:2:102::OG\n[ENDE_FBHVERTEILER]\n"
    "[FBHVERTEILER]\nProEl:3:103::%s\nExp:310.5:125:6:7200::::4.25\n[ENDE_FBHVERTEILER]\n"
    "[ENDE_STRANG]\n[ENDE_RootWarm]\n[ENDE_GEBAEUDE]\n[ENDE_Marvek-Projekt]\n";

// Typing into a field as the user does: the field's text selected, then the characters.
void ManifoldType(ui::HWND edit, const std::string& text) {
  ui::SetFocus(edit);
  ui::SendMessage(edit, ui::EM_SETSEL, 0, -1);
  ui::TypeText(text);
  // Pending messages are handled before returning, so that the caller can read the field that
  // follows the typed one.
  ui::PumpMessages();
}

class ManifoldDialog : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    registerDrawingVariables(vars_.get());
    registerConfigVariables(vars_.get());
    initLanguage(0, "de");
    resources_.emplace();
    // The paths are shared by the whole process. They are saved before initFromPath changes them,
    // and TearDown puts them back.
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(dir_ / "Programs/Cad/Schema/SchemeCad_2k3x32.so");
    const std::string medium = dir_ / "Programs/Cad/Schema/Support/Calculation/Wasser.mdd";
    std::filesystem::create_directories(std::filesystem::path(medium).parent_path());
    // Binary mode writes the bytes unchanged on each platform. The temporary stream is closed at
    // the end of the statement, so the file is complete before a dialog reads it.
    std::ofstream(medium, std::ios::binary) << kFlatWater;
  }
  void TearDown() override {
    ui::SetFileDialogAnswerer(nullptr);
    clearProjectHeatingData();
    // Page 0 and row -1, meaning no selection, are the starting state. Without this reset the next
    // test's dialog would open on the page and row left by this one.
    FbhCurrentPage() = 0;
    FbhSelectedRow() = -1;
    getModulePaths() = savedPaths_;
    resources_.reset();
    SchemeSettingsTest::TearDown();
  }
  void Steps(ui::ScriptedHost& host, std::vector<std::function<void(ui::HWND)>> steps) {
    // The steps run in list order, each with the dialog's window. They must be queued before the
    // dialog is opened.
    for (auto& step : steps) host.Then(step);
  }
  // The page window of the open dialog.
  static ui::HWND Page(ui::HWND dialog, int id) {
    // The cast is unchecked, so the handle must be that of an open manifold dialog. An id of 0
    // selects the single page and any other value the list page.
    auto* self = static_cast<CFbhVerteiler*>(ui::CWnd::FromHandle(dialog));
    return id == 0 ? self->SinglePage()->m_hWnd : self->ListPage()->m_hWnd;
  }
  static CFbhVerteiler& Self(ui::HWND dialog) {
    return *static_cast<CFbhVerteiler*>(ui::CWnd::FromHandle(dialog));
  }
  std::string WriteProject(const std::string& text) {
    const std::string path = dir_ / "Haus.pro";
    std::ofstream(path) << text;
    return path;
  }
  void AnswerFile(const std::string& path) {
    // The path is captured by value because the answerer is called long after this function has
    // returned.
    ui::SetFileDialogAnswerer([path](ui::CFileDialog&, std::string& chosen) {
      chosen = path;
      return static_cast<int>(ui::IDOK);
    });
  }
  double Setting(const char* name) {
    double value = -1;
    vars_->getDouble(name, &value, kVarsDrawingFirst);
    return value;
  }

  std::optional<CLangResourceScope> resources_;
  mvkModulePaths savedPaths_;
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(ManifoldDialog, MassFlowAndOutputFollowEachOtherOnceANumberIsComplete) {
  // The dialog opens with 50 and 45, a spread of 5 K. A flow of 86 kg/h gives 86 · 4190 · 5 / 3600
  // = 500.47 W, shown as 500; 90.5 gives 526.66 and shows 526, so watts are cut, not rounded. Back
  // again, 1000 W gives 171.838, shown with two decimals as 171.84.
  FHManifoldRecord record;
  record.circuits = 6;
  record.furtherOutlets = 2;
  const struct {
    int id;
    const char* typed;
    const char* flow;
    const char* output;
  } typing[] = {{kMassFlowEdit, "86", "86", "500"},
                {kMassFlowEdit, "90.", "90.", "523"},
                {kMassFlowEdit, "90,5", "90.5", "526"},
                {kOutputEdit, "1000,", "171.84", "1000,"},
                {kOutputEdit, "1000", "171.84", "1000"}};
  ui::ScriptedHost host;
  Steps(host, {[&](ui::HWND w) {
          EXPECT_TRUE(ui::PaintWindowToPng(w, dir_ / "verteiler.png"));
          EXPECT_EQ(ui::GetWindowText(ui::GetDlgItem(w, 1904)), "50");
          EXPECT_TRUE(ui::GetWindowLong(ui::GetDlgItem(w, 1904), ui::GWL_STYLE) & ui::ES_READONLY);
          const ui::HWND page = Page(w, 0);
          EXPECT_TRUE(ui::IsWindowVisible(page));
          for (const auto& t : typing) {
            SCOPED_TRACE(t.typed);
            // Each row replaces the text left by the row before. A trailing separator stays as
            // typed, as in "90." and "1000,", since the number may still go on; once a digit
            // follows, the comma in "90,5" becomes a point.
            ManifoldType(ui::GetDlgItem(page, t.id), t.typed);
            EXPECT_EQ(ui::GetWindowText(ui::GetDlgItem(page, kMassFlowEdit)), t.flow);
            EXPECT_EQ(ui::GetWindowText(ui::GetDlgItem(page, kOutputEdit)), t.output);
          }
          ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
        }});
  ASSERT_TRUE(OpenManifoldDialog(nullptr, record, 50, 45));
  EXPECT_EQ(record.heatOutput, 1000);
  // The record takes the flow as shown in the field, 171.84, and not the unrounded 171.838.
  EXPECT_DOUBLE_EQ(record.massFlow, 171.84);
  // The total is derived from the 6 circuits and the 2 further outlets already in the record.
  EXPECT_EQ(record.totalOutlets, 8);
  EXPECT_EQ(Setting("FBHVLTEMP"), 50);
  EXPECT_EQ(Setting("FBHRLTEMP"), 45);
  int circuits = -1;
  vars_->getInt("FBH_HEIZKREISE", &circuits, kVarsConfig);
  EXPECT_EQ(circuits, 6);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, "Dialogs", "FbhVerteiler_WndPos"));
}

TEST_F(ManifoldDialog, RefusedCircuitsKeepTheDialogAndCancelChangesNothing) {
  FHManifoldRecord record;
  record.circuits = 3;
  const FHManifoldRecord before = record;
  bool stayed = false;
  ui::ScriptedHost host;
  Steps(host, {[&](ui::HWND w) {
                 // 16 circuits are refused. The valid flow of 40 is entered as well, to show that
                 // a refused OK does not pass on part of the input.
                 ui::SetWindowText(ui::GetDlgItem(Page(w, 0), kCircuitsEdit), "16");
                 ui::SetWindowText(ui::GetDlgItem(Page(w, 0), kMassFlowEdit), "40");
                 ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
               },
               [&](ui::HWND w) {
                 // This step runs only if the dialog is still open after the refused OK; the flag
                 // proves that it did.
                 stayed = true;
                 ui::SendMessage(w, ui::WM_COMMAND, ui::IDCANCEL, 0);
               }});
  // The supply temperature 55 differs from the default 50 on purpose: if cancelling stored the
  // settings, the check at the end would see 55.
  EXPECT_FALSE(OpenManifoldDialog(nullptr, record, 55, 45));
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(boxes_.boxes.empty());
  EXPECT_TRUE(record == before);
  EXPECT_EQ(Setting("FBHVLTEMP"), 50);  // the registered default
}

TEST_F(ManifoldDialog, TheListTakesAManifoldAndReopensOnItsRow) {
  char text[2048];
  // The name has 90 characters, more than the record holds, so that the transfer has to cut it to
  // 79.
  std::snprintf(text, sizeof text, kManifoldProject, std::string(90, 'x').c_str());
  AnswerFile(WriteProject(text));
  FHManifoldRecord record;
  ui::ScriptedHost host;
  Steps(host, {[&](ui::HWND w) {
          Self(w).ShowPage(1);
          const ui::HWND list = Page(w, 1);
          // The click loads the project through the file answerer and selects the first row, which
          // is why the selection is 0 before any row is chosen.
          ui::SendMessage(list, ui::WM_COMMAND, ui::MAKEWPARAM(1719, ui::BN_CLICKED), 0);
          EXPECT_EQ(FbhSelectedRow(), 0);
          CMvkGridCtrl& grid = Self(w).ListPage()->Grid();
          EXPECT_EQ(grid.RowCount(), 3);
          // The grid's notification is built by hand. The structure may live on the stack because
          // SendMessage returns only after the page has handled it. Rows count from 0, so row 2 is
          // the manifold with number 3.
          NMGRIDCELL cell;
          cell.hwndFrom = grid.m_hWnd;
          cell.code = static_cast<ui::UINT>(GN_ROWSELECTED);
          cell.row = 2;
          ui::SendMessage(list, ui::WM_NOTIFY, 1718, reinterpret_cast<ui::LPARAM>(&cell));
          EXPECT_TRUE(ui::PaintWindowToPng(w, dir_ / "verteiler-liste.png"));
          ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
        }});
  ASSERT_TRUE(OpenManifoldDialog(nullptr, record, 50, 45));
  EXPECT_EQ(schemerecord::text(record.number), "3");
  EXPECT_EQ(schemerecord::text(record.name), std::string(79, 'x'));
  EXPECT_EQ(FbhSelectedRow(), 2);
  // The second opening must come up on the list page with row 2 selected, taken from the state
  // kept outside the dialog. The record still holds the values of the first run until the list is
  // emptied.
  Steps(host, {[&](ui::HWND w) {
          EXPECT_EQ(Self(w).ListPage()->Grid().GetCurRow(), 2);
          EXPECT_FALSE(ui::IsWindowVisible(Page(w, 0)));
          // "Leeren" empties the list and the record.
          ui::SendMessage(Page(w, 1), ui::WM_COMMAND, ui::MAKEWPARAM(1574, ui::BN_CLICKED), 0);
          Self(w).ShowPage(0);
          EXPECT_EQ(ui::GetWindowText(ui::GetDlgItem(Page(w, 0), 1587)), "25000");
          EXPECT_EQ(ui::GetWindowText(ui::GetDlgItem(Page(w, 0), kCircuitsEdit)), "0");
          ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
        }});
  ASSERT_TRUE(OpenManifoldDialog(nullptr, record, 50, 45));
  EXPECT_EQ(ProjectManifolds.GetSize(), 0);
  EXPECT_EQ(record.pressureLoss, 25000);
  EXPECT_EQ(record.dataFlag, 1);
  EXPECT_EQ(record.heatOutput, 0);
}

TEST_F(ManifoldDialog, ProjectsWithoutManifoldsOrDamagedAreReportedAndListNothing) {
  // A null message means that only the number of boxes is checked, not the wording. Both files
  // must leave the list empty and the selection at -1.
  const struct {
    const char* text;
    const char* message;
  } files[] = {{"[Marvek-Projekt]\nVERSION:8\n[GEBAEUDE]\n[ENDE_GEBAEUDE]\n[ENDE_Marvek-Projekt]\n",
                "Projekt enthält keinen Fußbodenheizungs-Verteiler!"},
               {"[Marvek-Projekt]\nVERSION:4\n[ENDE_Marvek-Projekt]\n", nullptr}};
  for (const auto& f : files) {
    // Both cases share one fixture, so the boxes of the first file are dropped before the second
    // is read.
    boxes_.boxes.clear();
    AnswerFile(WriteProject(f.text));
    FHManifoldRecord record;
    ui::ScriptedHost host;
    Steps(host, {[&](ui::HWND w) {
            Self(w).ShowPage(1);
            ui::SendMessage(Page(w, 1), ui::WM_COMMAND, ui::MAKEWPARAM(1719, ui::BN_CLICKED), 0);
            EXPECT_EQ(Self(w).ListPage()->Grid().RowCount(), 0);
          }});
    // No step confirms the dialog, so false is expected.
    EXPECT_FALSE(OpenManifoldDialog(nullptr, record, 50, 45));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    if (f.message) {
      EXPECT_EQ(boxes_.boxes[0].text, f.message);
    }
    EXPECT_EQ(FbhSelectedRow(), -1);
  }
}

TEST_F(ManifoldDialog, AMissingMediumFileIsNamedAndLeavesTheFlow) {
  // Without this file there is no heat capacity to convert with. The typed output is still
  // accepted, and the flow keeps its old value of 12.
  std::filesystem::remove(dir_ / "Programs/Cad/Schema/Support/Calculation/Wasser.mdd");
  FHManifoldRecord record;
  record.massFlow = 12;
  ui::ScriptedHost host;
  Steps(host, {[&](ui::HWND w) {
          ManifoldType(ui::GetDlgItem(Page(w, 0), kOutputEdit), "800");
          ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
        }});
  ASSERT_TRUE(OpenManifoldDialog(nullptr, record, 50, 45));
  // Three characters are typed and OK is pressed, yet the missing file may be reported only once.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(boxes_.boxes[0].text.find("Mediendatei '"), std::string::npos);
  EXPECT_NE(boxes_.boxes[0].text.find("konnte nicht geladen werden!"), std::string::npos);
  EXPECT_EQ(record.massFlow, 12);
  EXPECT_EQ(record.heatOutput, 800);
}

}  // namespace
