/*
 * Prints two numbered lists, one of marked components and one of flushing devices. Each list has a
 * collector and a function that composes the text of one row; a common writer numbers the rows and
 * calls that function. The segment and its location are looked up while the text is composed, so a
 * component without either still gets its row. The collector for flushing devices is also open to
 * other reports, which can narrow it to one kind.
 */
#include "HygieneReports.h"
#include "PotableReportSupport.h"
#include "PotableReports.h"

#include "BauteilTypen.h"
#include "CtrString.h"
#include "Format.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "ReportConventions.h"
#include "ReportData.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <cmath>

namespace {

const PotablePrintout kPositionListsValves{getPrintEngineTwProbenahmeventile, "TW_Probenahmeventile",
                                           "%sTW_Probenahmeventile.prx", "%sTXT_TW_Probenahmeventile.prx"};
const PotablePrintout kPositionListsFlushing{getPrintEngineTwAutoSpuelkasten, "TW_AutoSpuelkasten",
                                             "%sTW_AutoSpuelkasten.prx", "%sTXT_TW_AutoSpuelkasten.prx"};

const char* PositionListsText(const char* text) {
  return CtrString::translate(text);
}

// The segment of the component: its own, else the one the captured network finds.
mvkNetTeilstrecke* PositionListsSegment(const mvkNetBauteil& component) {
  if (component.owningSegment) return component.owningSegment;
  mvkNetContainer* network = getNetContainer();
  return network ? network->findTeilstreckeOf(&component) : nullptr;
}

// The position line: the location after the separator, else "Position: Nicht benannt".
std::string PositionListsPlace(const mvkNetTeilstrecke* segment, const char* separator) {
  // Stays empty without a segment, so that case ends in the same "Nicht benannt" line as a segment
  // that has no location.
  std::string location;
  if (segment) segment->getLocationText(false, location);
  if (location.empty()) return "\n" + std::string(PositionListsText("Position: Nicht benannt"));
  // Starts with a line feed, so callers can append it directly. The separator decides the layout:
  // valves pass a space and keep the location on the label's line, flushing devices pass a line
  // feed and put it below.
  return "\n" + std::string(PositionListsText("Position:")) + separator + location;
}

std::string PositionListsValve(const mvkNetBauteil& component) {
  const mvkNetTeilstrecke* segment = PositionListsSegment(component);
  std::string text = PositionListsText("Probenahmeventil:");
  text += "\n";
  text += PositionListsText("Bezeichnung:");
  text += component.getDisplayName();
  text += "\n";
  // Both numbers are shown counted from 1, so a segment number of 0 can stand for no segment:
  // stored 0 prints as 1.
  text += CStringFormat(PositionListsText("Bauteil Nr. %ld, Teilstrecke Nr. %ld"),
                        static_cast<long>(component.getNumber()) + 1,
                        segment ? static_cast<long>(segment->number) + 1 : 0L);
  return text + PositionListsPlace(segment, " ");
}

// The stored value decides only the wording, while the printed figure is the volume passed in.
// Stored 0 with a volume of 6 reads "6.00" and "nach Auslegung"; a stored value above 0 reads
// "manuelle Vorgabe".
std::string PositionListsVolumeLine(const char* medium, float stored, double volume) {
  return CStringFormat("%s %s: %.2f %s (%s)", PositionListsText("Spülvolumen"), PositionListsText(medium),
                       volume, getUnitText("l", true),
                       PositionListsText(stored > 0 ? "manuelle Vorgabe" : "nach Auslegung"));
}

std::string PositionListsFlushing(const Verbraucher& point) {
  const mvkNetTeilstrecke* segment = PositionListsSegment(point);
  std::string text = PositionListsText("Bezeichnung:");
  text += " " + point.getDisplayName() + " ";
  text += CStringFormat(PositionListsText("Nr. %ld, Teilstrecke Nr. %ld"),
                        static_cast<long>(point.getNumber()) + 1,
                        segment ? static_cast<long>(segment->number) + 1 : 0L);
  // Only these two kinds get volume lines, and each medium needs at least one pipe: a point with
  // cold pipes alone shows a single line.
  if (point.kind == Verbraucher::kFlushPlate || point.kind == Verbraucher::kFlushingPoint) {
    if (point.coldPipes > 0)
      text += "\n" + PositionListsVolumeLine("Kalt", point.coldFlushVolume, point.getColdFlushVolume());
    if (point.warmPipes > 0)
      text += "\n" + PositionListsVolumeLine("Warm", point.warmFlushVolume, point.getWarmFlushVolume());
  }
  return text + PositionListsPlace(segment, "\n");
}

template <typename Compose>
void PositionListsWrite(CDataTree& tree, const std::vector<mvkNetBauteil*>& components, Compose&& compose) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  CDataTree* table = header->AddChild();
  int number = 0;
  for (mvkNetBauteil* component : components) {
    CDataTree* row = table->AddChild();
    row->AddValue("NR", ++number);
    row->AddValue("BEZ", compose(*component));
  }
}

void PositionListsValves(CDataTree& tree) {
  std::vector<mvkNetBauteil*> valves;
  collectMarkedBauteile(valves, true);
  PositionListsWrite(tree, valves, PositionListsValve);
}

void PositionListsFlushingDevices(CDataTree& tree) {
  std::vector<mvkNetBauteil*> points;
  // A kind of -1 takes every kind above 0, so the list also holds devices that get no volume
  // lines.
  collectFlushingPoints(points, true, -1);
  PositionListsWrite(tree, points, [](mvkNetBauteil& point) {
    // The cast relies on the collector, which adds only objects that are a Verbraucher.
    return PositionListsFlushing(static_cast<Verbraucher&>(point));
  });
}

}  // namespace

// Appends to the given list and returns its full size, so entries already in it are counted and
// sorted too. A negative kind accepts every kind above 0; asking for kind 0 finds nothing, because
// the point's own kind must be above 0 as well. Without a capture nothing is added.
int collectFlushingPoints(std::vector<mvkNetBauteil*>& points, bool sort, int kind) {
  if (mvkNetErfassung* capture = getNetErfassung())
    for (size_t i = 0; i < capture->getCount(); ++i) {
      const auto* point = dynamic_cast<Verbraucher*>(capture->getAt(i));
      if (point && point->kind > 0 && (kind < 0 || point->kind == kind))
        points.push_back(dynamic_cast<mvkNetBauteil*>(capture->getAt(i)));
    }
  if (sort) sortByNumber(points);
  return static_cast<int>(points.size());
}

bool fillTwProbenahmeventile(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kPositionListsValves, dc, info, pages, PositionListsValves);
}

void fillTwProbenahmeventileText(const std::string& format, const std::string& target,
                                 std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kPositionListsValves, format, target, indexList, pages, fillTwProbenahmeventile);
}

bool fillTwAutoSpuelkasten(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>*, int* pages) {
  return fillPotableReport(kPositionListsFlushing, dc, info, pages, PositionListsFlushingDevices);
}

void fillTwAutoSpuelkastenText(const std::string& format, const std::string& target,
                               std::vector<std::string>* indexList, int* pages) {
  exportPotableReportText(kPositionListsFlushing, format, target, indexList, pages, fillTwAutoSpuelkasten);
}
