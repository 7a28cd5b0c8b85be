/*
 * Checks the edit dialog of Verbraucher: how fixture values, own values and flush volumes are
 * shown, and what OK writes back. Two sign rules run through the tests: -1 in an own flow,
 * pressure or size means that the fixture's value applies, and a negative coldFlushVolume is a
 * computed one, shown without its sign, while a positive one was set by the user. The test fixture
 * switches the global config to mbar and records message boxes. Flows are kept in m³/s and shown
 * in l/s.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "Dose.h"
#include "FluxContainer.h"
#include "Hydrant.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "Verbraucher.h"
#include "ui/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Whether the control shows the bold copy of the dialog font (a value set by hand).
bool verbraucherDlgBold(ui::HWND d, int id) {
  // WM_GETFONT returns null for a control that was never given a font, so the result is tested
  // before GetObject() reads it.
  auto font = reinterpret_cast<ui::HFONT>(ui::SendMessage(ui::GetDlgItem(d, id), ui::WM_GETFONT, 0, 0));
  gfx::LOGFONT log{};
  return font && ui::GetObject(font, log) && log.lfWeight == 700;
}

class VerbraucherDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    saved = getC1988Config();
    getC1988Config().pressureUnit = 1;  // mbar
  }
  void TearDown() override {
    getC1988Config() = saved;
    ComponentRecords::TearDown();
  }
  // Builds a component with fixture values of 0.1 l/s, 1000 mbar (100000 Pa) and size 15, and puts
  // a cold water pipe on connection 0. The connection is added before setAnschlussObject() fills
  // it, and checkConnections() comes last so that it sees the pipe.
  std::unique_ptr<Verbraucher> point() {
    auto p = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
    p->fixture.qkw = 0.0001f;
    p->fixture.minFlowPressure = 100000;
    p->fixture.dn = 15;
    NetTestBauteil* cold = new NetTestBauteil(kTwRohr, "K");
    cold->medium = 1;
    // The list owns the pipe while the component gets the raw pointer. As a member of the test
    // fixture it outlives the component returned to the test body.
    pipes.emplace_back(cold);
    addComponentConnection(*p);
    p->setAnschlussObject(0, cold);
    p->checkConnections();
    return p;
  }
  C1988Config saved;
  os::RecordingMessageBoxHost boxes;
  std::vector<std::unique_ptr<NetTestBauteil>> pipes;
};

TEST_F(VerbraucherDialog, FixtureValuesStayUntilChangedAndShowBoldWhenOwn) {
  auto p = point();
  p->fixtureKind = "XX";
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *p, {[&](ui::HWND d) {
                               EXPECT_EQ(componentDlgText(d, 21093), "0.10");
                               EXPECT_FALSE(verbraucherDlgBold(d, 21093));
                               EXPECT_EQ(componentDlgText(d, 21092), "1000");
                               EXPECT_EQ(componentDlgText(d, 21102), "15");
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                               EXPECT_EQ(componentDlgText(d, 30109),
                                         "Einstellungen dieser Entnahmestelle (-)");
                             }},
                             ui::IDOK),
            ui::IDOK);
  // OK without a change must not copy the shown fixture values into own, or the component would
  // stop following its fixture.
  EXPECT_EQ(p->own.qkw, -1);
  EXPECT_EQ(p->own.minFlowPressure, -1);
  EXPECT_EQ(p->own.dn, -1);

  EXPECT_EQ(
      runComponentEdit(host, *p,
                       {[&](ui::HWND d) {
                          componentDlgType(d, 21093, "0.12");
                          // Moving the focus away makes the dialog take the entry, so the next
                          // step can find the reset button enabled before OK is pressed.
                          ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
                        },
                        [&](ui::HWND d) { EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255))); }},
                       ui::IDOK),
      ui::IDOK);
  EXPECT_FLOAT_EQ(p->own.qkw, 0.00012f);
  EXPECT_TRUE(boxes.boxes.empty());

  // Shown bold next time; back to master data: every own value -1 again, in the normal font.
  EXPECT_EQ(runComponentEdit(host, *p,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 21093), "0.12");
                                EXPECT_TRUE(verbraucherDlgBold(d, 21093));
                                EXPECT_FALSE(verbraucherDlgBold(d, 21092));
                                ui::Click(ui::GetDlgItem(d, 21255));
                              },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(verbraucherDlgBold(d, 21093));
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(p->own.qkw, -1);
}

// Flows show two decimals; a fixture value that two decimals would change keeps its digits, and
// confirming the dialog leaves it the fixture's.
TEST_F(VerbraucherDialog, FlowsShowTwoDecimals) {
  struct Case {
    float fixture;  // m³/s
    // 0.000125 m³/s is 0.125 l/s; two decimals would alter it, so three are shown. 0.0015 m³/s is
    // 1.5 l/s and is padded to 1.50.
    const char* shown;
  } cases[] = {{0.0001f, "0.10"}, {0.0015f, "1.50"}, {0.000125f, "0.125"}, {0, "0.00"}};
  for (const Case& c : cases) {
    auto p = point();
    p->fixture.qkw = c.fixture;
    ui::ScriptedHost host;
    EXPECT_EQ(runComponentEdit(
                  host, *p, {[&](ui::HWND d) { EXPECT_EQ(componentDlgText(d, 21093), c.shown) << c.shown; }},
                  ui::IDOK),
              ui::IDOK);
    EXPECT_EQ(p->own.qkw, -1) << c.shown;
  }
}

TEST_F(VerbraucherDialog, ContinuousFlowWithCountedPeakFlowIsPointedOutOnce) {
  // Mode 1 together with a continuous flow qkd brings the message; with mode 0 the same flow
  // passes silently.
  for (int mode : {1, 0}) {
    auto p = point();
    p->own.peakFlowMode = static_cast<uint8_t>(mode);
    p->own.qkd = 0.00005f;
    ui::ScriptedHost host;
    // Both rounds share the recorder, so it is emptied to keep the first message out of the second
    // count.
    boxes.boxes.clear();
    EXPECT_EQ(runComponentEdit(host, *p, {}, ui::IDOK), ui::IDOK);
    if (mode == 1) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text,
                "Bei diesem Verbraucher wurde ein Dauerdurchfluß eingegeben.\nDie Berechnungsdurchflüße "
                "werden daher "
                "nicht berücksichtigt.");
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
  }
}

TEST_F(VerbraucherDialog, FlushingPointVolumeEnteredIsFixedByHand) {
  auto p = point();
  p->kind = Verbraucher::kFlushingPoint;
  p->coldFlushVolume = -2.5f;  // computed
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *p, {[&](ui::HWND d) {
                               EXPECT_EQ(componentDlgText(d, 30156), "2.5");
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21256)));
                               componentDlgType(d, 30156, "4");
                             }},
                             ui::IDOK),
            ui::IDOK);
  // The typed 4 is stored as a positive number, which is what turns the computed -2.5 into a
  // volume set by hand.
  EXPECT_FLOAT_EQ(p->coldFlushVolume, 4);
  EXPECT_TRUE(p->hasColdFlushVolume());
}

}  // namespace

namespace {

TEST_F(VerbraucherDialog, UsageTimeGivesTheFlushQuantity) {
  struct Case {
    uint16_t pipeMedium;
    float qkw, qww;
    std::string proposed, entered, quantity;
  } cases[] = {{1, 0.0001f, 0, "60", "30", "3"}, {2, 0, 0.0002f, "30", "10", "2"}};
  for (const Case& c : cases) {
    auto p = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
    NetTestBauteil pipe(kTwRohr, "P");
    pipe.medium = c.pipeMedium;
    addComponentConnection(*p);
    p->setAnschlussObject(0, &pipe);
    p->checkConnections();
    p->fixture.qkw = c.qkw;
    p->fixture.qww = c.qww;
    p->flushQuantity = 6;
    ui::ScriptedHost host;
    // The steps follow the active window: the first opens the calculation dialog, the second works
    // in it and closes it, and the third is back in the component's own dialog.
    EXPECT_EQ(runComponentEdit(host, *p,
                               {[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, 21114)); },
                                [&](ui::HWND calc) {
                                  EXPECT_EQ(componentDlgText(calc, 21092), c.proposed);
                                  EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(calc, 30142)));
                                  componentDlgType(calc, 21092, c.entered);
                                  ui::Click(ui::GetDlgItem(calc, ui::IDOK));
                                },
                                [&](ui::HWND d) { EXPECT_EQ(componentDlgText(d, 21103), c.quantity); }},
                               ui::IDOK),
              ui::IDOK);
    EXPECT_FLOAT_EQ(p->flushQuantity, std::stof(c.quantity));
  }
  // Without a pipe or a flow there is nothing to divide by, so the button brings a message and no
  // calculation dialog. The count of one also shows that the two cases above raised no box.
  auto dry = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
  dry->flushQuantity = 6;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *dry, {[&](ui::HWND d) {
                               // Template 30078 under the help id of 20151.
                               EXPECT_EQ(ui::GetWindowLong(d, ui::GWL_USERDATA), 20151);
                               ui::Click(ui::GetDlgItem(d, 21114));
                             }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Es ist kein Volumenstrom eingestellt.\nBitte prüfen.");
}

}  // namespace

namespace {

TEST_F(VerbraucherDialog, FlushPlateVolumeFromTheList) {
  auto p = point();
  p->kind = Verbraucher::kFlushPlate;
  p->coldFlushVolume = -4.2f;  // computed: the design volume is the next step
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *p, {[&](ui::HWND d) {
                               ui::HWND list = ui::GetDlgItem(d, 30141);
                               ASSERT_TRUE(ui::IsWindowVisible(list));
                               EXPECT_EQ(ui::SendMessage(list, ui::CB_GETCOUNT, 0, 0), 7);
                               EXPECT_EQ(ui::SendMessage(list, ui::CB_GETCURSEL, 0, 0), 0);
                               EXPECT_EQ(ui::GetWindowText(list), "Auslegung <5 Liter> ");
                               // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE
                               // that a user's choice would send has to follow by hand; without it
                               // the dialog would not learn of the new entry.
                               ui::SendMessage(list, ui::CB_SETCURSEL, 4, 0);
                               ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(30141, ui::CBN_SELCHANGE),
                                               reinterpret_cast<ui::LPARAM>(list));
                             }},
                             ui::IDOK),
            ui::IDOK);
  // Entry 4 of the list stands for 6 litres, and its positive sign marks it as chosen and no
  // longer computed.
  EXPECT_FLOAT_EQ(p->coldFlushVolume, 6);
  EXPECT_TRUE(p->hasColdFlushVolume());
}

}  // namespace
