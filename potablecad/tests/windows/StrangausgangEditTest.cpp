/*
 * Checks how a Strangausgang finds the Strangeingang it is linked to, and what its edit dialog
 * does with that link and with the entered flows. The link is stored as a handle text and only
 * becomes a pointer once a captured network contains the matching inlet. The tests therefore vary
 * the stored handle, the captured network and the pipes on both sides, then compare the
 * validator's status with what the dialog shows. Results are read from the component and, where
 * storage matters, from a second object filled from the drawing entity.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "Strangausgang.h"
#include "StrangausgangDlg.h"
#include "StrangausgangTestSupport.h"
#include "Strangeingang.h"

#include <gtest/gtest.h>

#include <cstring>

TEST_F(StrangausgangNetwork, EachValidationRowGivesItsStatus) {
  // Gives the outlet a cold water pipe of its own, so that medium and subnet can be compared with
  // the inlet's side.
  NetTestBauteil outletPipe(kTwRohr);
  outletPipe.addConnection();
  outletPipe.medium = kTwKalt;
  addComponentConnection(*outlet_);
  outlet_->setAnschlussObject(0, &outletPipe);
  NetTestBauteil inletPipe(kTwRohr);
  inletPipe.medium = kTwKalt;
  // What is captured when the link is checked: nothing, an inlet on its own pipe, another kind of
  // component under the inlet's handle, an inlet on the outlet's pipe, an inlet without a pipe, or
  // an inlet on a warm water pipe.
  enum Setup { kNone, kInlet, kOther, kSameSubnet, kUnattached, kOtherMedium };
  struct Case {
    std::string handle;
    Setup setup;
    std::string status;
    bool valid;
  };
  // The rows differ from the valid last one in a single respect each. In that last row the inlet
  // was given number 3 and the status names 4, so the shown number counts from one.
  const std::vector<Case> cases = {
      {"", kInlet, "", false},
      {"FFFFF", kInlet, "Fehler: Anbindung nicht in dieser Zeichnung.", false},
      {inletHandle_, kNone, "Netz ist noch nicht erfaßt. Anbindung an: " + inletHandle_, false},
      {strayHandle_, kInlet, "Fehler: Anbindung nicht im erfaßten Netz.", false},
      {inletHandle_, kOther, "Fehler: Anbindungsbauteil ist kein Strangeingang.", false},
      {inletHandle_, kSameSubnet, "Fehler: Anbindungsbauteil ist im gleichen Teilnetz.", false},
      {inletHandle_, kUnattached, "", false},
      {inletHandle_, kOtherMedium, "Fehler: Leitungstyp zur Anbindung stimmt nicht überein.\n", false},
      {inletHandle_, kInlet, "Anbindung O.K.: Bauteil-Nr:4 (Strang C)", true},
  };
  for (const Case& c : cases) {
    // Drops the previous round's network, so that the kNone row really runs without a capture.
    setNetErfassung(nullptr);
    inletPipe.medium = c.setup == kOtherMedium ? kTwWarm : kTwKalt;
    if (c.setup == kOther) {
      auto made = std::make_unique<mvkNetErfassung>();
      made->add(std::make_unique<NetTestBauteil>(kTwAbschluss, inletHandle_));
      setNetErfassung(std::move(made));
    } else if (c.setup != kNone) {
      Strangeingang* inlet = capture(false);
      inlet->setNumber(3);
      if (c.setup != kUnattached) {
        addComponentConnection(*inlet);
        inlet->setAnschlussObject(
            0, c.setup == kSameSubnet ? static_cast<mvkNetBauteil*>(&outletPipe) : &inletPipe);
        // For the same-subnet row the shared pipe must also point back at the inlet, so that the
        // two are joined in both directions.
        outletPipe.setAnschlussObject(0,
                                      c.setup == kSameSubnet ? static_cast<mvkNetBauteil*>(inlet) : nullptr);
      }
    }
    outlet_->inletHandle = c.handle;
    // A preset text proves that the validator writes the status even where the expected result is
    // empty.
    std::string status = "vorher";
    EXPECT_EQ(validateStrangausgangLink(*outlet_, status) != nullptr, c.valid) << c.status;
    EXPECT_EQ(status, c.status);
    if (c.valid) {
      ui::ScriptedHost host;
      // Only the valid row opens the dialog, which must preselect the linked inlet and show the
      // very text the validator gave. OK then fills the pointer as well as keeping the handle.
      runComponentEdit(host, *outlet_, {[&](ui::HWND d) {
                         ui::HWND list = ui::GetDlgItem(d, 21130);
                         EXPECT_EQ(ui::SendMessage(list, ui::CB_GETCOUNT, 0, 0), 3);
                         EXPECT_EQ(ui::SendMessage(list, ui::CB_GETCURSEL, 0, 0), 2);
                         EXPECT_EQ(componentDlgText(d, 21045), c.status);
                       }},
                       ui::IDOK);
      EXPECT_EQ(outlet_->linkedInlet, getCapturedStrangeingaenge().front());
      EXPECT_EQ(outlet_->inletHandle, inletHandle_);
    }
    // Takes the inlet off the pipe before the next round replaces the network, so that the pipe
    // keeps no pointer to an inlet of the old one.
    outletPipe.setAnschlussObject(0, nullptr);
  }
}

TEST_F(StrangausgangNetwork, DialogKeepsAStoredLinkBeforeTheCaptureAndDropsAnErasedOne) {
  // The erased case has to run second, because the inlet entity is not restored between the
  // rounds.
  for (bool erased : {false, true}) {
    outlet_->inletHandle = inletHandle_;
    if (erased) {
      ASSERT_TRUE(eraseEntity(inletHandle_));
    }
    ui::ScriptedHost host;
    EXPECT_EQ(runComponentEdit(host, *outlet_, {[&](ui::HWND d) {
                                 // Without a captured network there is nothing to check or choose,
                                 // so the status and the list stay hidden, yet OK must keep the
                                 // stored handle.
                                 EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, 21045)));
                                 EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, 21130)));
                               }},
                               ui::IDOK),
              ui::IDOK);
    EXPECT_EQ(outlet_->inletHandle, erased ? "" : inletHandle_) << erased;
    EXPECT_EQ(outlet_->linkValid, 0);
    // Reads the entity into a new object, which shows that the handle was kept or cleared in the
    // drawing too and not just in memory.
    auto read = makeOutlet(handle_);
    ASSERT_EQ(read->readFromEntity(&db, {2}), 0);
    EXPECT_EQ(read->inletHandle, erased ? "" : inletHandle_) << erased;
  }
}

TEST_F(StrangausgangNetwork, DialogAsksToClearTheSummationFlowsBesideContinuousFlows) {
  for (int answer : {os::IDNO, os::IDYES}) {
    // Forgets the question of the first round, since exactly one is expected per OK.
    boxes.boxes.clear();
    boxes.Answer(answer);
    outlet_->continuousFlows = 1;
    outlet_->coldFlow = 0;
    outlet_->coldContinuousFlow = 0;
    ui::ScriptedHost host;
    EXPECT_EQ(runComponentEdit(host, *outlet_, {[&](ui::HWND d) {
                                 // Flows are entered a thousand times larger than they are stored:
                                 // 0.4 becomes 0.0004 and 0.1 becomes 0.0001. The pressure is
                                 // taken over as typed.
                                 componentDlgType(d, 21093, "0.4");
                                 componentDlgType(d, 21095, "0.1");
                                 componentDlgType(d, 21092, "150000");
                               }},
                               ui::IDOK),
              ui::IDOK);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(
        boxes.boxes[0].text,
        "Bei diesem Strangausgang wurden Dauerdurchflüsse angegeben.\nSollen die Berechnungsdurchflüsse "
        "zurückgesetzt werden?");
    // Yes clears the summation flow only. The continuous flow and the pressure typed in the same
    // session are kept with either answer.
    EXPECT_FLOAT_EQ(outlet_->coldFlow, answer == os::IDYES ? 0.0f : 0.0004f);
    EXPECT_FLOAT_EQ(outlet_->coldContinuousFlow, 0.0001f);
    EXPECT_FLOAT_EQ(outlet_->minFlowPressure, 150000);
  }
}
