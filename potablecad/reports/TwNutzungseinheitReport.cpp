/*
 * Lists the configured usage units, each as a block with its name, its number of simultaneous
 * users and its number of draw-off points, followed by a row per point. The units come from the
 * configuration; the network is consulted only to find a substitute name for a unit without one.
 */
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "Config1988.h"
#include "CtrString.h"
#include "Format.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "UmgebungDaten.h"
#include "Verbraucher.h"

namespace {

const PotablePrintout kTwNutzungseinheitPrintout{getPrintEngineTwNutzungseinheit, "TW_Nutzungseinheit",
                                                 "%sTW_Nutzungseinheit.prx", "%sTXT_TW_Nutzungseinheit.prx"};

// The unit's name; without one the location of its first draw-off point in a named riser.
std::string TwNutzungseinheitName(const Nutzungseinheit& unit) {
  if (!unit.name.empty()) return unit.name;
  mvkNetContainer* network = getNetContainer();
  // Points that are empty, belong to no segment or lie outside a named riser are passed over until
  // one qualifies.
  for (mvkNetBauteil* point : unit.bauteile) {
    mvkNetTeilstrecke* segment = network && point ? network->findTeilstreckeOf(point) : nullptr;
    if (!segment) continue;
    std::string room, storey, riser;
    getAmbientLocationNames(segment->location, room, storey, riser);
    if (riser.empty()) continue;
    // Builds the name from the outside in, leaving out empty parts: riser "S1", storey "EG" and
    // room "Bad" give "S1, EG, Bad".
    if (!storey.empty()) riser += ", " + storey;
    if (!room.empty()) riser += ", " + room;
    return riser;
  }
  return CtrString::translate("ohne Bezeichnung");
}

// Turns the usage count into words: 0 is not considered, 1 is considered, and any other value is
// automatic. A component that is not a Verbraucher counts as 0.
std::string TwNutzungseinheitState(const mvkNetBauteil* point) {
  const auto* drawOff = dynamic_cast<const Verbraucher*>(point);
  const int count = drawOff ? drawOff->getUsageCount() : 0;
  if (count == 0) return CtrString::translate("@Spitzendurchfluss@nicht berücksichtigt");
  if (count == 1) return CtrString::translate("@Spitzendurchfluss@berücksichtigt");
  return CtrString::translate("@Spitzendurchfluss@automatisch");
}

void TwNutzungseinheitWrite(CDataTree& tree) {
  CDataTree* root = tree.AddChild();
  addReportProgram(root);
  const NutzungseinheitContainer& units = getC1988Config().usageUnits;
  for (size_t i = 0; i < units.size(); ++i) {
    // A reference into the configuration, not a copy, so the unit must stay in place while its
    // block is written.
    const Nutzungseinheit& unit = *units.getAt(i);
    CDataTree* block = root->AddChild();
    // Units are numbered by their position in the container, starting at one.
    block->AddValue("NE1",
                    std::string(CStringFormat("%s %d, %s", CtrString::translate("Nutzungseinheit Nr."),
                                              static_cast<int>(i) + 1, TwNutzungseinheitName(unit).c_str())));
    block->AddValue("NE2",
                    std::string(CStringFormat("%s: %d", CtrString::translate("Anzahl gleichzeitiger Nutzer"),
                                              static_cast<int>(unit.simultaneousCount))));
    // The count is taken from the stored ids, while the rows below follow the component pointers
    // and skip empty ones, so the two can differ.
    block->AddValue("NE3", std::string(CStringFormat("%s: %d", CtrString::translate("Anzahl Entnahmestellen"),
                                                     static_cast<int>(unit.ids.size()))));
    for (mvkNetBauteil* point : unit.bauteile) {
      if (!point) continue;
      CDataTree* row = block->AddChild();
      // Component numbers count from zero, so the first one is printed as "Nr. 1".
      row->AddValue("ZAPF", std::string(CStringFormat("%s %d, %s", "Nr.", point->getNumber() + 1,
                                                      point->getDisplayName().c_str())));
      row->AddValue("STATE", TwNutzungseinheitState(point));
    }
  }
}

}  // namespace

// Leaves the index list unused; the parameter is kept because the text export below receives this
// function.
bool fillTwNutzungseinheit(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kTwNutzungseinheitPrintout, dc, info, pages, TwNutzungseinheitWrite);
}

void fillTwNutzungseinheitText(const std::string& format, const std::string& target,
                               std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kTwNutzungseinheitPrintout, format, target, indexList, pages,
                          fillTwNutzungseinheit);
}
