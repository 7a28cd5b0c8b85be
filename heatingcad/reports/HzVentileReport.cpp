// The valve report: the valve-bearing components of a system in four groups, with where they sit.
#include "CtrString.h"
#include "Format.h"
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "HzValveParts.h"
#include "ReportData.h"

#include <unordered_set>

namespace {

// The value numbers of a valve row: designation, kv (float, or double for a mixing valve), presetting.
struct HzValveCodes {
  int designation;
  int kv;
  int presetting;  // 0: none
  // Has to agree with the type the component uses for this kv number, because the address of a
  // float or a double is handed over accordingly.
  bool kvDouble;
};

// The answer is not checked: a number that leaves the string untouched gives an empty text.
std::string HzValveText(heating::mvkNetBauteil& component, int code) {
  std::string text;
  component.accessValue(code, &text, 0);
  return text;
}

std::string HzValveLocation(const sVentilInfo& info) {
  std::string text = HzValveText(*info.pBauteil, 10);
  if (!text.empty()) text += "\n";
  // The path number is shown as stored, the segment number raised by one: a stored 3 appears as 3
  // for the path and as 4 for the segment. A missing path or segment shows 0.
  text += CStringFormat("%s: %ld", CtrString::translate("Fließweg-Nr."),
                        static_cast<long>(info.pFliessweg ? info.pFliessweg->number : 0));
  text += "\n";
  text += CStringFormat("%s: %ld", CtrString::translate("Teilstrecke-Nr."),
                        static_cast<long>(info.pTeilstrecke ? info.pTeilstrecke->number + 1 : 0));
  return text;
}

void HzValveRow(CDataTree& group, const sVentilInfo& info, const std::string& position,
                const HzValveCodes& codes) {
  heating::mvkNetBauteil& component = *info.pBauteil;
  CDataTree& row = *group.AddChild();
  std::string dn;
  component.getDnText(dn);
  row.AddValue("DN", dn);
  row.AddValue("POS", position);
  row.AddValue("BEZ", HzValveText(component, codes.designation));
  // Starts at zero, so a kv that is not filled in prints as 0.000 and gets no loss field.
  double kv = 0;
  if (codes.kvDouble) {
    component.accessValue(codes.kv, &kv, 0);
  } else {
    // This kv is read into a float of its own and widened afterwards; the address of the double
    // would not fit the value.
    float single = 0;
    component.accessValue(codes.kv, &single, 0);
    kv = single;
  }
  row.AddValue("KV", std::string(CStringFormat("%.3f", kv)));
  // For code 0 the field is left out altogether, not written empty.
  if (codes.presetting) row.AddValue("ES", HzValveText(component, codes.presetting));
  // The loss the valve takes at its kv, not the target the balancing charged the flow path with.
  const HzBerechnungsWerte& values = *component.calcValues;
  // A loss is worked out only for a positive kv; otherwise the row has no DP field.
  if (kv > 0)
    row.AddValue(
        "DP",
        std::string(CStringFormat(
            "%.0f", heating::hzValveLoss(values.massFlow, heating::hzDensityAt(values.temperature), kv))));
  row.AddValue("LAGE", HzValveLocation(info));
}

CDataTree* HzValveGroup(CDataTree& header, const char* title) {
  CDataTree* group = header.AddChild();
  group->AddValue("TEXT", CtrString::translate(title));
  return group;
}

// Groups 2 to 4: a component that does not answer its designation gets no row and no number.
void HzValveGroupRows(CDataTree& header, const HzVentilList& list, const char* title,
                      const HzValveCodes& codes) {
  // Created with the first entry of the list, so an empty list leaves no title in the report.
  CDataTree* group = nullptr;
  int position = 0;
  for (const sVentilInfo& info : list) {
    if (!group) group = HzValveGroup(header, title);
    ++position;
    std::string probe;
    if (!info.pBauteil->accessValue(codes.designation, &probe, 0)) continue;
    HzValveRow(*group, info, std::to_string(position), codes);
  }
}

}  // namespace

