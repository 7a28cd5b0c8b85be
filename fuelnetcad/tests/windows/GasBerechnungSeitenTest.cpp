/*
 * Checks the calculation pages of single components: which lines they show, which input they
 * refuse, and what reaches the component on OK or Cancel. A test queues one step on the scripted
 * host, calls edit, and compares afterwards; the step copies what it saw into local variables of
 * the test. Each step must end the dialog itself through ok or cancel, since no closing command is
 * added for it. Controls are searched through the whole window tree by id, so a step need not know
 * which section holds them.
 */
#include "../GasTestBauteile.h"
#include "../GasTestDrawing.h"
#include "ExpandingDialog.h"
#include "GasBauteilEditoren.h"
#include "GasBerechnungSeiten.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"
#include "mvkGasTeilstrecke.h"

#include "MarvekLib.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace fuelnet {
namespace {

// The components' dialogs through their edit, as the module registers them, with the calculation
// section open; the language module's templates and texts.
class GasBerechnungSeiten : public GasTestDrawing {
 protected:
  // Installing the editors is what makes edit open a dialog. Only the calculation section is
  // stored as open here; a test that reads another section adds that variable itself before
  // calling edit.
  void SetUp() override {
    GasTestDrawing::SetUp();
    forgetCurrentLanguage();
    initLanguage(0, "de");
    mvkNetApplication::getInstance()->openDrawing(&db);
    installGasBauteilEditoren();
    const int open = 1;
    vars_.addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
  }
  void TearDown() override {
    removeGasBauteilEditoren();
    // The remembered window rectangle is shared by all dialogs, so it is reset before the next
    // test opens one.
    CExpandingDialog::rememberedRect() = {-1, -1, 0, 0};
    GasTestDrawing::TearDown();
  }

  // The control of the open dialog, in whichever page it lies.
  static ui::HWND control(ui::HWND root, int id) {
    for (ui::HWND child = ui::GetWindow(root, ui::GW_CHILD); child;
         child = ui::GetWindow(child, ui::GW_HWNDNEXT)) {
      // The section control with the caption "Berechnung" can carry the same id as a field inside
      // its page, as 30127 does. It is passed over as a match, but its children are still
      // searched, so the field is found.
      if (ui::GetDlgCtrlID(child) == id && ui::GetWindowText(child) != "Berechnung") return child;
      // Searches depth first, so when an id occurs more than once the first match in window order
      // wins. The result is null if there is none.
      if (ui::HWND inner = control(child, id)) return inner;
    }
    return nullptr;
  }
  static std::string text(ui::HWND modal, int id) { return ui::GetWindowText(control(modal, id)); }
  // Types into a field and leaves it, as the user does.
  static void type(ui::HWND modal, int id, const std::string& value) {
    ui::HWND field = control(modal, id);
    // Setting the text does not make the user leave the field, so the EN_KILLFOCUS that pages may
    // react to is sent to the field's parent by hand.
    ui::SetFocus(field);
    ui::SetWindowText(field, value);
    ui::SendMessage(ui::GetParent(field), ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::EN_KILLFOCUS),
                    reinterpret_cast<ui::LPARAM>(field));
  }
  static void click(ui::HWND modal, int id) {
    ui::HWND button = control(modal, id);
    // A check box that the user clicks has already toggled when its parent hears of it.
    // BM_SETCHECK sends no such notice, so the state is flipped first and BN_CLICKED sent second;
    // a handler then reads the new state.
    if (ui::GetWindowLong(button, ui::GWL_STYLE) & ui::BS_AUTOCHECKBOX)
      ui::SendMessage(button, ui::BM_SETCHECK, ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) ? 0 : 1, 0);
    ui::SendMessage(ui::GetParent(button), ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED),
                    reinterpret_cast<ui::LPARAM>(button));
  }
  static void select(ui::HWND modal, int id, int index) {
    ui::HWND combo = control(modal, id);
    // Changing the selection by message is silent, so the page would not rewrite its lines without
    // the CBN_SELCHANGE that follows.
    ui::SendMessage(combo, ui::CB_SETCURSEL, index, 0);
    ui::SendMessage(ui::GetParent(combo), ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(combo));
  }
  // The dialog may still be open after this call: a refused value keeps it there, and the same
  // step can carry on.
  static void ok(ui::HWND modal) { ui::SendMessage(modal, ui::WM_COMMAND, ui::IDOK, 0); }
  static void cancel(ui::HWND modal) { ui::SendMessage(modal, ui::WM_COMMAND, ui::IDCANCEL, 0); }

  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;
};

