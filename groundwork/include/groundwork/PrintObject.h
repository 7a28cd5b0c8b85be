#pragma once

#include "gfx/DC.h"
#include "groundwork/Api.h"
#include "ui/PrintInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace gw {

// What a print run tells a report's print function: the page within the entry.
using CPrintInfo = ui::CPrintInfo;

// A report laid out in pages (the report engine behind an entry).
class GW_API IReportEngine {
 public:
  virtual ~IReportEngine() = default;
  virtual void Reset() = 0;
  virtual void Bind(gfx::DC* dc) = 0;
  // Lays out all pages; the page count.
  virtual int Layout() = 0;
  // Draws page index (from 0) numbering pages from offset + 1.
  virtual void Render(int index, int pageOffset) = 0;
};

// One entry of the print object's report list.
struct GW_API CReportEntry {
  std::string title;
  bool selected = true;
  // Without engine: prints (or counts) the page info's page and answers whether there is another.
  // With engine: fills the engine.
  std::function<bool(gfx::DC* dc, CPrintInfo& info, IReportEngine* engine)> print;
  IReportEngine* engine = nullptr;  // owned by the module that registered the entry
  int pageCount = 0;
  int firstPage = 0;
};

// A module's report data that are prepared before printing.
struct GW_API CReportTheme {
  bool active = false;
  std::function<void(int, int)> prepare;
};

// The project's reports as one print job.
class GW_API CPrintObject {
 public:
  bool preview = false;
  int firstPageNumber = 1;
  int pageCounter = 0;
  int printModes[2] = {0, 0};
  std::vector<CReportEntry> reports;
  std::vector<CReportTheme> themes;
  // The user's choice of reports: 1 goes on. Without a chooser every entry keeps its selection.
  std::function<int()> chooser;
  int SelectReports() { return chooser ? chooser() : 1; }
  int TotalPages() const;
  // Print-begin and print-end notifications and the preparation calls, counted for whoever watches.
  int printBegun = 0, printEnded = 0, preparations = 0, preparationsEnded = 0;
  void PrintBegin(int) { ++printBegun; }
  void PrintEnd(int) { ++printEnded; }
  void Prepare() { ++preparations; }
  void EndPreparation() { ++preparationsEnded; }
};

GW_API CPrintObject& GetPrintObject();

}  // namespace gw
