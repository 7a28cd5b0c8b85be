/*
 * Drives the storey and riser copy dialogs modally against a scheme held in memory and checks both
 * the controls and the scheme afterwards. A test queues lambdas on a scripted host before DoModal,
 * so they run while the dialog is open, and the expectations after Run see the scheme as the
 * closed dialog left it. The helpers reach controls by their numeric ids through window messages,
 * as user input would. IDOK stands for a finished copy; IDCANCEL means that the dialog was still
 * open when the host cancelled it.
 */
#include "DlgCopyStorey.h"
#include "DlgCopyStrang.h"
#include "MarvekLib.h"
#include "SchemeFixture.h"
#include "SchemeProvider.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <functional>
#include <optional>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

std::string CopyItemText(ui::HWND dialog, int id) {
  return ui::GetWindowText(ui::GetDlgItem(dialog, id));
}

int CopyComboCount(ui::HWND dialog, int id) {
  return static_cast<int>(ui::SendMessage(ui::GetDlgItem(dialog, id), ui::CB_GETCOUNT));
}

// Asks for the length first, so an index outside the list, which the control answers with a
// negative value, gives an empty string instead of a huge allocation.
std::string CopyComboText(ui::HWND dialog, int id, int index) {
  const ui::HWND combo = ui::GetDlgItem(dialog, id);
  const auto length = ui::SendMessage(combo, ui::CB_GETLBTEXTLEN, static_cast<ui::WPARAM>(index));
  if (length < 0) return {};
  // One byte more than the text, because CB_GETLBTEXT also writes a terminating zero: "G0" has
  // length 2 and needs 3 bytes.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ui::SendMessage(combo, ui::CB_GETLBTEXT, static_cast<ui::WPARAM>(index),
                  reinterpret_cast<ui::LPARAM>(text.data()));
  // Cuts the terminator off again; a std::string counts it as a character, and a comparison with
  // "G0" would fail.
  text.resize(static_cast<size_t>(length));
  return text;
}

// A choice in a drop-down list as the user makes it.
void CopyChoose(ui::HWND dialog, int id, int index) {
  // CB_SETCURSEL changes the selection without notifying the parent, so the notification has to
  // follow by hand, and after the selection, because the dialog reads the list when it handles it.
  ui::SendMessage(ui::GetDlgItem(dialog, id), ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index));
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELENDOK), 0);
}

// The control handle in lParam is 0, so the dialog has to recognise the button by its id.
void CopyPress(ui::HWND dialog, int id) {
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED), 0);
}

class CopyDialogs : public schemetest::SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // The checks compare German texts such as "4. Strang (wird angelegt)", so the language is set
    // before the resources are opened.
    initLanguage(0, "de");
    resources_.emplace();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, with the resources going while the base fixture
    // still stands.
    resources_.reset();
    SchemeTest::TearDown();
  }
  // Runs the dialog with the steps given (the host cancels it after them); its result.
  template <class Dialog>
  intptr_t Run(Dialog& dialog, std::vector<std::function<void(ui::HWND)>> steps) {
    // The host lives on the stack for one modal run, so steps of one dialog cannot leak into the
    // next.
    ui::ScriptedHost host;
    for (auto& step : steps) host.Then(step);
    return dialog.DoModal();
  }
  // Optional so that the scope begins in SetUp after initLanguage and not already when the fixture
  // is constructed.
  std::optional<CLangResourceScope> resources_;
  // Collects the message boxes raised during a test, so a refusal can be checked by its text.
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(CopyDialogs, StoreyListsOfferTenEntriesAndOneBeyond) {
  // The list length is the larger of 10 and one more than the storeys: 3 storeys give 10 entries,
  // 12 give 13.
  for (const auto& [storeys, entries] : {std::pair{3, 10}, std::pair{12, 13}}) {
    ProvidedScheme p(CStrangSchema::kHeating);
    p.provider.Grid(p.scheme, storeys, 1);
    // Names unlike the default ones, so that entry 0 shows whether the lists use the names of
    // existing storeys.
    for (int s = 0; s < storeys; ++s) p.scheme.GetStorey(s).Name = "G" + std::to_string(s);
    CDlgCopyStorey dialog(p.scheme, nullptr);
    dialog.SourceStorey = 1;
    dialog.Riser = 0;
    std::string expectedLast, layerKey;
    // The last entry, index 9 or 12, lies beyond the existing storeys (last index 2 or 11), so its
    // text has to be the default name for that position.
    p.scheme.MakeDefaultStoreyName(entries - 1, expectedLast, layerKey);
    Run(dialog, {[&](ui::HWND w) {
          for (int id : {2674, 2675}) {
            EXPECT_EQ(CopyComboCount(w, id), entries);
            EXPECT_EQ(CopyComboText(w, id, 0), "G0");
            EXPECT_EQ(CopyComboText(w, id, entries - 1), expectedLast);
          }
          EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(w, 2674), ui::CB_GETCURSEL), 1);
          // The target starts one storey above the source: source 1 preselects 2.
          EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(w, 2675), ui::CB_GETCURSEL), 2);
        }});
  }
}

