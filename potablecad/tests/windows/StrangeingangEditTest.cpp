/*
 * Checks the edit dialog of a Strangeingang: which supply pressure it accepts, and how a height
 * entered for one inlet spreads to the others of the captured network. Each test scripts the
 * dialog step by step and then looks at the component, the recorded messages and, for the
 * pressure, the stored entity. The pressure unit, the captured network and the height mode are
 * process-wide, so the fixture sets them up and puts them back.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "NetTestSupport.h"
#include "Strangeingang.h"
#include "StrangeingangTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Keeps a copy of the whole configuration record, because the unit changed here would otherwise
// reach later tests. Message boxes are recorded instead of shown.
class StrangeingangDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    saved_ = getC1988Config();
    getC1988Config().pressureUnit = 2;  // bar
  }
  void TearDown() override {
    setNetErfassung(nullptr);
    setCaptureHeightMode(0);
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  C1988Config saved_;
  os::RecordingMessageBoxHost boxes;
};

}  // namespace

TEST_F(StrangeingangDialog, NegativeEnteredPressureIsRefusedAndZeroCloses) {
  auto inlet = makeInlet(handle_);
  inlet->pressureFromCalculation = 0;
  inlet->supplyPressure = 200000;
  ui::ScriptedHost host;
  const int result =
      runComponentEdit(host, *inlet,
                       {[&](ui::HWND d) {
                          EXPECT_EQ(componentDlgText(d, 30042), "bar");
                          EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, 21098)));
                          componentDlgType(d, 21103, "-0.1");
                          // OK is pressed inside the step because it must fail: the dialog stays
                          // open and the next step sees the result.
                          ui::Click(ui::GetDlgItem(d, ui::IDOK));
                        },
                        [&](ui::HWND d) {
                          ASSERT_EQ(boxes.boxes.size(), 1u);
                          EXPECT_EQ(boxes.boxes[0].text, "Versorgungsdruck kleiner 0 bar nicht zulässig !");
                          EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(d, 21103));
                          // A refused entry must not have reached the component, which still holds
                          // the 200000 it started with.
                          EXPECT_FLOAT_EQ(inlet->supplyPressure, 200000);
                          // Zero is the limit and is allowed; only values below it are refused, so
                          // no second message follows.
                          componentDlgType(d, 21103, "0");
                        }},
                       ui::IDOK);
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_FLOAT_EQ(inlet->supplyPressure, 0);
  auto read = makeInlet(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_EQ(read->pressureFromCalculation, 0);
}

TEST_F(StrangeingangDialog, AHeightEnteredInOneInletReachesTheOthers) {
  auto capture = std::make_unique<mvkNetErfassung>();
  // The network takes ownership of both inlets. The raw pointers fetched below stay usable only
  // while this network is set, which TearDown ends.
  ASSERT_TRUE(capture->add(makeInlet(handle_)));
  ASSERT_TRUE(capture->add(makeInlet()));
  auto* first = dynamic_cast<Strangeingang*>(capture->getAt(0));
  auto* second = dynamic_cast<Strangeingang*>(capture->getAt(1));
  setNetErfassung(std::move(capture));
  setCaptureHeightMode(1);  // every end carries a height of its own
  first->heightAboveFloor = 0.5f;
  // Checking the connections already passes the first inlet's 0.5 on to the second, before any
  // dialog is involved.
  first->checkConnections();
  EXPECT_TRUE(first->heightAlongZ);
  EXPECT_FLOAT_EQ(second->heightAboveFloor, 0.5f);

  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *first, {[&](ui::HWND d) {
                               // The height field is shown in this mode, whereas the uncaptured
                               // inlet of the test before had it hidden.
                               EXPECT_TRUE(ui::IsWindowVisible(ui::GetDlgItem(d, 21098)));
                               componentDlgType(d, 21098, "1.25");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_FLOAT_EQ(first->heightAboveFloor, 1.25f);
  EXPECT_FLOAT_EQ(second->heightAboveFloor, 1.25f);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this compares the opening
  // words and leaves the rest of the message open.
  EXPECT_EQ(
      boxes.boxes[0].text.rfind("Dieser Strangeingang ist über Entnahmearmaturen und Rohre\nmit mindestens "
                                "einem anderen Strangeingang verbunden.",
                                0),
      0u);
}
