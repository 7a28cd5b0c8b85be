#pragma once
// The pump catalogue dialog is the network module's; the framework opens it for a selection through
// the factory the module installs (none installed: no selection is possible).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}
class mvkPumpe;
class mvkPumpenKatalog;

// An operating point handed to the dialog: a text and three numbers, copied member by member.
struct mvkPumpOperatingPoint {
  std::string text;
  double value1 = 0;
  double value2 = 0;
  double value3 = 0;
};

class CPumpenKatalogDlg {
 public:
  virtual ~CPumpenKatalogDlg() = default;
  // IDOK when the user confirmed a pump.
  virtual intptr_t DoModal() = 0;

  // Set by the caller before the run.
  mvkPumpenKatalog* catalogue = nullptr;
  mvkPumpOperatingPoint operatingPointA;
  mvkPumpOperatingPoint operatingPointB;
  const mvkPumpe* currentPump = nullptr;
  bool returnChoice = false;
  bool secondSwitch = false;
  // After OK: the chosen pump, one of the catalogue's.
  mvkPumpe* chosenPump = nullptr;
};

using PumpenKatalogDlgFactory = std::function<std::unique_ptr<CPumpenKatalogDlg>(ui::CWnd* parent)>;
void setPumpenKatalogDlgFactory(PumpenKatalogDlgFactory factory);
