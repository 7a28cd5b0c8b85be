/*
 * Drives the component dialog as a user would and checks both what it shows and what the component
 * holds afterwards. A test prepares a component, queues steps on the scripted host and calls the
 * component's edit; the steps then run against the open dialog until one of them closes it, and
 * edit returns the closing code. Controls are found by section index and numeric id. The
 * calculation method in the active container and the EXPAND_ variables of the drawing steer what
 * the dialog shows, so they must be set before edit is called. Two tests hand their own page
 * objects to gasBauteilDialogZeigen instead, so that they can read the page's window and members.
 */
#include "../GasTestBauteile.h"
#include "../GasTestDrawing.h"
#include "GasBauteilDialog.h"
#include "GasBauteilEditoren.h"
#include "GasBerechnungsSeiten.h"
#include "GasEinstellungen.h"
#include "GasMaterial.h"
#include "MarvekLib.h"
#include "mvkGasAusgang.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fuelnet {
namespace {

// Control ids of the sections in the index order used by page(): calculation, connections,
// material. 30127 and 30128 also occur as controls inside calculation pages, so an id alone is
// ambiguous and item() looks it up inside one section's page.
constexpr int kSections[] = {30127, 30128, 21066};

// The component dialog through the components' `edit`, over an open drawing whose three sections
// open at once; the user's steps act on the dialog while it is open.
class GasBauteilDialogTest : public GasTestDrawing {
 protected:
  // The order matters: the base class provides the drawing, openDrawing makes its container the
  // active one, and only then can container() be dereferenced. The fatal assertion stops the
  // set-up before a null container is used.
  void SetUp() override {
    GasTestDrawing::SetUp();
    forgetCurrentLanguage();
    // The tests compare German texts such as "Keine Daten verfügbar", so the language is fixed
    // here.
    initLanguage(0, "de");
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(container(), nullptr);
    container()->getEinstellungen().verfahren = kGasTrgi;
    const int open = 1;
    // A page window can be reached only while its section is open, so a 1 is stored for each
    // section before any dialog is created.
    for (const char* key : {"EXPAND_BERECHNUNG", "EXPAND_ANSCHLUESSE", "EXPAND_MATERIAL"})
      vars_.addInt(key, &open, kVarsDrawing);
    // Connects the component classes with their dialogs. Without this step edit returns 2 and
    // opens nothing, as WithoutItsEditorAClassOpensNoDialog checks.
    installGasBauteilEditoren();
  }
  void TearDown() override {
    removeGasBauteilEditoren();
    // The remembered rectangle is reached through a static function and outlives the dialog, so it
    // is put back here to keep one test's window position out of the next.
    CExpandingDialog::rememberedRect() = {-1, -1, 0, 0};
    GasTestDrawing::TearDown();
  }
  // Looks the active container up again on each call instead of keeping a pointer; it is usable
  // only after openDrawing has run.
  static mvkGasNetContainer* container() { return getActiveGasContainer(); }
  void oevgw() { container()->getEinstellungen().verfahren = kGasOevgw; }

