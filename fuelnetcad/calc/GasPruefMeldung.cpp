// Messages of the calculation's checks.
#include "GasPruefMeldung.h"

#include "GasHydraulik.h"
#include "GasNetTopology.h"

#include "ReportUtil.h"

#include <cmath>

namespace fuelnet {

// Expects the text already translated and formatted, as the two templates in the header deliver
// it; only the title is translated here.
void gasAnlageMeldung(bool error, int level, const char* title, const std::string& text, mvkNetObject* object,
                      bool merge) {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  // Without a current installation there is no list to write to, so the message is dropped.
  if (!anlage) return;
  mvkReportUtil& list = anlage->messages();
  if (error)
    list.addError(level, CtrString::translate(title), text, 0, 0, object, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                  merge);
  else
    list.addHint(level, CtrString::translate(title), text, 0, 0, object, HUGE_VAL, HUGE_VAL, HUGE_VAL, merge);
}

}  // namespace fuelnet
