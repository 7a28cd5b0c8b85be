/*
 * Checks the lower limit of the supply pressure and that Cancel discards a typed one. The fixture
 * sets the pressure unit to Pa, so field text and stored number agree, and records message boxes
 * instead of showing them. A refused OK leaves the dialog open, which lets the script go on,
 * correct the value and confirm again.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "Hausanschluss.h"
#include "HausanschlussTestSupport.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

class HausanschlussDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    saved_ = getC1988Config();
    getC1988Config().pressureUnit = 0;
  }
  void TearDown() override {
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  C1988Config saved_;
  os::RecordingMessageBoxHost boxes;
};

}  // namespace

TEST_F(HausanschlussDialog, SupplyPressureBelowThousandPascalIsRefused) {
  auto part = makeHausanschluss(handle_);
  // One below the limit; 1000 itself is accepted further down.
  part->supplyPressure = 999;
  ui::ScriptedHost host;
  const int result = runComponentEdit(
      host, *part,
      {[&](ui::HWND d) {
         EXPECT_EQ(componentDlgText(d, 21103), "999");
         EXPECT_EQ(componentDlgText(d, 30042), "Pa");
         EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, 21104)));
         EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21107)));  // not a house-connection unit
         // This OK is refused. The next step therefore still finds the dialog, with one message,
         // one beep and the focus back in the field.
         ui::Click(ui::GetDlgItem(d, ui::IDOK));
       },
       [&](ui::HWND d) {
         ASSERT_EQ(boxes.boxes.size(), 1u);
         EXPECT_EQ(boxes.boxes[0].text, "Versorgungsdruck bitte in Pa angeben !");
         EXPECT_EQ(host.beeps.size(), 1u);
         EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(d, 21103));
         componentDlgType(d, 21103, "1000");
         ui::Click(ui::GetDlgItem(d, 21188));
       },
       [&](ui::HWND d) {
         EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21185)));
         EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21189)));
       }},
      ui::IDOK);
  EXPECT_EQ(result, ui::IDOK);
  // Still the one message from the first attempt: the second OK raised none.
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_FLOAT_EQ(part->supplyPressure, 1000);
  EXPECT_EQ(part->lossAsPressure, 1);
  auto read = makeHausanschluss(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_FLOAT_EQ(read->supplyPressure, 1000);
}

TEST_F(HausanschlussDialog, CancelChangesNothing) {
  auto part = makeHausanschluss(handle_);
  part->supplyPressure = 300000;
  ui::ScriptedHost host;
  EXPECT_EQ(
      runComponentEdit(host, *part, {[&](ui::HWND d) { componentDlgType(d, 21103, "5000"); }}, ui::IDCANCEL),
      ui::IDCANCEL);
  EXPECT_FLOAT_EQ(part->supplyPressure, 300000);
}
