// The system operations the network build calls and the calculation run, registered with the water
// table when the module loads.
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "WasserTabelle.h"

namespace {

// Holds no state: each call goes straight to the system it is given, so one object serves all
// systems.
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

// Kept apart from the operations above because the calculation run is installed through an
// interface of its own.
class HzAnlageRun : public HzCalculationRun {
 public:
  void calculateNetwork(heating::mvkNetAnlage& system) override { system.calculate(); }
};

}  // namespace

// Hands over ownership of all three objects; it must run before a network is built or calculated,
// as those steps reach the systems and the water table through them.
void installHzCalculation() {
  setHzSystemOperations(std::make_unique<HzAnlageOperations>());
  setHzCalculationRun(std::make_unique<HzAnlageRun>());
  setHzWaterProperties(std::make_unique<WasserTabelle>());
}