TEST_F(CopyDialogs, StoreyCopyInsertsStoreysAndCopiesCellAndPipePositions) {
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.Grid(p.scheme, 3, 2);
  // Puts one recognisable symbol into the source cell of riser 0; the copied cells are later
  // checked for exactly one symbol.
  p.scheme.GetStrang(0, 0).Sides[0].GetSymbol(0).SetBlockName("HK_1");
  // These values sit in riser 1 although the dialog is given riser 0, which shows that a storey
  // copy takes the cells of the other riser along.
  p.scheme.GetStrang(0, 1).PipesPos = 1;
  p.scheme.GetStrang(0, 1).PipesPosRelativeCover = 1;
  CDlgCopyStorey dialog(p.scheme, nullptr);
  dialog.SourceStorey = 0;
  dialog.Riser = 0;
  bool painted = false;
  EXPECT_EQ(Run(dialog, {[&](ui::HWND w) {
                  // Painted inside a step because the window exists only while the dialog runs;
                  // the result is checked after it has closed.
                  painted = ui::PaintWindowToPng(w, dir_ / "geschoss-kopieren.png");
                  // Three copies from target index 2 occupy storeys 2, 3 and 4. The scheme has 3
                  // storeys, so two are added and the count becomes 5.
                  ui::SetWindowText(ui::GetDlgItem(w, 2676), "3");
                  CopyChoose(w, 2675, 2);
                  CopyPress(w, 2677);
                }}),
            ui::IDOK);
  EXPECT_TRUE(painted);
  // An assertion, since the loop below reads storey 4, which would not exist with a smaller count.
  ASSERT_EQ(p.scheme.GetStoreyCount(), 5);
  for (int t : {2, 3, 4}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(p.scheme.GetStrang(t, 0).Sides[0].Symbols.GetSize(), 1);
    EXPECT_EQ(p.scheme.GetStrang(t, 1).PipesPos, 1);
    EXPECT_EQ(p.scheme.GetStrang(t, 1).PipesPosRelativeCover, 1);
  }
  // Storey 1 lies between source and target and has to stay empty.
  EXPECT_EQ(p.scheme.GetStrang(1, 0).Sides[0].Symbols.GetSize(), 0);
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, "Dialogs", "DlgCopyStoreys_WndPos"));
}

TEST_F(CopyDialogs, ChoosingATargetHoldsCopiesAtAHundredAndBadIndicesCopyNothing) {
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.Grid(p.scheme, 3, 1);
  CDlgCopyStorey dialog(p.scheme, nullptr);
  dialog.SourceStorey = 0;
  dialog.Riser = 5;  // no such riser
  std::string shown;
  EXPECT_EQ(Run(dialog, {[&](ui::HWND w) {
                  ui::SetWindowText(ui::GetDlgItem(w, 2676), "250");
                  // Choosing the target makes the dialog check the number of copies, so 250 has to
                  // be entered before this step to be cut to 100.
                  CopyChoose(w, 2675, 1);
                  shown = CopyItemText(w, 2676);
                  CopyPress(w, 2677);  // stays open
                }}),
            ui::IDCANCEL);
  EXPECT_EQ(shown, "100");
  // A hundred copies from index 1 would have needed 101 storeys; the unchanged 3 show that nothing
  // was inserted before the riser index was refused.
  EXPECT_EQ(p.scheme.GetStoreyCount(), 3);
}

