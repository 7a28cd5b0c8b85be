// The report routines the module registers: each kind's layout, text layout and fill.
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "HzStueckliste.h"
#include "HzSubsystem12.h"

#include <memory>

namespace {

// Ties each report kind to its layouts and its fill, and serves the registered interface from that
// table. Printing and text export look the kind up and pass layout and fill on to the shared
// frame; the export adds a callback that prints the same kind again without a device. The bill of
// materials branches off before the table is consulted. The enum value is the index, so a new kind
// needs its entry at the matching place.
struct HzReportLayouts {
  const char* layout;
  const char* textLayout;  // null: no text variant
  void (*fill)(CDataTree& tree, heating::mvkNetAnlage* system);
};

// Drops the system, so that the form without data fits the function type of the table.
void HzFillForm(CDataTree& tree, heating::mvkNetAnlage*) {
  fillHzProtocolForm(tree);
}

// In the order of HzReportKind; the bill of materials has a frame of its own.
constexpr HzReportLayouts kHzReportLayouts[kHzReportKindCount] = {
    {"%sHZ_Berechnung.prx", "%sTXT_HZ_Berechnung.prx", fillHzBerechnung},
    {"%sHZ_Fliesswege.prx", "%sTXT_HZ_Fliesswege.prx", fillHzFliesswege},
    {"%sHZ_Teilstrecken.prx", "%sTXT_HZ_Teilstrecken.prx", fillHzTeilstrecken},
    {"%sHZ_FliesswegTs.prx", "%sTXT_HZ_FliesswegTs.prx", fillHzFliesswegTs},
    {"%sHZ_Ventile.prx", "%sTXT_HZ_Ventile.prx", fillHzVentile},
    {"%sHZ_Pumpen.prx", "%sTXT_HZ_Pumpen.prx", fillHzPumpen},
    {"%sHZ_Formblatt.prx", nullptr, fillHzBalancingForm},
    {"%sHZ_DruckprobeWasser.prx", nullptr, HzFillForm},
    {nullptr, nullptr, nullptr},
};

const HzReportLayouts* HzLayoutsOf(HzReportKind kind) {
  const int index = static_cast<int>(kind);
  // The range is tested before the table is read. An entry without a layout counts as unknown too,
  // so printing answers 0 and exporting false.
  if (index < 0 || index >= kHzReportKindCount || !kHzReportLayouts[index].layout) return nullptr;
  return &kHzReportLayouts[index];
}

class HzReportRoutinesImpl : public HzReportRoutines {
 public:
  int fill(HzReportKind kind, gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& strings,
           int& pages) override {
    // This branch adds its pages to the counter, while the shared frame stores its count there.
    if (kind == HzReportKind::kStueckliste) return printHzStueckliste(dc, info, strings, &pages);
    return printHzReport(kind, dc, info, pages);
  }
  bool exportText(HzReportKind kind, const std::string& format, const std::string& path,
                  std::vector<std::string>& strings, int& pages) override {
    if (kind == HzReportKind::kStueckliste) return exportHzStueckliste(format, path, strings, &pages);
    return exportHzReport(kind, format, path, pages);
  }
  bool hasValves() override {
    // The four lists are gathered only for their total; without a current system that is 0.
    HzVentilList consumers, controllers, valves, mixers;
    return collectHzVentilInfos(getHzCurrentAnlage(), consumers, controllers, valves, mixers) > 0;
  }
  bool hasPumps() override {
    const heating::mvkNetAnlage* system = getHzCurrentAnlage();
    return system && !system->pumps.empty();
  }
};

}  // namespace

int printHzReport(HzReportKind kind, gfx::DC* dc, ui::CPrintInfo* info, int& pages) {
  const HzReportLayouts* layouts = HzLayoutsOf(kind);
  if (!layouts) return 0;
  return hzPrintReport(kind, layouts->layout, dc, info, pages, layouts->fill);
}

bool exportHzReport(HzReportKind kind, const std::string& format, const std::string& path, int& pages) {
  const HzReportLayouts* layouts = HzLayoutsOf(kind);
  // The forms have no text layout and are refused here, before engine or tree is touched.
  if (!layouts || !layouts->textLayout) return false;
  // The callback keeps the kind by value and is called with a null device, so the text layout set
  // by the frame stays in force.
  return hzExportReportText(
      kind, layouts->textLayout, format, path, pages,
      [kind](gfx::DC* dc, ui::CPrintInfo* info, int& count) { return printHzReport(kind, dc, info, count); });
}

void installHzReportRoutines() {
  // The object has no fields, so one instance serves all kinds.
  setHzReportRoutines(std::make_unique<HzReportRoutinesImpl>());
}
