#pragma once
// The report routines of the calculation subsystem behind the module's nine report entries (each fills
// its report data tree from its print layout), and what the captured system offers the availability
// tests. The calculation subsystem implements them and registers them when the module loads
// (HzSubsystem12.h).

#include <string>
#include <vector>

namespace gfx {
class DC;
}
namespace ui {
struct CPrintInfo;
}

// The report kinds in the order of their registration.
enum class HzReportKind : int {
  kBerechnung,
  kFliesswege,
  kTeilstrecken,
  kFliesswegTs,
  kVentile,
  kPumpen,
  kFormblatt,
  kDruckprobe,
  kStueckliste,
};
constexpr int kHzReportKindCount = 9;

class HzReportRoutines {
 public:
  virtual ~HzReportRoutines() = default;
  // Fills the kind's report data tree and lays it out; sets pages to the page count and answers it.
  virtual int fill(HzReportKind kind, gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>& indexTexts,
                   int& pages) = 0;
  // The text export (the bill of materials also "XLS", "ASD", "UGS", "D81") into a file.
  virtual bool exportText(HzReportKind kind, const std::string& format, const std::string& path,
                          std::vector<std::string>& indexTexts, int& pages) = 0;
  // The four valve lists of the captured system hold an entry; the system keeps a pump.
  virtual bool hasValves() = 0;
  virtual bool hasPumps() = 0;
};
