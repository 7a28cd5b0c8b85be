#pragma once
// The load and save passes of the gas settings ("GAS_*" keys in the drawing) of a container, with its
// label and display settings, and the refresh of the drawing type.

#include "GasEinstellungen.h"

#include <cstdint>

namespace fuelnet {

class mvkGasNetContainer;

// The container's capture settings and gas settings as the configuration dialog found them: cancel
// puts them back, OK takes the dialog's record over.
class GasKonfigSicherung {
 public:
  explicit GasKonfigSicherung(mvkGasNetContainer& container);
  void restore();
  // The record becomes the container's; a changed stored value sends a calculated network (state above
  // 6) back to captured (6), so the next calculation starts from the capture. The settings go into the
  // drawing.
  void accept(const GasEinstellungen& record);

 private:
  mvkGasNetContainer& container_;
  GasEinstellungen settings_;
  bool lengthFactorSwitch_;
  double lengthFactor_;
  int32_t heightFactorSwitch_;
  double heightFactor_;
  double searchRadius_;
  int32_t captureAll_;
  int32_t furtherFlag_;
  int32_t drawingType_;
};

// The passes on the active container; true (also without one).
bool GasLoadSettings();
bool GasSaveSettings();
void GasUpdateZeichnungstyp();

// The same on a given container (its settings load and save call them).
void gasLoadSettings(mvkGasNetContainer& container);
void gasSaveSettings(mvkGasNetContainer& container);
void gasUpdateZeichnungstyp(mvkGasNetContainer& container);

}  // namespace fuelnet
