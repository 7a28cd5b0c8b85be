// The calculation subsystem's dialogs and connection-set operations as the module registers them.
#include "HeatingWindows.h"
#include "HzSubsystem12.h"
#include "HzTemperaturDialog.h"

namespace {

class HzDialogServicesImpl : public HzDialogServices {
 public:
  int runTemperaturDialog(ui::CWnd* parent) override { return runHzTemperaturDialog(parent); }
  int runAnschlussSetDialog(HzAnschlussSetRequest&) override { return 2; }
  bool loadConnectionSet(CRohrNetzSystem&, const std::string&, CMatArtikelSet&, const int*, int*) override {
    return false;
  }
  uint32_t findConnectionFitting(CRohrNetzSystem&, const CMatArtikelSet&, int) override { return 0; }
  void fitConnectionSet(CRohrNetzSystem&, CMatArtikelSet&, int, int) override {}
  bool getConnectionFittingSizes(CRohrNetzSystem&, const CMatArtikelSet&, int&, int&) override {
    return false;
  }
  bool hasKeyTableArticle(CRohrNetzSystem&, const CMatArtikelSet&) override { return false; }
  int findCrossArticle(CRohrNetzSystem&, uint32_t&, const double*, double*) override { return 0; }
};

}  // namespace

void installHzDialogServices() {
  setHzDialogServices(std::make_unique<HzDialogServicesImpl>());
}
