// The calculation subsystem's dialogs and connection-set operations as the module registers them.
#include "HeatingWindows.h"
#include "HzAnschlussSetDlg.h"
#include "HzConnectionSets.h"
#include "HzSubsystem12.h"
#include "HzTemperaturDialog.h"
#include "RohrNetzSystem.h"

namespace {

// Adapter between the dialog interface and the connection-set functions: it converts between the
// plain int and double values of the interface and the MATHANDLE keys of the tables.
class HzDialogServicesImpl : public HzDialogServices {
 public:
  int runTemperaturDialog(ui::CWnd* parent) override { return runHzTemperaturDialog(parent); }
  int runAnschlussSetDialog(HzAnschlussSetRequest& request) override {
    return runHzAnschlussSetDialog(request);
  }
  // The identifier's sets; with sizes also the connections of the set's fitting.
  bool loadConnectionSet(CRohrNetzSystem& system, const std::string& setKey, CMatArtikelSet& set,
                         const int* sizes, int* fittingSizes) override {
    // On failure fittingSizes is left untouched, so the caller must look at the result before
    // using it.
    if (!heating::hzApplySetIdentifier(system.GetName(), setKey, set)) return false;
    // The numbers in sizes are not read; a non-null pointer merely asks for the lookup.
    if (sizes && fittingSizes) {
      MATHANDLE pair[2] = {};
      // The outcome is not reported: the pair starts at zero, so an entry the search does not
      // write comes back as 0.
      heating::hzFindConnectionFitting(system, set, pair, false);
      fittingSizes[0] = static_cast<int>(pair[0]);
      fittingSizes[1] = static_cast<int>(pair[1]);
    }
    return true;
  }
  uint32_t findConnectionFitting(CRohrNetzSystem& system, const CMatArtikelSet& set, int kind) override {
    return heating::hzFindFittingOfKind(system, set, kind);
  }
  void fitConnectionSet(CRohrNetzSystem& system, CMatArtikelSet& set, int flowSize, int returnSize) override {
    heating::hzAdaptConnectionSet(system, set, static_cast<MATHANDLE>(flowSize),
                                  static_cast<MATHANDLE>(returnSize));
  }
  bool getConnectionFittingSizes(CRohrNetzSystem& system, const CMatArtikelSet& set, int& first,
                                 int& second) override {
    MATHANDLE pair[2] = {};
    const bool found = heating::hzFindConnectionFitting(system, set, pair, false);
    // Both outputs are written even when nothing was found; the returned flag tells whether they
    // count.
    first = static_cast<int>(pair[0]);
    second = static_cast<int>(pair[1]);
    return found;
  }
  bool hasKeyTableArticle(CRohrNetzSystem& system, const CMatArtikelSet& set) override {
    return system.HasArticleWithSleeve(set);
  }
  // The cross tee asks without a variant (0).
  int findCrossArticle(CRohrNetzSystem& system, uint32_t& article, const double values[4],
                       double matched[4]) override {
    MATHANDLE keys[4], out[4];
    // The cast cuts off decimals, so 22.9 becomes key 22; the values are expected to be whole
    // table keys.
    for (int i = 0; i < 4; ++i) keys[i] = static_cast<MATHANDLE>(values[i]);
    MATHANDLE chosen = 0;
    const int result = heating::hzChooseTeeFitting(system, keys, 0, chosen, out);
    // Starts at 0, so the article is 0 if the search sets none.
    article = chosen;
    for (int i = 0; i < 4; ++i) matched[i] = out[i];
    return result;
  }
};

}  // namespace

void installHzDialogServices() {
  setHzDialogServices(std::make_unique<HzDialogServicesImpl>());
}
