/*
 * Lists every supply path with its segments, one block per path and one row per segment. Finished
 * rows are kept in a map for the length of one fill, so a segment that occurs in several paths is
 * formatted once and its values are copied into each block.
 */
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "CtrString.h"
#include "Fliessweg.h"
#include "Format.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "ReportConventions.h"
#include "ReportData.h"

#include <unordered_map>
#include <vector>

namespace {

const PotablePrintout kTwFliesswegTsPrintout{getPrintEngineTwFliesswegTs, "TW_FliesswegTs",
                                             "%sTW_FliesswegTs.prx", "%sTXT_TW_FliesswegTs.prx"};

void TwFliesswegTsWrite(CDataTree& tree) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  const std::string unit = reportPressureUnit();
  // Keyed by segment address. Being local, the map cannot carry rows over to a later fill, when
  // results or units may have changed.
  std::unordered_map<const mvkNetTeilstrecke*, std::vector<VARIABLE>> formatted;
  for (mvkNetFliessweg* path : reportSupplyPaths(getNetContainer())) {
    CDataTree* node = header->AddChild();
    node->AddValue("DRUCK", unit);
    addReportFlowHeadings(*node);
    // A path without an end component is still listed, with "?" as its name.
    node->AddValue("FL", std::string(CStringFormat(
                             "%s %d, %s", CtrString::translate("Fließweg Nr."), path->number,
                             path->endBauteil ? path->endBauteil->getDisplayName().c_str() : "?")));
    const mvkNetTeilstreckeIterator segments(path, false);
    for (mvkNetTeilstrecke* segment : segments.getItems()) {
      // Paths share their upstream segments: each is formatted once per fill.
      auto [values, added] = formatted.try_emplace(segment);
      // True only at the first meeting with a segment. The row is built in a scratch tree and its
      // values are stored, because that tree ends with this block. A segment shared by ten paths
      // is thus formatted once and written ten times.
      if (added) {
        CDataTree scratch;
        addReportSegmentRow(scratch, *segment);
        values->second = scratch.GetValues();
      }
      CDataTree* row = node->AddChild();
      for (const VARIABLE& v : values->second) row->AddValue(v.name, v.value, v.extra);
    }
  }
}

}  // namespace

bool fillTwFliesswegTs(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kTwFliesswegTsPrintout, dc, info, pages, TwFliesswegTsWrite);
}

void fillTwFliesswegTsText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kTwFliesswegTsPrintout, format, target, indexList, pages, fillTwFliesswegTs);
}