// Walks paths, segments and components and sorts by type code into four lists; the result is their
// total size. Other component types are passed over.
int collectHzVentilInfos(heating::mvkNetAnlage* system, HzVentilList& consumers, HzVentilList& controllers,
                         HzVentilList& balancingValves, HzVentilList& mixers) {
  // Cleared before the system is tested, so that without a system the caller gets empty lists and
  // not those of an earlier call.
  consumers.clear();
  controllers.clear();
  balancingValves.clear();
  mixers.clear();
  if (!system) return 0;
  // The walk's own visited set: the components' fields stay untouched.
  std::unordered_set<const heating::mvkNetBauteil*> visited;
  // A component can be met again when paths run through the same segment. It is kept with the path
  // and segment where it was met first: a valve on the first and second path of the list is
  // reported with the first.
  for (heating::mvkNetFliessweg* path : system->fliesswege)
    for (heating::mvkNetTeilstrecke* segment : path->teilstrecken)
      for (heating::mvkNetBauteil* component : segment->bauteile) {
        HzVentilList* list = nullptr;
        switch (component->typeCode) {
          case heating::kHzWaermeverbraucher:
            list = &consumers;
            break;
          case heating::kHzDifferenzdruckregler:
            list = &controllers;
            break;
          case heating::kHzStrangventil:
            list = &balancingValves;
            break;
          case heating::kHzMischventil:
            list = &mixers;
            break;
          default:
            break;
        }
        // The list is tested first, so only components of the four types enter the visited set.
        // The insertion succeeds once per component, which keeps it from being listed twice.
        if (list && visited.insert(component).second) list->push_back({component, segment, path});
      }
  return static_cast<int>(consumers.size() + controllers.size() + balancingValves.size() + mixers.size());
}

void fillHzVentile(CDataTree& tree, heating::mvkNetAnlage* system) {
  if (!system) return;
  CDataTree* header = addHzReportHeader(tree, *system);
  HzVentilList consumers, controllers, valves, mixers;
  collectHzVentilInfos(system, consumers, controllers, valves, mixers);

  // Both code sets are applied to the same consumer, giving one row for the valve and one for the
  // return fitting. Number 33 is also what the balancing form asks consumers for.
  constexpr HzValveCodes kRadiatorValve{30, 111, 33, false};
  constexpr HzValveCodes kReturnFitting{31, 112, 34, false};
  CDataTree* group = nullptr;
  for (size_t i = 0; i < consumers.size(); ++i) {
    // The group and its legend appear with the first consumer, so a system without consumers shows
    // neither.
    if (!group) {
      group = HzValveGroup(*header, "Thermostatventile/ Rücklaufverschraubungen");
      group->AddValue("LEGENDE", CtrString::translate("Legende: R - Rücklaufverschraubung"));
    }
    // Both rows of a consumer share this number: the fourth has "4" for its valve and "4R" for its
    // return fitting.
    const int number = static_cast<int>(i) + 1;
    // Written without probing the designation, unlike in the groups below, so a consumer keeps its
    // row even when that text is empty.
    HzValveRow(*group, consumers[i], std::to_string(number), kRadiatorValve);
    // Only a consumer with a return fitting names it (one without answers an empty text).
    if (!HzValveText(*consumers[i].pBauteil, kReturnFitting.designation).empty())
      HzValveRow(*group, consumers[i], std::string(CStringFormat("%dR", number)), kReturnFitting);
  }
  // The balancing valves come before the controllers here, although the collection takes the lists
  // the other way round.
  HzValveGroupRows(*header, valves, "Strangregulierventile", {32, 120, 35, false});
  HzValveGroupRows(*header, controllers, "Differenzdruckregler", {64, 127, 35, false});
  // The mixing valves have no presetting, hence the 0, and their kv is read as a double.
  HzValveGroupRows(*header, mixers, "Mischventile", {64, 91, 0, true});
}