// A device and the texts its page should show for the current size, the load and the pressure.
struct SizeCase {
  const char* name;
  std::function<std::unique_ptr<mvkNetBauteil>()> make;
  const char* current;
  const char* load;
  const char* pressure;
};

// Builds a device with the given state and returns it as the base class. The callback runs last,
// so it can set fields that only T has, such as the cock's angleForm. Pressure is in pascal:
// 2300.0 is shown as 23.00 mbar.
template <class T>
std::unique_ptr<mvkNetBauteil> sized(int fixed, int current, double load, double pressure,
                                     std::function<void(T&)> more = {}) {
  auto device = std::make_unique<T>();
  device->fixedSizeIndex = fixed;
  device->sizeIndex = current;
  device->load = load;
  device->betriebsdruck = pressure;
  if (more) more(*device);
  return device;
}

TEST_F(GasBerechnungSeiten, SizedDevicesShowTheirSizeLoadAndPressureLines) {
  // A fixed index takes precedence over the current one: the cock fixed to 1 shows "n.e." despite
  // current size 7, and the last device shows the size of index 11, not of 3. With 0 as fixed
  // index the current size counts, so 5 gives DN15. A load or pressure of zero is shown as "n.e.".
  const SizeCase cases[] = {
      {"new gate valve", [] { return sized<mvkGasSchieber>(0, 0, 0.0, 0.0); }, "Aktuell: n.e.",
       "Streckenbelastung: n.e.", "Betriebsdruck: n.e."},
      {"calculated gate valve", [] { return sized<mvkGasSchieber>(0, 5, 2.5, 2300.0); },
       "Aktuell: DN15 (11.50 m³/h Luft/ 100 Pa)", "Streckenbelastung: 2.50 m³/h",
       "Betriebsdruck: 23.00 mbar"},
      {"angle cock fixed to a size without air flow",
       [] { return sized<mvkGasHahn>(1, 7, 1.0, 100.0, [](mvkGasHahn& c) { c.angleForm = 1; }); },
       "Aktuell: n.e.", "Streckenbelastung: 1.00 m³/h", "Betriebsdruck: 1.00 mbar"},
      {"fixed device of 20 Pa", [] { return sized<mvkGasTAE>(11, 3, 0.0, 0.0); },
       "Aktuell: DN65 (36.00 m³/h Luft/ 20 Pa)", "Streckenbelastung: n.e.", "Betriebsdruck: n.e."},
  };
  for (const SizeCase& c : cases) {
    std::unique_ptr<mvkNetBauteil> device = c.make();
    std::string lines[4];
    host_.Then([&](ui::HWND modal) {
      lines[0] = text(modal, 30350);
      lines[1] = text(modal, 30351);
      lines[2] = text(modal, 30127);
      ui::HWND combo = control(modal, 30348);
      // Must hold the whole first entry with its null, since CB_GETLBTEXT takes no buffer length.
      char first[64] = {};
      ui::SendMessage(combo, ui::CB_GETLBTEXT, 0, reinterpret_cast<ui::LPARAM>(first));
      lines[3] = first;
      cancel(modal);
    });
    EXPECT_EQ(device->edit(nullptr), ui::IDCANCEL) << c.name;
    EXPECT_EQ(lines[0], c.current) << c.name;
    EXPECT_EQ(lines[1], c.load) << c.name;
    EXPECT_EQ(lines[2], c.pressure) << c.name;
    EXPECT_EQ(lines[3], "auslegen") << c.name;
  }
}

