// The calculation run of a gas installation.
#include "GasBerechnung.h"
#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasNetContainer.h"
#include "mvkGasAnlage.h"
#include "mvkGasNetContainer.h"

#include "CtrString.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

namespace fuelnet {

namespace {

// The container's current installation is this one for the run and the remembered one afterwards.
class AnlageAlsAktuelle {
 public:
  AnlageAlsAktuelle(mvkNetContainer& container, mvkNetAnlage* installation)
      : container_(container), saved_(container.currentInstallation) {
    container_.currentInstallation = installation;
  }
  ~AnlageAlsAktuelle() { container_.currentInstallation = saved_; }
  AnlageAlsAktuelle(const AnlageAlsAktuelle&) = delete;
  AnlageAlsAktuelle& operator=(const AnlageAlsAktuelle&) = delete;

 private:
  mvkNetContainer& container_;
  mvkNetAnlage* saved_;
};

}  // namespace

int mvkGasAnlage::checkDesign() {
  mvkReportUtil& list = getModuleReportList();
  mvkNetApplication* application = mvkNetApplication::getInstance();
  mvkNetContainer* container = application ? application->getActiveContainer() : nullptr;
  if (!GasErfassungVollstaendig() || list.getCount() > 0) {
    // The list stays for the desktop; without messages the box tells.
    if (list.getCount() == 0)
      mvkMessageBox(CtrString::translate("Fehler bei der Erfassung"), os::MB_OK | os::MB_ICONINFORMATION);
    // Asked again without a second copy of its error.
    if (!container || container->calcState < 6 || list.hasErrors()) return 1;
  }
  list.clear();
  if (isResultValid() && container->calcState >= 10) return 99;
  resetResults();
  if (!container->currentInstallation) return -1;
  AnlageAlsAktuelle current(*container, this);
  if (!GasBerechnung()) {
    clearFlagB();
    if (mvkNetObject* owner = static_cast<mvkNetObject*>(link)) owner->clearFlagB();
    return 6;
  }
  bool materials = false;
  if (GasAktiveEinstellungen().recalcMat) {
    GasMaterialermittlung();
    materials = true;
  }
  setFlagB();
  computeStatistics();
  writeStatisticsText();
  return materials ? 99 : 10;
}

}  // namespace fuelnet
