/*
 * Reports, for every riser, the supply paths with the least remaining pressure, one for cold and
 * one for hot water. The supply paths are collected once and then searched again for each riser,
 * with those ending elsewhere passed over. Each riser gets its own block under one header node,
 * and the winners are described there together with their pressure balance.
 */
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "CtrString.h"
#include "Fliessweg.h"
#include "Format.h"
#include "ModulePaths.h"
#include "NetContainer.h"
#include "NetStatistics.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "UmgebungDaten.h"

#include <limits>

namespace {

const PotablePrintout kTwFliesswegNamePrintout{getPrintEngineTwFliesswegName, "TW_FliesswegName",
                                               "%sTW_FliesswegName.prx", "%sTXT_TW_FliesswegName.prx"};

void TwFliesswegNameWrite(CDataTree& tree) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  const std::string unit = reportPressureUnit();
  const std::vector<mvkNetFliessweg*> paths = reportSupplyPaths(getNetContainer());
  const UmgebungOrtListe& risers = getAmbientRisers();
  for (size_t i = 0; i < risers.size(); ++i) {
    CDataTree* block = header->AddChild();
    block->AddValue("DEINHEIT", unit);
    block->AddValue("DEINHEITM", std::string(CStringFormat("%s/%s", unit.c_str(), getUnitText("m"))));
    const std::string& name = risers[i]->name;
    // A riser without a name gets the placeholder alone, without the introductory words. Its block
    // is written even if no path qualifies below.
    block->AddValue(
        "STRANGNAME",
        name.empty()
            ? std::string(CtrString::translate("Unbenannt"))
            : std::string(CtrString::translate("Hydraulisch ungünstigster Fließweg im Strang:")) + " " + name,
        "%s");
    mvkNetFliessweg* cold = nullptr;
    mvkNetFliessweg* warm = nullptr;
    // Starting at the largest float lets the first candidate with an ordinary pressure win.
    float bestCold = std::numeric_limits<float>::max();
    float bestWarm = std::numeric_limits<float>::max();
    for (mvkNetFliessweg* path : paths) {
      // The empty check must come first, as it guards front() and back(). Locations number the
      // risers from one, so the riser at index 0 matches paths whose last segment reports riser 1.
      if (path->teilstrecken.empty() || path->teilstrecken.front()->subNetLevel != 0 || !path->hasOpenEnd() ||
          path->teilstrecken.back()->location.riser() != static_cast<int32_t>(i) + 1)
        continue;
      const float rest = reportRemainingPressure(*path);
      const uint16_t medium = path->calcRecord.mediumFlags;
      // Medium 1 counts as cold, 2 and 3 as hot; other values are ignored. The strict comparison
      // keeps the earlier path on a tie: with 8000, 5000 and 5000 Pa the second one stays.
      if (medium == 1 && rest < bestCold) {
        cold = path;
        bestCold = rest;
      } else if ((medium == 2 || medium == 3) && rest < bestWarm) {
        warm = path;
        bestWarm = rest;
      }
    }
    FlowPathBalance balance;
    // Either path may be missing, and its entries are then left out of the block. Cold and hot
    // share the node, hence the different numbers 11 and 28.
    if (cold) {
      fillFlowPathBalance(cold, balance);
      block->AddValue("TW", reportFlowPathDescription(cold, "TW"), "%s");
      addReportBalanceValues(*block, *cold, balance, 11, "%0.1f");
    }
    if (warm) {
      fillFlowPathBalance(warm, balance);
      block->AddValue("TWW", reportFlowPathDescription(warm, "TWW"), "%s");
      addReportBalanceValues(*block, *warm, balance, 28, "%6.1f");
    }
  }
}

}  // namespace

bool fillTwFliesswegName(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kTwFliesswegNamePrintout, dc, info, pages, TwFliesswegNameWrite);
}

void fillTwFliesswegNameText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kTwFliesswegNamePrintout, format, target, indexList, pages, fillTwFliesswegName);
}
