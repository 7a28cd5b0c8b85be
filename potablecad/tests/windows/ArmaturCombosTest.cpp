/*
 * Checks the functions that fill a combo box from valve data, against a drop-down list window made
 * anew for each test. The fillers give an item a text and a data pointer, and the tests read these
 * back through texts() and data<T>(). What the pointer refers to depends on the filler and its
 * flags, so a call of data<T>() has to name the type the latest fill stored.
 */
#include "ArmaturCombos.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A combo box window for the fillers.
class ArmaturCombosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo.Attach(ui::CreateWindowEx(0, "ComboBox", "", ui::WS_CHILD | ui::CBS_DROPDOWNLIST, 0, 0, 100, 200,
                                    nullptr, 1));
  }
  void TearDown() override { combo.DestroyWindow(); }
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (int i = 0; i < combo.GetCount(); ++i) all.push_back(combo.GetLBText(i));
    return all;
  }
  // The cast is unchecked: a T that differs from what the filler stored compiles and reads wrong
  // memory.
  template <class T>
  const T& data(int index) const {
    return *static_cast<const T*>(combo.GetItemDataPtr(index));
  }
  ui::CComboBox combo;
};

TEST_F(ArmaturCombosTest, DnItemsPointAtTheVersionsValves) {
  mvkArmaturenAusf ausf;
  for (int dn : {15, 20, 25}) ausf.addArmatur(0)->dn = dn;
  // A leftover item shows that the filler empties the box first: "alt" must be missing from the
  // texts below.
  combo.AddString("alt");
  fillDnCombo(ausf, &combo);
  EXPECT_EQ(texts(), (std::vector<std::string>{"15", "20", "25"}));
  // The addresses are those of the version's own valves, not of copies, so the version must
  // outlive any use of the items.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(combo.GetItemDataPtr(i), ausf.armaturen[static_cast<size_t>(i)].get());
  EXPECT_EQ(combo.GetCurSel(), -1);
  fillDnCombo(mvkArmaturenAusf(), &combo);
  EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(ArmaturCombosTest, PresettingItemsCarryTheirKv) {
  mvkArmaturDross v;
  v.kvListe = "0.5;1.25;2";
  v.einstellungListe = "1;2;3";
  fillEinstellungCombo(v, &combo, true, true);
  // The two lists pair up by position: the second entries, "2" and "1.25", make item 1.
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"1 (kv=0.500 m³/h)", "2 (kv=1.250 m³/h)", "3 (kv=2.000 m³/h)"}));
  EXPECT_EQ(data<double>(1), 1.25);
  // Without kv the name, with the kv text as data; without reset the items are appended.
  fillEinstellungCombo(v, &combo, false, false);
  // Three items kept and three appended, so the new ones start at index 3.
  ASSERT_EQ(combo.GetCount(), 6);
  EXPECT_EQ(combo.GetLBText(3), "1");
  EXPECT_EQ(data<std::string>(3), "0.500");
  EXPECT_EQ(data<std::string>(5), "2.000");
  fillEinstellungCombo(mvkArmaturDross(), &combo, true, true);
  EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(ArmaturCombosTest, SetTemperaturesPerPresettingOrInHalfDegrees) {
  mvkArmaturTSTRV v;
  for (double soll : {55.0, 60.0}) v.addEinstellung()->sollwert = soll;
  fillSollwertCombo(v, &combo, true, true);
  // Both ends count: from 55 to 60 in steps of 0.5 makes 5 / 0.5 + 1 = 11 items.
  ASSERT_EQ(combo.GetCount(), 11);
  EXPECT_EQ(combo.GetLBText(0), "55.0 °C");
  EXPECT_EQ(combo.GetLBText(1), "55.5 °C");
  EXPECT_EQ(combo.GetLBText(10), "60.0 °C");
  EXPECT_EQ(data<double>(10), 60.0);
  fillSollwertCombo(v, &combo, false, true);
  EXPECT_EQ(texts(), (std::vector<std::string>{"55.0 °C", "60.0 °C"}));
  // Without the half-degree steps an item refers to the presetting itself, not to a double.
  EXPECT_EQ(combo.GetItemDataPtr(1), v.einstellungen[1].get());
  // No presettings, or a damaged range: nothing added.
  fillSollwertCombo(mvkArmaturTSTRV(), &combo, true, true);
  EXPECT_EQ(combo.GetCount(), 0);
  v.einstellungen[1]->sollwert = std::numeric_limits<double>::quiet_NaN();
  fillSollwertCombo(v, &combo, true, true);
  EXPECT_EQ(combo.GetCount(), 0);
  // An absurdly wide but finite range is cut at 2000 items instead of filling the box without end.
  v.einstellungen[1]->sollwert = 1e300;
  fillSollwertCombo(v, &combo, true, true);
  EXPECT_EQ(combo.GetCount(), 2000);
}

}  // namespace