TEST_F(GasBerechnungSeiten, ChoosingASizeRewritesTheLineAndOkFixesIt) {
  mvkGasSchieber valve;
  std::string shown;
  int entries = 0;
  host_.Then([&](ui::HWND modal) {
    entries = static_cast<int>(ui::SendMessage(control(modal, 30348), ui::CB_GETCOUNT, 0, 0));
    // Entry 0 is "auslegen", so the position in the list equals the size index: entry 7 is stored
    // as 7 and shown as DN25.
    select(modal, 30348, 7);
    shown = text(modal, 30350);
    ok(modal);
  });
  EXPECT_EQ(valve.edit(nullptr), ui::IDOK);
  EXPECT_EQ(entries, 23);  // "auslegen" and the 22 sizes
  EXPECT_EQ(shown, "Aktuell: DN25 (31.90 m³/h Luft/ 100 Pa)");
  EXPECT_EQ(valve.fixedSizeIndex, 7);
}

TEST_F(GasBerechnungSeiten, TheMeterNamesItsSize) {
  mvkGasZaehler meter;
  meter.meterType = 3;
  std::string shown;
  bool lossReadOnly = false, lossOpenAfterCheck = false;
  host_.Then([&](ui::HWND modal) {
    shown = text(modal, 30350);
    // The loss field starts read-only and opens once 30349 is checked. The typed 80 is then stored
    // without conversion, together with lossPreset 1.
    lossReadOnly = ui::GetWindowLong(control(modal, 30385), ui::GWL_STYLE) & ui::ES_READONLY;
    click(modal, 30349);
    lossOpenAfterCheck = !(ui::GetWindowLong(control(modal, 30385), ui::GWL_STYLE) & ui::ES_READONLY);
    type(modal, 30385, "80");
    ok(modal);
  });
  EXPECT_EQ(meter.edit(nullptr), ui::IDOK);
  EXPECT_EQ(shown, "Aktuell: G4");
  EXPECT_TRUE(lossReadOnly);
  EXPECT_TRUE(lossOpenAfterCheck);
  EXPECT_EQ(meter.lossPreset, 1);
  EXPECT_DOUBLE_EQ(meter.presetLoss, 80.0);
}

// stored reads the tested field through the concrete class, because the loop only has a base
// pointer. expected is in the component's unit, which can differ from the typed one: 23 mbar
// become 2300 Pa.
struct RangeCase {
  const char* name;
  std::function<std::unique_ptr<mvkNetBauteil>()> make;
  int id;
  const char* refused;
  const char* accepted;
  std::function<double(const mvkNetBauteil&)> stored;
  double expected;
};

TEST_F(GasBerechnungSeiten, AValueOutOfRangeIsRefusedAndKeepsTheFocus) {
  // The first three refused values are too high and the appliance's -1 is too low. "50,5" beside
  // the accepted "12,5" shows that the amount is refused and not the comma.
  const RangeCase cases[] = {
      {"reducer's fixed loss", [] { return std::make_unique<mvkGasUebergang>(); }, 21189, "50,5", "12,5",
       [](const mvkNetBauteil& c) { return static_cast<const mvkGasUebergang&>(c).additionalLoss; }, 12.5},
      {"cock coefficient", [] { return std::make_unique<mvkGasHahn>(); }, 21185, "1000.1", "2.5",
       [](const mvkNetBauteil& c) { return static_cast<const mvkGasHahn&>(c).presetZeta; }, 2.5},
      {"house entry pressure", [] { return std::make_unique<mvkGasHAE>(); }, 30127, "5001", "23",
       [](const mvkNetBauteil& c) { return static_cast<const mvkGasHAE&>(c).anschlussdruck; }, 2300.0},
      {"appliance loss", [] { return std::make_unique<mvkGasVerbraucher>(); }, 21189, "-1", "30",
       [](const mvkNetBauteil& c) { return static_cast<const mvkGasVerbraucher&>(c).applianceLoss; }, 30.0},
  };
  for (const RangeCase& c : cases) {
    std::unique_ptr<mvkNetBauteil> component = c.make();
    bool stayedOpen = false, focusKept = false;
    // The recorder lives for the whole test, so without this a box from an earlier row would
    // satisfy the check below.
    boxes_.boxes.clear();
    host_.Then([&](ui::HWND modal) {
      ui::HWND field = control(modal, c.id);
      ui::SetWindowText(field, c.refused);
      ok(modal);
      // The dialog is still alive inside the same step, so the test can look at it, correct the
      // field and send OK again; only that second OK lets edit return.
      stayedOpen = ui::IsWindow(modal);
      focusKept = ui::GetFocus() == field;
      ui::SetWindowText(field, c.accepted);
      ok(modal);
    });
    EXPECT_EQ(component->edit(nullptr), ui::IDOK) << c.name;
    EXPECT_TRUE(stayedOpen) << c.name;
    EXPECT_TRUE(focusKept) << c.name;
    EXPECT_FALSE(boxes_.boxes.empty()) << c.name;
    EXPECT_DOUBLE_EQ(c.stored(*component), c.expected) << c.name;
  }
}

