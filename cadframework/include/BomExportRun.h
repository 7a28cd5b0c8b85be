#pragma once
// One bill-of-materials export as the network modules run it: the exporter of the kind made with the
// foreground window as parent, the wait message while it is filled and written, the count of exported
// positions shown for a second, and the written file opened when the caller asks for it.

#include <functional>
#include <memory>
#include <string>

class CASCIIExport;
class mvkProjectAddress;

// The exporter of "XLS", "ASD", "UGS" or "D81" (exactly so); null for any other kind.
std::unique_ptr<CASCIIExport> makeBomExporter(const std::string& kind, const mvkProjectAddress* address);

struct BomExportRun {
  int collectingPercent = 10;                  // the progress shown while the positions are collected
  const mvkProjectAddress* address = nullptr;  // the project data of the formats that carry them
  std::function<void(CASCIIExport&)> fill;
  std::function<bool()> openAfterwards;  // asked after a written export
};

// The export into the target (an empty one asks for a file); the exporter's count of positions, -1
// for an unknown kind or an export cancelled or not written (then nothing is opened).
int runBomExport(const std::string& kind, const std::string& target, const BomExportRun& run);
