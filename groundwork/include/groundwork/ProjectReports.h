#pragma once

#include "groundwork/PrintObject.h"

#include <string>
#include <vector>

namespace gw {

// A report of text lines laid out on pages of the bound device: a heading on every page, the lines
// below it (headings in bold, indented lines as given), the page number at the foot.
class GW_API CTextReportEngine : public IReportEngine {
 public:
  struct Line {
    std::string text;
    int indent = 0;
    bool heading = false;
  };
  explicit CTextReportEngine(std::string title) : title_(std::move(title)) {}
  void SetLines(std::vector<Line> lines) { lines_ = std::move(lines); }
  const std::vector<Line>& Lines() const { return lines_; }
  void Reset() override;
  void Bind(gfx::DC* dc) override { dc_ = dc; }
  int Layout() override;
  void Render(int index, int pageOffset) override;

 private:
  int LinesPerPage() const;
  std::string title_;
  std::vector<Line> lines_;
  gfx::DC* dc_ = nullptr;
  int pages_ = 0;
};

// The project's own reports, added once to the print object: its master data ("Projektdaten") and
// its element tree ("Projektstruktur"), both filled from the open project when a run begins.
GW_API void AddProjectReports(CPrintObject& print);

}  // namespace gw