TEST_F(CopyDialogs, RiserCopyOffersANewRiserAndRefusesEqualSourceAndTarget) {
  ProvidedScheme p(CStrangSchema::kHeating);
  p.provider.Grid(p.scheme, 1, 3);
  // Each riser gets its own letter and length (A 4.0, B 5.0, C 6.0), so a value that was copied
  // can be told from one that was kept.
  for (int r = 0; r < 3; ++r) {
    p.scheme.GetStrangData(r).Name = "Strang " + std::string(1, static_cast<char>('A' + r));
    p.scheme.GetStrangData(r).Section.Length = 4.0 + r;
  }
  p.scheme.GetStrang(0, 1).Sides[1].GetSymbol(0).SetBlockName("HK_2");
  {
    CDlgCopyStrang dialog(p.scheme, nullptr);
    dialog.SourceStrang = 1;
    std::string offered;
    EXPECT_EQ(Run(dialog, {[&](ui::HWND w) {
                    // The last entry is the riser that does not exist yet: with three risers it
                    // has index 3 and is shown as number 4.
                    offered = CopyComboText(w, 2675, CopyComboCount(w, 2675) - 1);
                    CopyChoose(w, 2675, 1);
                    CopyPress(w, 2677);
                  }}),
              ui::IDCANCEL);
    EXPECT_EQ(offered, "4. Strang (wird angelegt)");
    // Has to hold before boxes[0] is read.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Quelle und Ziel müssen unterschiedlich sein!");
  }
  {
    // Riser 1 onto riser 2, the last before any insertion: its collecting pipe ends.
    CDlgCopyStrang dialog(p.scheme, nullptr);
    dialog.SourceStrang = 1;
    EXPECT_EQ(Run(dialog, {[&](ui::HWND w) {
                    CopyChoose(w, 2675, 2);
                    CopyPress(w, 2677);
                  }}),
              ui::IDOK);
    // The target keeps its own name, yet its length becomes 0.0, neither its former 6.0 nor the
    // source's 5.0. The symbol on side 1 does arrive.
    EXPECT_EQ(p.scheme.GetStrangData(2).Name, "Strang C");
    EXPECT_EQ(p.scheme.GetStrangData(2).Section.Length, 0.0);
    EXPECT_EQ(p.scheme.GetStrang(0, 2).Sides[1].Symbols.GetSize(), 1);
  }
  {
    // Riser 0 onto the offered riser: made, named by its position, riser 0's data copied.
    ProvidedScheme q(CStrangSchema::kHeating);
    q.provider.Grid(q.scheme, 1, 2);
    q.scheme.GetStrangData(1).Name = "Nord";
    q.scheme.GetStrang(0, 0).Sides[0].GetSymbol(0).SetBlockName("HK_1");
    CDlgCopyStrang dialog(q.scheme, nullptr);
    dialog.SourceStrang = 0;
    // No target is chosen here, so this also checks that the offered new riser is the preselected
    // one.
    EXPECT_EQ(Run(dialog, {[&](ui::HWND w) { CopyPress(w, 2677); }}), ui::IDOK);
    ASSERT_EQ(q.scheme.GetStrangCount(), 3);
    EXPECT_EQ(q.scheme.GetStrangData(1).Name, "Nord");
    EXPECT_EQ(q.scheme.GetStrang(0, 2).Sides[0].Symbols.GetSize(), 1);
    // Position 2 counted from one gives the name "3. Strang".
    EXPECT_EQ(q.scheme.GetStrangData(2).Name, "3. Strang");
  }
}

}  // namespace