  // Runs the component's `edit`; each step acts on the open dialog, then the dialog ends with ending
  // (0: the steps end it themselves).
  int edit(mvkNetBauteil& component, std::vector<std::function<void(ui::HWND)>> steps,
           int ending = ui::IDOK) {
    // The steps are queued before edit because edit does not return until the dialog has ended.
    // They run in the order given, so the closing command has to be added last.
    for (auto& step : steps) host_.Then(step);
    if (ending) host_.Then([ending](ui::HWND d) { ui::SendMessage(d, ui::WM_COMMAND, ending, 0); });
    return component.edit(nullptr);
  }
  // The page window of a section (0 calculation, 1 connections, 2 material); null while closed.
  static ui::HWND page(ui::HWND dialog, int section) {
    // The page is the first child window of the section's control. A section that is closed or not
    // offered has no child, which gives null.
    return ui::GetWindow(ui::GetDlgItem(dialog, kSections[section]), ui::GW_CHILD);
  }
  static ui::HWND item(ui::HWND dialog, int section, int id) {
    return ui::GetDlgItem(page(dialog, section), id);
  }
  static std::string text(ui::HWND dialog, int section, int id) {
    return ui::GetWindowText(item(dialog, section, id));
  }
  static void type(ui::HWND dialog, int section, int id, const std::string& value) {
    ui::SetWindowText(item(dialog, section, id), value);
  }
  // strtod expects a decimal point and stops at a comma, so "2,5" would read as 2. The helper
  // therefore suits values the dialog has written itself, not text a test has typed. An empty
  // field reads as 0.
  static double number(ui::HWND dialog, int section, int id) {
    return std::strtod(text(dialog, section, id).c_str(), nullptr);
  }
  // Tests the edit style bit, which is separate from the enabled state: a read-only field can
  // still be enabled.
  static bool readOnly(ui::HWND control) {
    return (ui::GetWindowLong(control, ui::GWL_STYLE) & ui::ES_READONLY) != 0;
  }
  // A control's notification as the control sends it to its page.
  static void notify(ui::HWND dialog, int section, int id, int code) {
    // Messages such as CB_SETCURSEL and BM_SETCHECK change a control without telling its parent,
    // so a test that changes one this way sends the notification itself. The low word of wParam
    // carries the id, the high word the code, and lParam the control's handle.
    ui::SendMessage(page(dialog, section), ui::WM_COMMAND, ui::MAKEWPARAM(id, code),
                    reinterpret_cast<ui::LPARAM>(item(dialog, section, id)));
  }
  static std::vector<std::string> lines(ui::HWND list) {
    std::vector<std::string> result;
    const int count = static_cast<int>(ui::SendMessage(list, ui::LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXTLEN does not count the terminating null, but LB_GETTEXT writes it, hence the
      // extra character.
      std::string line(static_cast<size_t>(ui::SendMessage(list, ui::LB_GETTEXTLEN, i, 0)) + 1, '\0');
      ui::SendMessage(list, ui::LB_GETTEXT, i, reinterpret_cast<ui::LPARAM>(line.data()));
      // Going through c_str() drops the extra null at the end; with it the string would not equal
      // the expected literal.
      result.push_back(line.c_str());
    }
    return result;
  }
  // Reads entry 0 of a combo box with the same buffer rule as lines(): length plus one, then cut
  // at the null.
  static std::string firstEntry(ui::HWND combo) {
    std::string entry(static_cast<size_t>(ui::SendMessage(combo, ui::CB_GETLBTEXTLEN, 0, 0)) + 1, '\0');
    ui::SendMessage(combo, ui::CB_GETLBTEXT, 0, reinterpret_cast<ui::LPARAM>(entry.data()));
    return entry.c_str();
  }
  // Combo and list boxes use different messages for the same question; both answer -1 when nothing
  // is selected.
  static int selection(ui::HWND control, bool combo) {
    return static_cast<int>(ui::SendMessage(control, combo ? ui::CB_GETCURSEL : ui::LB_GETCURSEL, 0, 0));
  }

  // Googletest creates a new fixture object for each test, so queued steps and recorded message
  // boxes belong to one test only. Tests that open several dialogs clear the boxes themselves.
  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;
};

// Which sections each class's dialog offers, and a control of its calculation page.
TEST_F(GasBauteilDialogTest, EachClassShowsItsPages) {
  // The factory gives each row its own concrete class behind the common base. calculationControl
  // is an id that must exist on the calculation page, which shows that the page belonging to this
  // class was loaded.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<mvkNetBauteil>()> make;
    int calculationControl;
    bool connections;
    bool material;
  } cases[] = {
      {"tee", [] { return std::make_unique<mvkGasAbzweig>(); }, 30136, true, true},
      {"cross", [] { return std::make_unique<mvkGasDoppelabzweig>(); }, 30135, true, false},
      {"apparatus", [] { return std::make_unique<mvkGasApparat>(); }, 21190, true, true},
      {"outlet", [] { return std::make_unique<mvkGasAusgang>(); }, 30355, false, false},
      {"regulator", [] { return std::make_unique<mvkGasDruckregler>(); }, 30325, true, false},
      {"inlet", [] { return std::make_unique<mvkGasEingang>(); }, 30346, false, false},
      {"monitor", [] { return std::make_unique<mvkGasGS>(); }, 30383, true, true},
      {"bend", [] { return std::make_unique<mvkGasRichtungsaenderung>(); }, 21185, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<mvkNetBauteil> component = c.make();
    const bool expected[3] = {true, c.connections, c.material};
    const int result = edit(*component, {[&](ui::HWND d) {
      for (int i = 0; i < 3; ++i) {
        // The stored variables ask for all three sections to be open, so a section the class does
        // not offer must stay shut regardless: its control is disabled and it has no page window.
        EXPECT_EQ(ui::IsWindowEnabled(ui::GetDlgItem(d, kSections[i])) != 0, expected[i]) << i;
        EXPECT_EQ(page(d, i) != nullptr, expected[i]) << i;
      }
      EXPECT_NE(item(d, 0, c.calculationControl), nullptr);
    }},
                            ui::IDCANCEL);
    EXPECT_EQ(result, ui::IDCANCEL);
  }
}

TEST_F(GasBauteilDialogTest, WithoutItsEditorAClassOpensNoDialog) {
  // TearDown removes the editors a second time, so the removal has to tolerate being repeated.
  removeGasBauteilEditoren();
  mvkGasRichtungsaenderung bend;
  // 2 is also the Win32 value of IDCANCEL, so the return code alone would not tell a missing
  // dialog from a cancelled one; the empty caption list does.
  EXPECT_EQ(bend.edit(nullptr), 2);
  EXPECT_TRUE(host_.modalCaptions.empty());
}

// The bend's coefficient: typed with a comma or a point, taken on OK, kept on Cancel; under ÖVGW the
// computed one is shown read-only and never taken.
TEST_F(GasBauteilDialogTest, TheBendsCoefficientIsTakenOnlyOnOkAndNotUnderOevgw) {
  struct Case {
    bool oevgw;
    const char* typed;
    int ending;
    double shown;
    double kept;
    bool modified;
  } cases[] = {
      {false, "2,5", ui::IDOK, 0.4, 2.5, true},  {false, "2.5", ui::IDOK, 0.4, 2.5, true},
      {false, "0.4", ui::IDOK, 0.4, 0.4, false}, {false, "2,5", ui::IDCANCEL, 0.4, 0.4, false},
      {true, "2,5", ui::IDOK, 0.9, 0.4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.oevgw ? " oevgw" : "") +
                 (c.ending == ui::IDOK ? " ok" : " cancel"));
    container()->getEinstellungen().verfahren = c.oevgw ? kGasOevgw : kGasTrgi;
    mvkGasRichtungsaenderung bend;
    // The preset and the computed coefficient differ on purpose, so the number in the field
    // reveals which of the two the page has read.
    bend.presetZeta = 0.4;
    bend.calc.zeta = 0.9;
    // The flag is set beforehand because a taken change clears it. Retyping 0.4 over 0.4 with OK
    // leaves it set, so only a real difference counts as a modification.
    bend.setFlagB();
    const int result = edit(bend, {[&](ui::HWND d) {
                              EXPECT_DOUBLE_EQ(number(d, 0, 21185), c.shown);
                              EXPECT_EQ(readOnly(item(d, 0, 21185)), c.oevgw);
                              // SetWindowText also changes a read-only field. In the ÖVGW row
                              // "2,5" therefore does stand in the field when OK is sent, and
                              // presetZeta must still be 0.4 afterwards.
                              type(d, 0, 21185, c.typed);
                            }},
                            c.ending);
    EXPECT_EQ(result, c.ending);
    EXPECT_DOUBLE_EQ(bend.presetZeta, c.kept);
    EXPECT_EQ(!bend.getFlagB(), c.modified);
  }
}

TEST_F(GasBauteilDialogTest, ACoefficientOutOfRangeIsRefusedExceptUnderOevgw) {
  mvkGasRichtungsaenderung bend;
  // Set by the second step, which gets its turn only if the OK sent in the first step did not end
  // the dialog. The IDCANCEL returned at the end confirms that the refused OK was not the one that
  // closed it.
  bool stillOpen = false;
  const int refused = edit(bend,
                           {[&](ui::HWND d) {
                              type(d, 0, 21185, "5000");
                              ui::SendMessage(d, ui::WM_COMMAND, ui::IDOK, 0);
                            },
                            [&](ui::HWND) { stillOpen = true; }},
                           ui::IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(refused, ui::IDCANCEL);
  EXPECT_EQ(bend.presetZeta, 0.0);
  ASSERT_FALSE(boxes_.boxes.empty());

  oevgw();
  // Forgets the box from the refused value, so that any box found below comes from the ÖVGW run.
  boxes_.boxes.clear();
  const int accepted = edit(bend, {[&](ui::HWND d) { type(d, 0, 21185, "5000"); }});
  EXPECT_EQ(accepted, ui::IDOK);
  // Reports the text of each unexpected box instead of just a wrong count.
  for (const os::MessageBoxRequest& box : boxes_.boxes) ADD_FAILURE() << box.text;
  EXPECT_EQ(bend.presetZeta, 0.0);
}

// The tee's pictures of the flow case and its coefficients.
TEST_F(GasBauteilDialogTest, TheTeeEnablesThePicturesOfItsFlowCase) {
  // Runs parallel to arrangements: flow case 2, for example, enables 30377 and 30378 and leaves
  // the other four disabled. The last pair, flow case -1 with an empty list, expects all six to be
  // disabled.
  const std::vector<int> enabledFor[] = {{30374, 30375}, {30376}, {30377, 30378}, {30379}, {}};
  const int arrangements[] = {0, 1, 2, 3, -1};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(arrangements[k]);
    mvkGasAbzweig tee;
    tee.flowCase = arrangements[k];
    edit(tee, {[&](ui::HWND d) {
           for (int id = 30374; id <= 30379; ++id) {
             const bool expected =
                 std::find(enabledFor[k].begin(), enabledFor[k].end(), id) != enabledFor[k].end();
             EXPECT_EQ(ui::IsWindowEnabled(item(d, 0, id)) != 0, expected) << id;
           }
           // This control is visible under TRGI, the method set in SetUp; the ÖVGW test of the tee
           // expects it hidden.
           EXPECT_TRUE(ui::IsWindowVisible(item(d, 0, 30397)));
         }},
         ui::IDCANCEL);
  }
}

// Only one field is typed into. On OK "1,25" arrives in tat as 1.25, while tdt, shown as 0.5 and
// left alone, must come back unchanged.
TEST_F(GasBauteilDialogTest, TheTeesCoefficientsAreTakenBackOutsideOevgw) {
  mvkGasAbzweig tee;
  tee.tdt = 0.5;
  tee.tgv = 3.0;
  edit(tee, {[&](ui::HWND d) {
         EXPECT_DOUBLE_EQ(number(d, 0, 30131), 0.5);
         EXPECT_DOUBLE_EQ(number(d, 0, 30136), 3.0);
         type(d, 0, 30132, "1,25");
       }});
  EXPECT_DOUBLE_EQ(tee.tat, 1.25);
  EXPECT_DOUBLE_EQ(tee.tdt, 0.5);
}

// Under ÖVGW the tee shows its per-connection results (run end, branch) and keeps its own values.
TEST_F(GasBauteilDialogTest, UnderOevgwTheTeeShowsItsComputedCoefficients) {
  oevgw();
  mvkGasAbzweig tee;
  gastest::addPoint(tee, 0, 0, 0, 0);
  gastest::addPoint(tee, 500, 500, 0, 1);
  gastest::addPoint(tee, 1000, 0, 0, 1);
  tee.flowCase = 0;
  // One entry per connection, in the order of the points above: start, branch at (500, 500), run
  // end at (1000, 0). The second number of an entry is the one shown: 0.4 from the run end goes to
  // 30131 and 1.2 from the branch to 30132.
  tee.branchResults = {{0.0, 0.0}, {12.0, 1.2}, {4.0, 0.4}};
  // Differs from each of the results, so the test fails both if the page shows the component's own
  // value and if OK writes the shown 0.4 back.
  tee.tdt = 7.0;
  edit(tee, {[&](ui::HWND d) {
         EXPECT_DOUBLE_EQ(number(d, 0, 30131), 0.4);
         EXPECT_DOUBLE_EQ(number(d, 0, 30132), 1.2);
         for (int id : {30133, 30134, 30135, 30136}) EXPECT_DOUBLE_EQ(number(d, 0, id), 0.0) << id;
         EXPECT_TRUE(readOnly(item(d, 0, 30131)));
         EXPECT_FALSE(ui::IsWindowVisible(item(d, 0, 30397)));
       }});
  EXPECT_DOUBLE_EQ(tee.tdt, 7.0);
  EXPECT_DOUBLE_EQ(tee.tat, 0.0);
}

// No results are stored in the cross, yet 0.3 and 1.5 appear for flow case 1 although tdt is 2.0.
// OK must not copy them into the component, so tdt is still 2.0 afterwards.
TEST_F(GasBauteilDialogTest, UnderOevgwTheCrossShowsItsFixedCoefficients) {
  oevgw();
  mvkGasDoppelabzweig cross;
  cross.tdt = 2.0;
  cross.flowCase = 1;
  edit(cross, {[&](ui::HWND d) {
         EXPECT_DOUBLE_EQ(number(d, 0, 30131), 0.3);
         EXPECT_DOUBLE_EQ(number(d, 0, 30132), 1.5);
         EXPECT_FALSE(ui::IsWindowEnabled(item(d, 0, 30374)));
         EXPECT_TRUE(ui::IsWindowEnabled(item(d, 0, 30377)));
       }});
  EXPECT_DOUBLE_EQ(cross.tdt, 2.0);
}

TEST_F(GasBauteilDialogTest, TheApparatusTakesItsSizeReferencePointsAndConnectionKind) {
  mvkGasApparat apparatus;
  gastest::addPoint(apparatus, 0, 0, 0);
  apparatus.getAnschluss(0)->calcSize = 25;
  edit(apparatus, {[&](ui::HWND d) {
         const ui::HWND sizes = item(d, 0, 30361);
         EXPECT_EQ(selection(sizes, true), 0);            // "= Teilstrecke" for the fixed size -1
         // fixedSize receives the nominal diameter and not the position in the list: entry 7 is
         // stored as 25, while entry 0 corresponds to -1.
         ui::SendMessage(sizes, ui::CB_SETCURSEL, 7, 0);  // DN 25
         notify(d, 0, 30361, ui::CBN_SELCHANGE);
         type(d, 0, 21193, "10");
         type(d, 0, 21192, "100");
         const ui::HWND kinds = item(d, 1, 30358);
         EXPECT_TRUE(ui::IsWindowEnabled(kinds));
         EXPECT_EQ(selection(kinds, true), 0);  // "Standard"
         // The list begins with "Standard", so the stored variant is one below the position: entry
         // 3 becomes variant 2, the same number passed to GasFlanschBezeichnung below.
         ui::SendMessage(kinds, ui::CB_SETCURSEL, 3, 0);
         notify(d, 1, 30358, ui::CBN_SELCHANGE);
         // The connection list already names the new kind here, before OK, so the page rewrites it
         // on the notification.
         EXPECT_EQ(lines(item(d, 1, 1320)),
                   std::vector<std::string>{"DN 25 (" + GasFlanschBezeichnung(25, 2) + ")"});
       }});
  EXPECT_EQ(apparatus.fixedSize, 25);
  EXPECT_DOUBLE_EQ(apparatus.referenceFlow1, 10.0);
  EXPECT_DOUBLE_EQ(apparatus.referenceLoss1, 100.0);
  EXPECT_EQ(apparatus.variant, 2);
}

// A pipe lists its connections with their diameters; a bend offers no kinds: plain sizes, no choice.
TEST_F(GasBauteilDialogTest, TheConnectionsPageListsEachConnection) {
  mvkGasRohr pipe;
  mvkGasRichtungsaenderung bend;
  for (mvkNetBauteil* component : {static_cast<mvkNetBauteil*>(&pipe), static_cast<mvkNetBauteil*>(&bend)}) {
    gastest::addPoint(*component, 0, 0, 0);
    gastest::addPoint(*component, 1000, 0, 0);
    for (int i = 0; i < 2; ++i) {
      // Gives both components the same values: connection 0 gets DN 25 with 26 and 28 mm,
      // connection 1 DN 32 with 32 and 35 mm. The diameters are stored in metres and listed in
      // millimetres, so 0.026 appears as 26.00.
      component->getAnschluss(i)->calcSize = 25 + 7 * i;
      component->getAnschluss(i)->calcInner = 0.026 + 0.006 * i;
      component->getAnschluss(i)->calcOuter = 0.028 + 0.007 * i;
    }
  }
  // The test owns this page and passes it in, so it can read the page's window handle directly.
  // The other page arguments are null.
  GasAnschluesseDialog pipePage;
  host_.Then([&](ui::HWND) {
    EXPECT_EQ(lines(ui::GetDlgItem(pipePage.m_hWnd, 1320)),
              (std::vector<std::string>{"DN 25 (di = 26.00 mm, da = 28.00 mm)",
                                        "DN 32 (di = 32.00 mm, da = 35.00 mm)"}));
    EXPECT_EQ(selection(ui::GetDlgItem(pipePage.m_hWnd, 1320), false), 0);
  });
  host_.Then([](ui::HWND d) { ui::SendMessage(d, ui::WM_COMMAND, ui::IDCANCEL, 0); });
  gasBauteilDialogZeigen(pipe, nullptr, nullptr, &pipePage, nullptr);

  edit(bend, {[&](ui::HWND d) {
         // The bend has the same diameters stored as the pipe, but its lines stop after the
         // nominal size.
         EXPECT_EQ(lines(item(d, 1, 1320)), (std::vector<std::string>{"DN 25", "DN 32"}));
         EXPECT_FALSE(ui::IsWindowEnabled(item(d, 1, 30358)));
         EXPECT_FALSE(ui::IsWindowEnabled(item(d, 1, 30384)));
       }},
       ui::IDCANCEL);
}

// An apparatus that offers the materials the test gives, per catalogue asked.
class AngebotsApparat : public mvkGasApparat {
 public:
  // Overwrites both output vectors with the test's lists and records the request. Handles and
  // texts belong together by index: choosing the row "Filter A" yields "A1".
  void getAdditionalData(const std::string& catalogue, std::vector<std::string>& handles,
                         std::vector<std::string>& texts) override {
    asked.push_back(catalogue);
    handles = offeredHandles;
    texts = offeredTexts;
  }
  std::vector<std::string> asked;
  std::vector<std::string> offeredHandles, offeredTexts;
};

TEST_F(GasBauteilDialogTest, TheMaterialPageOffersThePresetCatalogueAndTheComponentsMaterials) {
  // These two values feed the preset: the name appears in brackets in the first catalogue entry,
  // and the catalogue id is what a choice made under the preset takes over.
  container()->hersteller = "Gaswerk";
  container()->herstellerKatalog = "GAS_WERK";
  AngebotsApparat apparatus;
  GasMaterialDialog material;

  // Nothing offered.
  host_.Then([&](ui::HWND) {
    // With nothing offered the list is not left empty but holds one line of explanation, so a row
    // in it is not necessarily a material.
    EXPECT_EQ(lines(ui::GetDlgItem(material.m_hWnd, 1320)),
              std::vector<std::string>{"Keine Daten verfügbar"});
    const ui::HWND catalogues = ui::GetDlgItem(material.m_hWnd, 30382);
    EXPECT_EQ(selection(catalogues, true), 0);
    EXPECT_EQ(firstEntry(catalogues), "Voreinstellung (Gaswerk)");
  });
  host_.Then([](ui::HWND d) { ui::SendMessage(d, ui::WM_COMMAND, ui::IDCANCEL, 0); });
  gasBauteilDialogZeigen(apparatus, nullptr, nullptr, nullptr, &material);
  EXPECT_EQ(apparatus.asked, std::vector<std::string>{""});

  // Two materials, the second chosen; choosing the first under the preset fixes the network's
  // catalogue; the reset button empties the choice.
  apparatus.offeredHandles = {"A1", "B2"};
  apparatus.offeredTexts = {"Filter A", "Filter B"};
  // The page object is used a second time and keeps its members between dialogs, so the choice and
  // the catalogue are set again before it reopens. "B2" is the handle at index 1, hence the
  // selected row 1 below.
  material.materialId = "B2";
  material.catalogueId.clear();
  host_.Then([&](ui::HWND) {
    const ui::HWND list = ui::GetDlgItem(material.m_hWnd, 1320);
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Filter A", "Filter B"}));
    EXPECT_EQ(selection(list, false), 1);
    ui::SendMessage(list, ui::LB_SETCURSEL, 0, 0);
    ui::SendMessage(material.m_hWnd, ui::WM_COMMAND, ui::MAKEWPARAM(1320, ui::LBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(list));
    // The page's own members change as soon as the notification arrives, without waiting for OK.
    EXPECT_EQ(material.materialId, "A1");
    EXPECT_EQ(material.catalogueId, "GAS_WERK");
    ui::SendMessage(material.m_hWnd, ui::WM_COMMAND, ui::MAKEWPARAM(21255, ui::BN_CLICKED),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(material.m_hWnd, 21255)));
    EXPECT_EQ(material.materialId, "");
    // -1 means no row is selected; the reset clears the highlight along with the stored id.
    EXPECT_EQ(selection(list, false), -1);
  });
  host_.Then([](ui::HWND d) { ui::SendMessage(d, ui::WM_COMMAND, ui::IDOK, 0); });
  gasBauteilDialogZeigen(apparatus, nullptr, nullptr, nullptr, &material);
}

// The same step runs once with each ending: the reset button empties the article in the dialog,
// but the component loses its "X" only on OK. The catalogue keeps its value either way.
TEST_F(GasBauteilDialogTest, TheMonitorsMaterialChoiceIsTakenOnlyOnOk) {
  for (int ending : {ui::IDCANCEL, ui::IDOK}) {
    SCOPED_TRACE(ending);
    mvkGasGS monitor;
    monitor.chosenArticle = "X";
    monitor.catalogue = "GAS_EIGEN";
    edit(monitor, {[&](ui::HWND d) { notify(d, 2, 21255, ui::BN_CLICKED); }}, ending);
    EXPECT_EQ(monitor.chosenArticle, ending == ui::IDOK ? "" : "X");
    EXPECT_EQ(monitor.catalogue, "GAS_EIGEN");
  }
}

TEST_F(GasBauteilDialogTest, TheMonitorShowsItsResultsAndAMeterCockFixesTheClosingFactor) {
  mvkGasGS monitor;
  monitor.presetType = 2;
  monitor.type = 2;
  monitor.sizeIndex = 1;
  monitor.orientation = 0;
  // Held in pascal and shown in mbar: 2300 Pa appear as 23.00 mbar.
  monitor.betriebsdruck = 2300;
  monitor.nennweite = 25;
  edit(monitor, {[&](ui::HWND d) {
         EXPECT_EQ(selection(item(d, 0, 30326), true), 2);
         EXPECT_EQ(text(d, 0, 30127), "23.00 mbar");
         EXPECT_EQ(text(d, 0, 30128), "4.00 m³/h");
         EXPECT_EQ(text(d, 0, 21193), "nach Druckregler, Vertikal");
         EXPECT_EQ(text(d, 0, 21191), "1.80");
         EXPECT_TRUE(ui::IsWindowEnabled(item(d, 0, 30326)));
         ui::SendMessage(item(d, 0, 30383), ui::BM_SETCHECK, ui::BST_CHECKED, 0);
         notify(d, 0, 30383, ui::BN_CLICKED);
         // Ticking the meter cock lowers the factor from 1.80 to 1.45 and locks the type choice.
         EXPECT_EQ(text(d, 0, 21191), "1.45");
         EXPECT_FALSE(ui::IsWindowEnabled(item(d, 0, 30326)));
         // CB_SETCURSEL works on a disabled combo box too. No notification follows, and presetType
         // still becomes 1, so OK reads the selection from the control itself.
         ui::SendMessage(item(d, 0, 30326), ui::CB_SETCURSEL, 1, 0);
       }});
  EXPECT_EQ(monitor.presetType, 1);
  EXPECT_EQ(monitor.inMeterCock, 0);  // shown, not taken
}

TEST_F(GasBauteilDialogTest, TheRegulatorEditsItsPressuresInMbar) {
  mvkGasDruckregler regulator;
  regulator.builtInMonitor = 1;
  edit(regulator, {[&](ui::HWND d) {
         EXPECT_DOUBLE_EQ(number(d, 0, 30325), 23.0);
         EXPECT_DOUBLE_EQ(number(d, 0, 30326), 10.0);
         EXPECT_EQ(text(d, 0, 209), "GS Typ M, Schliessfaktor 1.8");
         EXPECT_EQ(text(d, 0, 30364), "Nennvolumenstrom: nicht definiert");
         EXPECT_EQ(text(d, 0, 30128), "Streckenbelastung: 0.00 m³/h");
         type(d, 0, 30325, "30,5");
       }});
  // The typed "30,5" mbar is stored as 3050 Pa. The second field was not touched, and its 10.0
  // mbar come back as 1000 Pa.
  EXPECT_DOUBLE_EQ(regulator.setPressure, 3050.0);
  EXPECT_DOUBLE_EQ(regulator.dpm, 1000.0);
  EXPECT_EQ(regulator.builtInMonitor, 1);
}

// An inlet without pressure opens its calculation section whatever was stored; its pressure and name
// come back on OK.
TEST_F(GasBauteilDialogTest, AnInletWithoutPressureOpensItsCalculation) {
  const int closed = 0;
  // SetUp has already created the variable, so its value is changed here rather than added.
  vars_.setInt("EXPAND_BERECHNUNG", &closed, kVarsDrawing);
  mvkGasEingang inlet;
  edit(inlet, {[&](ui::HWND d) {
         // A fatal assertion in a step leaves only that step; the queued OK still closes the
         // dialog.
         ASSERT_NE(page(d, 0), nullptr);
         type(d, 0, 30127, "25");
         type(d, 0, 30346, "Nord");
       }});
  EXPECT_DOUBLE_EQ(inlet.anschlussdruck, 2500.0);
  EXPECT_EQ(inlet.getTypeName(), "Nord");
}

TEST_F(GasBauteilDialogTest, TheOutletsLinkPickFailsWithItsMessage) {
  mvkGasAusgang outlet;
  edit(outlet, {[&](ui::HWND d) {
         EXPECT_EQ(text(d, 0, 30346), "Verknüpft mit: -");
         EXPECT_TRUE(ui::IsWindowEnabled(item(d, 0, 30354)));
         EXPECT_FALSE(ui::IsWindowEnabled(item(d, 0, 30356)));
         EXPECT_FALSE(ui::IsWindowEnabled(item(d, 0, 30355)));
         // BM_SETCHECK does not release the other buttons of a group, so the old choice is cleared
         // by hand before the new one is checked and reported.
         ui::SendMessage(item(d, 0, 21043), ui::BM_SETCHECK, 0, 0);
         ui::SendMessage(item(d, 0, 21045), ui::BM_SETCHECK, ui::BST_CHECKED, 0);
         notify(d, 0, 21045, ui::BN_CLICKED);
         EXPECT_TRUE(ui::IsWindowEnabled(item(d, 0, 30355)));
         type(d, 0, 30355, "1,5");
         notify(d, 0, 30354, ui::BN_CLICKED);
         // Fatal, because the next line reads the first recorded box.
         ASSERT_EQ(boxes_.boxes.size(), 1u);
         EXPECT_EQ(boxes_.boxes[0].text, "Kein gültiges Bauteil gewählt!");
         EXPECT_EQ(text(d, 0, 30346), "Verknüpft mit: -");
       }});
  // The failed pick affects only the link: the height mode and the typed 1.5 are still taken on
  // OK.
  EXPECT_EQ(outlet.hoehenModus, 2);
  EXPECT_DOUBLE_EQ(outlet.zusatzHoehe, 1.5);
  EXPECT_FALSE(outlet.hasPartners());
}

}  // namespace
}  // namespace fuelnet
