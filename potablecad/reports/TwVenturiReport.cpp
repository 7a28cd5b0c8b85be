/*
 * Lists the ring mains divided by a Venturi nozzle and states whether the conditions for hygienic
 * operation are met. TwVenturiWrite goes through flow paths of the network, keeps the rings for
 * which a nozzle is found and writes a numbered row with the text from TwVenturiDescription. That
 * text takes its verdict from isNozzleRingHygienic, fed with the figures of measureNozzleRing. A
 * flag passed by reference through the rows decides whether the footnote for the asterisk is
 * added.
 */
#include "TwVenturiReport.h"

#include "CadHelpers.h"
#include "Config1988.h"
#include "CtrString.h"
#include "Fliessweg.h"
#include "Format.h"
#include "ModuleObjects.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "PotableReportSupport.h"
#include "PotableReports.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "ReportLayouts.h"
#include "Teilstrecke.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"

#include <cmath>

namespace {

const PotablePrintout kTwVenturiPrintout{getPrintEngineTwVenturi, "TW_Venturi", "%sTW_Venturi.prx", ""};

// A ring main divided by a nozzle: the ring sizing gives its segments ring kind 2.
bool TwVenturiIsRing(const mvkNetFliessweg& path) {
  // An empty path or a null first segment counts as no ring. Only the first segment is looked at,
  // so its marker must speak for the whole path.
  return !path.teilstrecken.empty() && path.teilstrecken.front() &&
         path.teilstrecken.front()->branchMarker == 2;
}

// Builds the text in two or three lines: nozzle with segment, position and, if there is one, the
// verdict. rated is set to true here but never back to false, so one rated nozzle is enough for
// the footnote.
std::string TwVenturiDescription(mvkNetBauteil& nozzle, mvkNetFliessweg& ring, bool& rated) {
  mvkNetContainer* network = getNetContainer();
  mvkNetTeilstrecke* segment = network ? network->findTeilstreckeOf(&nozzle) : nullptr;
  std::string text = CStringFormat(
      "%s %s %d, %s %d", nozzle.getDisplayName().c_str(), CtrString::translate("Nr."), nozzle.getNumber() + 1,
      CtrString::translate("Teilstrecke Nr."), segment ? segment->number + 1 : 0);
  std::string location;
  // A missing segment, a failed lookup and an empty location all lead to the same replacement
  // text.
  if (!segment || !segment->getLocationText(false, location) || location.empty())
    location = CtrString::translate("Unbenannt");
  text += std::string("\n") + CtrString::translate("Position") + ": " + location;
  const auto* venturi = dynamic_cast<const VenturiDuese*>(&nozzle);
  // A nozzle without this manufacturer data gets no verdict at all, neither met nor unmet.
  if (venturi && venturi->hasManufacturerData(1)) {
    rated = true;
    const bool hygienic = isNozzleRingHygienic(measureNozzleRing(&ring));
    text += std::string("\n") +
            CtrString::translate(hygienic ? "Bedingungen für hygienischen Betrieb sind eingehalten *"
                                          : "Bedingungen für hygienischen Betrieb sind nicht eingehalten *");
  }
  return text;
}

void TwVenturiWrite(CDataTree& tree) {
  CDataTree* root = tree.AddChild();
  addReportProgram(root);
  root->AddValue("VENTURI", std::string(CtrString::translate("Venturidüse")));
  CDataTree* list = root->AddChild();
  mvkNetContainer* network = getNetContainer();
  // Root and list node are already in place, so without a network the report keeps its heading and
  // an empty list.
  if (!network) return;
  int number = 1;
  bool rated = false;
  const mvkNetFliesswegIterator branches(network, 1);
  for (mvkNetFliessweg* path : branches.getItems()) {
    mvkNetBauteil* nozzle = TwVenturiIsRing(*path) ? findVenturiNozzle(path) : nullptr;
    if (!nozzle) continue;
    CDataTree* row = list->AddChild();
    // The number rises only when a row is written, so paths that are passed over leave no gaps.
    row->AddValue("NR", number++);
    row->AddValue("BEZ", TwVenturiDescription(*nozzle, *path, rated));
  }
  if (rated)
    list->AddValue("TEXT",
                   std::string(CtrString::translate(
                       "* Bedingungen für hygienischen Betrieb:\nFließgeschwindigkeit mind. 0,3 m/s für 5 "
                       "min/Tag in der angeschlossenen Steige bzw. Verteilleitung")));
}

}  // namespace

NozzleRingFigures measureNozzleRing(mvkNetFliessweg* ring) {
  // The figures the ring sizing works out; its ring velocity v = sqrt(462 / (500 zeta)) gives back the
  // resistance coefficient zeta.
  NozzleRingFigures figures;
  double length = 0, velocity = 0;
  int bends = 0;
  // The call writes straight into the figures. Length and bends are received only because it hands
  // them out; they are not passed on.
  getVenturiRingValues(ring, length, figures.largestSize, figures.branchCount, bends, figures.waterVolume,
                       velocity);
  figures.resistance = velocity > 0 ? std::sqrt(462.0 / 500.0) / velocity : 0;
  return figures;
}

bool isNozzleRingHygienic(const NozzleRingFigures& figures) {
  // All conditions must hold, limits included. The volume is rounded before the comparison, so
  // 4.04 counts as 4.0 and passes, while 4.06 becomes 4.1 and fails.
  return roundHalfUp(figures.waterVolume, 1) <= 4.0 && figures.largestSize <= 12 &&
         roundHalfUp(figures.resistance, 2) >= 0.1 && figures.branchCount <= 2;
}

CPrintEngine* getPrintEngineTwVenturi() {
  static PrintEngineHolder holder;
  return getPrintEngineOf(holder);
}

bool fillTwVenturi(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  // The layout is loaded and the data emptied on every call, with or without a device.
  CPrintEngine* engine = getPrintEngineTwVenturi();
  CDataTree* tree = getPotableReportTree(kTwVenturiPrintout.treeName);
  // Both are used below, so if one is missing the call ends before the layout or the data are
  // touched.
  if (!engine || !tree) return false;
  engine->SetMaskFilePath(getPotableLayoutPath(kTwVenturiPrintout.layoutFormat));
  tree->cleanUp();
  engine->SetDataPtr(tree);
  return fillPotableReport(kTwVenturiPrintout, dc, info, pages, TwVenturiWrite);
}