TEST_F(GasBerechnungSeiten, CancelChangesNothing) {
  mvkGasHahn cock;
  cock.presetZeta = 1.5;
  cock.fixedSizeIndex = 4;
  // The flag is set so that a cleared one would reveal a change that got through despite Cancel.
  cock.setFlagB();
  host_.Then([&](ui::HWND modal) {
    // Touches a text field, a list and a check box, because each could write to the component by a
    // different route.
    type(modal, 21185, "7");
    select(modal, 30348, 9);
    click(modal, 30384);
    cancel(modal);
  });
  EXPECT_EQ(cock.edit(nullptr), ui::IDCANCEL);
  EXPECT_DOUBLE_EQ(cock.presetZeta, 1.5);
  EXPECT_EQ(cock.fixedSizeIndex, 4);
  EXPECT_EQ(cock.variantFlag, 0);
  EXPECT_TRUE(cock.getFlagB());
}

TEST_F(GasBerechnungSeiten, AnApplianceWithTheSwitchOffKeepsAHundredPercent) {
  mvkGasVerbraucher appliance;
  // The stored 0.5 contradicts the switch being off. The page shows 100, and OK writes 1.0 over
  // the 0.5, so opening and confirming is enough to change the component.
  appliance.simultaneity = 0.5;
  appliance.simultaneityGiven = 0;
  bool percentEnabled = true;
  std::string percent;
  host_.Then([&](ui::HWND modal) {
    percentEnabled = ui::IsWindowEnabled(control(modal, 21190));
    percent = text(modal, 21190);
    ok(modal);
  });
  EXPECT_EQ(appliance.edit(nullptr), ui::IDOK);
  EXPECT_FALSE(percentEnabled);
  EXPECT_EQ(percent, "100");
  EXPECT_DOUBLE_EQ(appliance.simultaneity, 1.0);

  // Switched on, the percentage counts.
  host_.Then([&](ui::HWND modal) {
    // Reopens the same appliance. The switch has to be clicked first, since the percentage field
    // is disabled until then; 40 percent are stored as the fraction 0.4.
    click(modal, 21053);
    percentEnabled = ui::IsWindowEnabled(control(modal, 21190));
    type(modal, 21190, "40");
    ok(modal);
  });
  EXPECT_EQ(appliance.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(percentEnabled);
  EXPECT_EQ(appliance.simultaneityGiven, 1);
  EXPECT_DOUBLE_EQ(appliance.simultaneity, 0.4);
}

TEST_F(GasBerechnungSeiten, TheHouseEntryTakesItsPressureInMbarAndNamesNoInstallationBeforeCapture) {
  mvkGasHAE entry;
  // Pascal in the component, mbar in the field: 2500 Pa appear as "25", and the typed "22,5" comes
  // back as 2250 Pa.
  entry.anschlussdruck = 2500.0;
  std::string pressure, name;
  bool nameEnabled = true;
  host_.Then([&](ui::HWND modal) {
    pressure = text(modal, 30127);
    name = text(modal, 30346);
    nameEnabled = ui::IsWindowEnabled(control(modal, 30346));
    type(modal, 30127, "22,5");
    ok(modal);
  });
  EXPECT_EQ(entry.edit(nullptr), ui::IDOK);
  EXPECT_EQ(pressure, "25");
  // The name field holds a notice instead of a name here and is disabled, so the text cannot be
  // edited.
  EXPECT_EQ(name, "Anlage muss erst erfasst werden");
  EXPECT_FALSE(nameEnabled);
  EXPECT_DOUBLE_EQ(entry.anschlussdruck, 2250.0);
}

TEST_F(GasBerechnungSeiten, ThePipesButtonRestoresTheDrawnLengthAndClearsTheMarker) {
  mvkGasRohr pipe;
  gastest::addPoint(pipe, 0, 0, 0);
  gastest::addPoint(pipe, 3000, 0, 0);  // 3 m drawn
  // Diameters are stored in metres, so an outer 0.0269 appears in the list as 26.90 mm.
  for (int i = 0; i < 2; ++i) {
    pipe.getAnschluss(i)->calcSize = 20;
    pipe.getAnschluss(i)->calcOuter = 0.0269;
    pipe.getAnschluss(i)->calcInner = 0.0217;
  }
  const int open = 1;
  vars_.addInt("EXPAND_ANSCHLUESSE", &open, kVarsDrawing);
  // Both start with the opposite of the expected result, so the test fails if the step never runs.
  bool enabledAfterTyping = false, enabledAfterRestore = true;
  std::string restored;
  char line[128] = {};
  host_.Then([&](ui::HWND modal) {
    // Row 1 is the second connection; the list exists only because the connections section was
    // stored as open above.
    ui::SendMessage(control(modal, 1320), ui::LB_GETTEXT, 1, reinterpret_cast<ui::LPARAM>(line));
    type(modal, 21176, "4,5");
    enabledAfterTyping = ui::IsWindowEnabled(control(modal, 21255));
    click(modal, 21255);
    enabledAfterRestore = ui::IsWindowEnabled(control(modal, 21255));
    restored = text(modal, 21176);
    ok(modal);
  });
  EXPECT_EQ(pipe.edit(nullptr), ui::IDOK);
  EXPECT_STREQ(line, "DN 20 (di = 21.70 mm, da = 26.90 mm)");
  EXPECT_TRUE(enabledAfterTyping);
  EXPECT_FALSE(enabledAfterRestore);
  EXPECT_EQ(restored, "3");
  // 0 stands for no fixed length. After the button the field shows the drawn 3 m again, and OK
  // must not store that 3 as a fixed value.
  EXPECT_DOUBLE_EQ(pipe.fixedLength, 0.0);

  // A typed length that stays is fixed; typing the drawn length again fixes nothing.
  for (const auto& [typed, fixed] : {std::pair{"4,5", 4.5}, std::pair{"3.001", 0.0}}) {
    host_.Then([&](ui::HWND modal) {
      // The second round starts from the 4.5 fixed by the first, so it also shows that the fixed
      // length is removed again. 3.001 is 1 mm off the drawn 3 m and still counts as the drawn
      // length.
      type(modal, 21176, typed);
      ok(modal);
    });
    EXPECT_EQ(pipe.edit(nullptr), ui::IDOK) << typed;
    EXPECT_DOUBLE_EQ(pipe.fixedLength, fixed) << typed;
  }
}

TEST_F(GasBerechnungSeiten, TheSegmentTakesItsBendsAndRestoresTheSections) {
  mvkGasTeilstrecke segment;
  const int closed = 0;
  // Stored as closed on purpose: the bend fields must be visible all the same, and the 0 must
  // still be there after OK.
  vars_.addInt("EXPAND_MATERIAL", &closed, kVarsDrawing);
  bool materialShown = false;
  host_.Then([&](ui::HWND modal) {
    // Checks that the field exists before asking whether it is visible.
    materialShown = control(modal, 30366) && ui::IsWindowVisible(control(modal, 30366));
    type(modal, 30366, "2");
    type(modal, 30367, "1");
    ok(modal);
  });
  EXPECT_EQ(segment.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(materialShown);
  EXPECT_EQ(segment.bogen90, 2);
  EXPECT_EQ(segment.bogen45, 1);
  // Starts at -1, which is neither open nor closed, so a failed read cannot pass for the expected
  // 0.
  int stored = -1;
  vars_.getInt("EXPAND_MATERIAL", &stored, kVarsDrawing);
  EXPECT_EQ(stored, 0);
}

}  // namespace
}  // namespace fuelnet
