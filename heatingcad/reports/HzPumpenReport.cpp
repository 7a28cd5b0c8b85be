// The pump report and the two protocol forms.
#include "CtrString.h"
#include "Format.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzReportFill.h"
#include "ReportData.h"

namespace {

// Writes one table row per pump of the system and, separately, the two protocol pages that carry
// no calculated data. The pump rows hang under a list node below the shared report header, and the
// description built here closes each row with name, numbers and position on separate lines. Both
// fills only append nodes, so whoever calls them has to hand over an emptied tree.
std::string HzPumpDescription(heating::mvkNetBauteil& pump) {
  const heating::mvkNetTeilstrecke* segment = pump.segment;
  if (!segment) {
    mvkNetContainer* container = getHzNetContainer();
    segment = container ? container->findSegmentOf(&pump) : nullptr;
  }
  // Component and segment numbers are stored from zero and shown from one; a pump found in no
  // segment shows segment 0.
  std::string text =
      CStringFormat(CtrString::translate("%s\nBauteil %d, Teilstrecke %d"), pump.getDisplayName().c_str(),
                    pump.number + 1, segment ? segment->number + 1 : 0);
  std::string location;
  if (pump.accessValue(10, &location, 0))
    text += std::string("\n") + CtrString::translate("Position:") + " " + location;
  return text;
}

}  // namespace

void fillHzPumpen(CDataTree& tree, heating::mvkNetAnlage* system) {
  if (!system) return;
  CDataTree* list = addHzReportHeader(tree, *system)->AddChild();
  for (size_t i = 0; i < system->pumps.size(); ++i) {
    heating::mvkNetBauteil* pump = system->pumps[i];
    // The list holds the general component type; an entry that is not a Pumpe keeps its row, with
    // flow and head 0.
    const auto* own = dynamic_cast<const heating::Pumpe*>(pump);
    // Flow and head pass through single precision, as the pump's record holds them.
    const float flow = own ? static_cast<float>(own->volumeFlow) : 0.0f;
    const float head = own ? static_cast<float>(own->head) : 0.0f;
    const double kelvin = pump->calcValues ? pump->calcValues->temperature : 0.0f;
    CDataTree& row = *list->AddChild();
    row.AddValue("NR", static_cast<double>(i + 1), "%.0f");
    row.AddValue("Q", static_cast<double>(flow), "%.3f");
    row.AddValue("DP", static_cast<double>(head), "%.2f");
    // Temperatures are kept in kelvin: 333.15 is printed as 60.0.
    row.AddValue("T", kelvin - 273.15, "%.1f");
    row.AddValue("BEZ", HzPumpDescription(*pump));
  }
}

void fillHzProtocolForm(CDataTree& tree) {
  // Two sibling nodes, each with nothing but the program line.
  addHzProgramLine(*tree.AddChild());
  addHzProgramLine(*tree.AddChild());
}
