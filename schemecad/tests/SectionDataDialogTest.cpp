/*
 * Runs the pipe section dialog modally and checks what it shows and what it stores in the scheme.
 * Each test builds a small scheme over TestProvider, selects a section either by the dialog's own
 * fields or by the shared current position and part, and hands Run the steps to carry out on the
 * open window. SectionExports, given to the desk doubles, fixes the series names, the diameters
 * and the chooser's answer in advance. The shared position and part are saved before each test and
 * put back after it.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "DlgSectionData.h"
#include "HeatingDeskDouble.h"
#include "MarvekLib.h"
#include "SchemeFixture.h"
#include "SchemeProvider.h"
#include "VxUiInterface.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <functional>
#include <memory>
#include <optional>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

// Control ids of the dialog. The tests also use bare ones: 2556 is the explanation, 2665 the
// series name, 2710 to 2712 the diameter lists, 2544 steps outwards and 2543 back inwards.
constexpr int kLength = 2664;
constexpr int kBends = 2663;
constexpr int kMaterialButtonId = 2561;

// A network module's pipe series: "Kupfer <n>" with DN 15, 18 and 22; the series chooser picks choice.
class SectionExports : public ExportsTestModule {
 public:
  bool GetPipeSeriesName(const std::string&, int index, std::string& name) override {
    name = index >= 0 ? "Kupfer " + std::to_string(index) : "";
    return index >= 0;
  }
  bool GetPipeSeriesDimensions(const std::string&, int index, CArrayEx<std::string>& dims) override {
    // Emptied before the index is checked, so a negative index, meaning no series, leaves no
    // diameters from an earlier call.
    dims.SetSize(0);
    if (index < 0) return false;
    for (const char* dn : {"15", "18", "22"}) dims.Add(dn);
    return true;
  }
  bool ChoosePipeSeries(void*, bool rigid, int& index, void*) override {
    askedRigid = rigid;
    // The call succeeds even when choice is -1, so the dialog gets "no series" as a real answer
    // and has to store it.
    index = choice;
    return true;
  }
  int choice = 1;
  bool askedRigid = false;
};

// The assistant's side: records the section messages.
class SectionParent : public ui::CWnd {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Keeps the two section messages in order of arrival and still passes them to the base class
    // like the rest.
    if (message == CDlgSectionData::kMsgHighlightSection || message == CDlgSectionData::kMsgRepaintSection)
      messages.push_back(message);
    return ui::CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<ui::UINT> messages;
};

std::string SectionText(ui::HWND dialog, int id) {
  return ui::GetWindowText(ui::GetDlgItem(dialog, id));
}

int SectionCount(ui::HWND dialog, int id) {
  return static_cast<int>(ui::SendMessage(ui::GetDlgItem(dialog, id), ui::CB_GETCOUNT));
}

// The command goes straight to the dialog, so a disabled button would be pressed too; a test that
// cares has to ask IsWindowEnabled.
void SectionPress(ui::HWND dialog, int id) {
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED), 0);
}

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand; otherwise the dialog would not hear of the choice.
void SectionChoose(ui::HWND dialog, int id, int index) {
  ui::SendMessage(ui::GetDlgItem(dialog, id), ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index));
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELCHANGE), 0);
}

// A false flag resets that segment to an empty one, so earlier drawing data do not linger.
void Drawn(tSymbol& symbol, bool horizontal, bool vertical) {
  symbol.Drawing.HorzSegment = horizontal ? tIntSegment{0, 0, 10, 0} : tIntSegment{};
  symbol.Drawing.VertSegment = vertical ? tIntSegment{0, 0, 0, 10} : tIntSegment{};
}

class SectionDialog : public schemetest::SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // The explanations are compared as German text.
    initLanguage(0, "de");
    resources_.emplace();
    for (int net = 0; net < 3; ++net)
      desks_.push_back(std::make_unique<schemetest::HeatingDeskDouble>(&exports_, net));
    // Both functions return references to state that outlives the test; a position left behind
    // would become the starting section of a later dialog.
    savedPos_ = CurrentSectionPos();
    savedPart_ = CurrentSectionPart();
  }
  void TearDown() override {
    CurrentSectionPos() = savedPos_;
    CurrentSectionPart() = savedPart_;
    // The desks were given the address of exports_, so they are ended while it still exists.
    desks_.clear();
    resources_.reset();
    SchemeTest::TearDown();
  }
  // DoModal does not return until the dialog has closed, so the steps are queued on the host
  // beforehand. The result is DoModal's own, IDOK after the OK command.
  intptr_t Run(CDlgSectionData& dialog, std::vector<std::function<void(ui::HWND)>> steps) {
    ui::ScriptedHost host;
    for (auto& step : steps) host.Then(step);
    return dialog.DoModal();
  }
  SectionExports exports_;
  std::vector<std::unique_ptr<schemetest::HeatingDeskDouble>> desks_;
  std::optional<CLangResourceScope> resources_;
  tSymbolPos savedPos_;
  int savedPart_ = -1;
};

TEST_F(SectionDialog, RiserAndCellSectionsByNetType) {
  const struct {
    // Storey -1 selects the riser's own data, part 0 its Section and part 1 its ManifoldSection;
    // storey 0 selects the section of the cell. lists says how many of the three diameter lists
    // are in use.
    int net, storey, part;
    const char* explanation;
    int lists;
  } cases[] = {{CStrangSchema::kHeating, -1, 0, "Für die Strecke zwischen den Strängen.", 1},
               {CStrangSchema::kGas, -1, 1, "Für die Strecke zwischen den Strängen.", 1},
               {CStrangSchema::kSanitary, 0, 0, "Für die Strecke zwischen den Etagen.", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.net);
    ProvidedScheme p(c.net);
    p.provider.Grid(p.scheme, 1, 1);
    // The new section follows the scheme's material setting, so this index is what shows as
    // "Kupfer 0".
    p.scheme.Settings.MatIndStarr = 0;
    tSection& target = c.storey >= 0 ? p.scheme.GetStrang(0, 0).Section
                                     : (c.part ? p.scheme.GetStrangData(0).ManifoldSection
                                               : p.scheme.GetStrangData(0).Section);
    // The lists hold "frei", 15, 18 and 22, which makes four entries and puts 18 at index 2.
    target.Dim[0] = 18;
    CDlgSectionData dialog(p.scheme, nullptr);
    dialog.Storey = c.storey;
    dialog.Strang = 0;
    dialog.StrangPart = c.part;
    EXPECT_EQ(Run(dialog, {[&](ui::HWND w) {
                    EXPECT_TRUE(ui::PaintWindowToPng(w, dir_ / "teilstrecke.png"));
                    EXPECT_EQ(SectionText(w, 2556), c.explanation);
                    EXPECT_EQ(SectionText(w, kLength), "");
                    EXPECT_EQ(SectionText(w, 2665), "Kupfer 0");
                    EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(w, 2543)));
                    for (int i = 0; i < 3; ++i) {
                      EXPECT_EQ(SectionCount(w, 2710 + i), i < c.lists ? 4 : 0) << i;
                      EXPECT_EQ(ui::IsWindowEnabled(ui::GetDlgItem(w, 2710 + i)), i < c.lists) << i;
                    }
                    EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(w, 2710), ui::CB_GETCURSEL), 2);
                    // The comma is the German decimal sign, so 2.5 is stored. Entry 0 chosen next
                    // is "frei", which replaces the diameter 18 by 0.
                    ui::SetWindowText(ui::GetDlgItem(w, kLength), "2,5");
                    SectionChoose(w, 2710, 0);
                    ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
                  }}),
              ui::IDOK);
    EXPECT_EQ(dialog.Modified, 1);
    EXPECT_EQ(target.Length, 2.5);
    EXPECT_EQ(target.Dim[0], 0);
  }
}

// Right side: two symbols, left side one; every segment drawn.
class SectionSymbols : public SectionDialog {
 protected:
  void SetUp() override {
    SectionDialog::SetUp();
    p_.provider.Grid(p_.scheme, 1, 1);
    // GetSymbol adds a slot that is not there yet, so asking in ascending order builds the lists:
    // one symbol on side 0, two on side 1.
    for (int side : {0, 1})
      for (int slot = 0; slot < (side ? 2 : 1); ++slot)
        p_.scheme.GetStrang(0, 0).Sides[side].GetSymbol(slot).SetBlockName("HK_1");
    // The drawing data are not copied when the list grows: set last.
    for (int side : {0, 1})
      for (tSymbol& symbol : p_.scheme.GetStrang(0, 0).Sides[side].Symbols) Drawn(symbol, true, true);
  }
  // Looked up anew on each call, so no reference is held across a dialog run or a growing list.
  tSymbol& Symbol(int side, int slot) { return p_.scheme.GetStrang(0, 0).Sides[side].GetSymbol(slot); }
  ProvidedScheme p_{CStrangSchema::kHeating};
};

TEST_F(SectionSymbols, UnsetSectionsStayUnsetAndTheLastOfAGroupSharesItsLimits) {
  // The third value is the side, 1 being the right, and the fourth the slot. Part 1, the
  // horizontal part, is kept in Section0.
  CurrentSectionPos() = tSymbolPos(0, 0, 1, 0);
  CurrentSectionPart() = 1;
  {
    // OK without an edit must not write the displayed defaults back: the section stays unset and
    // Modified stays 0.
    CDlgSectionData dialog(p_.scheme, nullptr);
    EXPECT_EQ(Run(dialog, {[](ui::HWND w) { ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0); }}), ui::IDOK);
    EXPECT_EQ(dialog.Modified, 0);
    EXPECT_FALSE(Symbol(1, 0).Section0.IsSet(0));
  }
  // Only Section1 is filled, yet the dialog for Section0 shows series 2, because the last symbol
  // of a group shares material and diameter between its sections. Choosing entry 1 therefore turns
  // Section1's diameter from 22 into 15, while the typed length 4 goes to Section0 alone and
  // Section1 keeps 1.0.
  Symbol(1, 0).Drawing.LastOfGroup = 1;
  Symbol(1, 0).Section1.Length = 1.0;
  Symbol(1, 0).Section1.UseDefaultMat = 0;
  Symbol(1, 0).Section1.MatInd = 2;
  Symbol(1, 0).Section1.Dim[0] = 22;
  CDlgSectionData dialog(p_.scheme, nullptr);
  EXPECT_EQ(Run(dialog, {[](ui::HWND w) {
                  EXPECT_EQ(SectionText(w, 2665), "Kupfer 2");
                  EXPECT_EQ(SectionText(w, 2556),
                            "Für die Strecke zwischen den Heizflächen\n(ohne Stich- und Anbindeleitung)");
                  ui::SetWindowText(ui::GetDlgItem(w, kLength), "4");
                  SectionChoose(w, 2710, 1);
                  ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
                }}),
            ui::IDOK);
  EXPECT_EQ(Symbol(1, 0).Section0.Length, 4.0);
  EXPECT_EQ(Symbol(1, 0).Section0.MatInd, 2);
  EXPECT_EQ(Symbol(1, 0).Section1.Dim[0], 15);
  EXPECT_EQ(Symbol(1, 0).Section1.Length, 1.0);
}

TEST_F(SectionSymbols, MaterialChoiceOfNoSeriesClearsTheDiameters) {
  CurrentSectionPos() = tSymbolPos(0, 0, 1, 1);
  CurrentSectionPart() = 1;
  Symbol(1, 1).Section0.Dim[0] = 18;
  Symbol(1, 1).Section0.UseDefaultMat = 0;
  Symbol(1, 1).Section0.MatInd = 0;
  // Set before the run, since the chooser answers as soon as the button is pressed. Without a
  // series there are no diameters to offer, so OK has to replace the old 18 by 0.
  exports_.choice = -1;
  CDlgSectionData dialog(p_.scheme, nullptr);
  EXPECT_EQ(Run(dialog, {[](ui::HWND w) {
                  EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(w, kMaterialButtonId)));
                  SectionPress(w, kMaterialButtonId);
                  EXPECT_EQ(SectionCount(w, 2710), 1);  // "frei" alone
                  ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
                }}),
            ui::IDOK);
  EXPECT_EQ(Symbol(1, 1).Section0.MatInd, -1);
  EXPECT_EQ(Symbol(1, 1).Section0.Dim[0], 0);
  EXPECT_TRUE(exports_.askedRigid);
}

TEST_F(SectionSymbols, SteppingWalksTheRiserAndStoresEachSection) {
  SectionParent parent;
  // The dialog sends its section messages to this window, so it has to exist before the run.
  ASSERT_TRUE(parent.CreateEx(0, "Frame", "Assistent", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                              ui::RECT{0, 0, 600, 400}, nullptr, 0));
  CurrentSectionPos() = tSymbolPos(0, 0, 1, 1);
  CurrentSectionPart() = 1;
  CDlgSectionData dialog(p_.scheme, &parent);
  std::vector<std::pair<tSymbolPos, int>> visited;
  // Reads the shared position and part, which the dialog moves with each step.
  auto record = [&]() { visited.push_back({CurrentSectionPos(), CurrentSectionPart()}); };
  Run(dialog, {[&](ui::HWND w) {
        // Leaving a section stores it, so the 2 must end up in the section being left, not in the
        // one entered, and without any OK.
        ui::SetWindowText(ui::GetDlgItem(w, kBends), "2");
        SectionPress(w, 2544);  // outermost right, horizontal: its vertical part
        record();
        SectionPress(w, 2544);  // no further
        record();
        SectionPress(w, 2543);  // back to the horizontal part
        record();
        SectionPress(w, 2543);  // inward on the right
        record();
        SectionPress(w, 2543);  // across the riser to the innermost left
        record();
      }});
  // Part 0 is the vertical part, 1 the horizontal. The first two entries are equal because the
  // second press outwards finds nothing further. Only side, slot and part are compared.
  const std::pair<tSymbolPos, int> expected[] = {{tSymbolPos(0, 0, 1, 1), 0},
                                                 {tSymbolPos(0, 0, 1, 1), 0},
                                                 {tSymbolPos(0, 0, 1, 1), 1},
                                                 {tSymbolPos(0, 0, 1, 0), 1},
                                                 {tSymbolPos(0, 0, 0, 0), 1}};
  // The loop indexes visited up to 4, so a shorter list has to stop the test here.
  ASSERT_EQ(visited.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visited[i].first.side, expected[i].first.side);
    EXPECT_EQ(visited[i].first.index, expected[i].first.index);
    EXPECT_EQ(visited[i].second, expected[i].second);
  }
  EXPECT_EQ(Symbol(1, 1).Section0.AddBend90Count, 2);
  EXPECT_EQ(dialog.Modified, 1);
  ASSERT_GE(parent.messages.size(), 3u);
  // The stored bend count asks for a repaint before the newly entered section is highlighted.
  EXPECT_EQ(parent.messages[0], CDlgSectionData::kMsgRepaintSection);
  EXPECT_EQ(parent.messages[1], CDlgSectionData::kMsgHighlightSection);
  parent.DestroyWindow();
}

TEST_F(SectionSymbols, AnInvalidPositionLoadsAndStoresNothing) {
  // The grid has one storey and one riser, with slots 0 and 1 on the right, so each position has
  // exactly one value out of range: 3, 4 and 7.
  for (const tSymbolPos& pos : {tSymbolPos(3, 0, 1, 0), tSymbolPos(0, 4, 1, 0), tSymbolPos(0, 0, 1, 7)}) {
    CurrentSectionPos() = pos;
    CDlgSectionData dialog(p_.scheme, nullptr);
    Run(dialog, {[](ui::HWND w) {
          // An edit, a step and OK are each an occasion to store; with no section behind the
          // position none of them may.
          ui::SetWindowText(ui::GetDlgItem(w, kLength), "5");
          SectionPress(w, 2543);
          ui::SendMessage(w, ui::WM_COMMAND, ui::IDOK, 0);
        }});
    // TestProvider answers a bad storey or riser index with a spare entry instead of failing, so a
    // stray store could pass unnoticed there; Modified would show it.
    EXPECT_EQ(dialog.Modified, 0);
    // Looking up a missing storey must not add one either.
    EXPECT_EQ(p_.scheme.GetStoreyCount(), 1);
  }
}

}  // namespace
