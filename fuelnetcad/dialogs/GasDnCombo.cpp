// The nominal-size choice list of the gas calculation pages.
#include "GasDialogUtils.h"

#include "MarvekLib.h"
#include "ui/Controls.h"

#include <cstdint>
#include <string>

namespace fuelnet {

void GasDnComboFuellen(ui::CComboBox& combo) {
  // One table serves both loops below: texts are added first, then the sizes are attached by
  // position. The list must therefore keep the order of adding. The -1 marks taking over the
  // segment's size.
  static constexpr int kGasDnSizes[] = {-1, 6,  8,  10,  12,  15,  20,  25,  32, 40,
                                        50, 65, 80, 100, 125, 150, 200, 250, 300};
  combo.ResetContent();
  for (int size : kGasDnSizes)
    combo.AddString(size < 0 ? std::string(getLangText("= Teilstrecke")) : "DN " + std::to_string(size));
  for (int i = 0; i < static_cast<int>(std::size(kGasDnSizes)); ++i)
    combo.SetItemData(i, static_cast<uintptr_t>(static_cast<intptr_t>(kGasDnSizes[i])));
}

}  // namespace fuelnet
