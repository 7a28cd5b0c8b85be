// The system operations the network build calls, registered with the water table when the module loads.
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "WasserTabelle.h"

namespace {

class HzAnlageOperations : public HzSystemOperations {
 public:
  bool buildFliesswege(heating::mvkNetAnlage& system) override { return system.buildFliesswege(); }
  void scanComponentKinds(heating::mvkNetAnlage& system) override { system.scanComponentKinds(); }
  void assignControlLevels(heating::mvkNetAnlage& system) override { system.assignControlLevels(); }
  void sortAndNumberFliesswege(heating::mvkNetAnlage& system, int& counter) override {
    system.sortAndNumberFliesswege(counter);
  }
  void addBillOfMaterials(heating::mvkNetAnlage& system, StLList& list, double factor) override {
    system.addBillOfMaterials(list, factor);
  }
};

}  // namespace

void installHzCalculation() {
  setHzSystemOperations(std::make_unique<HzAnlageOperations>());
  setHzWaterProperties(std::make_unique<WasserTabelle>());
}
