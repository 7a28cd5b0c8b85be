/*
 * Runs GasDnComboFuellen on a list that already holds an entry and checks the count, the first,
 * second and last entries and the rising order of the sizes.
 */
#include "GasDialogUtils.h"

#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fuelnet {
namespace {

TEST(GasDnCombo, TheSegmentsSizeFirstThenDn6ToDn300) {
  ui::CComboBox combo;
  combo.Attach(
      ui::CreateWindowEx(0, "ComboBox", "", ui::WS_CHILD | ui::CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, 1));
  // This entry must vanish: 19 are the segment's own plus 18 sizes.
  combo.AddString("alt");
  GasDnComboFuellen(combo);
  ASSERT_EQ(combo.GetCount(), 19);
  EXPECT_EQ(combo.GetLBText(0), "= Teilstrecke");
  // The -1 shows only after a signed cast.
  EXPECT_EQ(static_cast<intptr_t>(combo.GetItemData(0)), -1);
  EXPECT_EQ(combo.GetLBText(1), "DN 6");
  EXPECT_EQ(combo.GetItemData(1), 6u);
  EXPECT_EQ(combo.GetLBText(18), "DN 300");
  EXPECT_EQ(combo.GetItemData(18), 300u);
  for (int i = 2; i < 19; ++i) EXPECT_GT(combo.GetItemData(i), combo.GetItemData(i - 1)) << i;
  combo.DestroyWindow();
}

}  // namespace
}  // namespace fuelnet
