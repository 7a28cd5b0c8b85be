/*
 * Builds two text reports, the project's master data and its element tree, and draws them page by
 * page. AddProjectReports enters both in a print object, each with a callback that collects the
 * lines and an engine that draws them. With its lines and a device context set, the engine counts
 * the pages in Layout and draws one page per call of Render. Both steps take their sizes from the
 * device, so they must work with the same one.
 */
#include "groundwork/ProjectReports.h"

#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"

#include <algorithm>

namespace gw {

namespace {

// Sizes follow the page width, so the screen's preview and the printer show the same page.
struct ProjectReportsMetrics {
  // width has to stay declared before margin and line, since members are initialised in this order
  // and both are computed from it. A width of 2400 gives a margin of 200 and a line of 60; the
  // lower bound of 1 keeps line fit to divide by.
  int width, height, margin, line;
  explicit ProjectReportsMetrics(const gfx::DC& dc)
      : width(std::max(1, dc.GetDeviceCaps(gfx::HORZRES))),
        height(std::max(1, dc.GetDeviceCaps(gfx::VERTRES))),
        margin(width / 12),
        line(std::max(1, width / 40)) {}
};

void ProjectReportsTree(const CElement& element, int depth, std::vector<CTextReportEngine::Line>& lines) {
  // The root of a tree is a heading; each level below is indented one step further.
  lines.push_back({element.name.empty() ? "(ohne Namen)" : element.name, depth, depth == 0});
  for (const auto& child : element.children) ProjectReportsTree(*child, depth + 1, lines);
}

std::vector<CTextReportEngine::Line> ProjectReportsMasterData() {
  const CProjectMasterData& data = GetProjectData();
  std::vector<CTextReportEngine::Line> lines;
  for (const std::string* text : {&data.text1, &data.text2, &data.text3})
    if (!text->empty()) lines.push_back({*text, 0, false});
  if (!data.date.empty()) lines.push_back({"Datum: " + data.date, 0, false});
  // The names follow the index order of data.address. A block or field added to the class needs a
  // name here too, or its slot is a null pointer.
  static const char* const kBlocks[CProjectMasterData::kBlocks] = {"Projekt", "Firma", "Bauherr", "Architekt",
                                                                   "Planer"};
  static const char* const kLabels[CProjectMasterData::kFields] = {
      "Name", "Land", "PLZ", "Ort", "Straße", "Telefon", "Telefax", "E-Mail", "Zusatz"};
  for (int block = 0; block < CProjectMasterData::kBlocks; ++block) {
    const auto& fields = data.address[static_cast<std::size_t>(block)];
    // An address block with no filled field is left out together with its blank line and heading.
    if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); })) continue;
    lines.push_back({"", 0, false});
    lines.push_back({kBlocks[block], 0, true});
    for (int field = 0; field < CProjectMasterData::kFields; ++field)
      if (!fields[static_cast<std::size_t>(field)].empty())
        lines.push_back(
            {std::string(kLabels[field]) + ": " + fields[static_cast<std::size_t>(field)], 1, false});
  }
  return lines;
}

}  // namespace

void CTextReportEngine::Reset() {
  // The lines stay; without a device, Render draws nothing.
  dc_ = nullptr;
  pages_ = 0;
}

int CTextReportEngine::LinesPerPage() const {
  if (!dc_) return 1;
  const ProjectReportsMetrics m(*dc_);
  // The heading takes three lines, the foot two.
  return std::max(1, (m.height - 2 * m.margin) / m.line - 5);
}

int CTextReportEngine::Layout() {
  const int per = LinesPerPage();
  // Rounds up: 46 lines at 45 a page make 2 pages. No lines still make one page, which carries the
  // title.
  pages_ = std::max(1, static_cast<int>((lines_.size() + per - 1) / per));
  return pages_;
}

void CTextReportEngine::Render(int index, int pageOffset) {
  // Index counts from 0. Page 0 can be drawn even before Layout has run.
  if (!dc_ || index < 0 || index >= std::max(pages_, 1)) return;
  gfx::DC& dc = *dc_;
  const ProjectReportsMetrics m(dc);
  gfx::Font regular = gfx::Font::Create(-m.line * 3 / 4, 0, 0, 0, 400, false, false, false, 0, "Arial");
  gfx::Font bold = gfx::Font::Create(-m.line * 3 / 4, 0, 0, 0, 700, false, false, false, 0, "Arial");
  gfx::Font title = gfx::Font::Create(-m.line * 5 / 4, 0, 0, 0, 700, false, false, false, 0, "Arial");
  // The fonts end with this call, so the previous one is kept here and selected again before they
  // are destroyed.
  const gfx::Font* oldFont = dc.SelectObject(&title);
  const int oldMode = dc.SetBkMode(gfx::TRANSPARENT);
  const gfx::COLORREF oldColour = dc.SetTextColor(gfx::RGB(0, 0, 0));
  dc.TextOut(m.margin, m.margin, title_);
  const int per = LinesPerPage();
  int y = m.margin + 3 * m.line;
  for (int i = index * per; i < std::min<int>((index + 1) * per, static_cast<int>(lines_.size())); ++i) {
    const Line& line = lines_[static_cast<std::size_t>(i)];
    dc.SelectObject(line.heading ? &bold : &regular);
    dc.TextOut(m.margin + line.indent * m.line, y, line.text);
    y += m.line;
  }
  // A page before the job's first number (a first page number below 1) has none.
  dc.SelectObject(&regular);
  // The offset shifts just the printed number: index 2 with offset 3 prints "Seite 6".
  if (const int number = index + 1 + pageOffset; number >= 1)
    dc.TextOut(m.margin, m.height - m.margin - m.line, "Seite " + std::to_string(number));
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectObject(oldFont);
}

void AddProjectReports(CPrintObject& print) {
  // Static, because the report entries keep pointers to the engines after this call; print objects
  // therefore share them and their lines.
  static CTextReportEngine masterData("Projektdaten");
  static CTextReportEngine structure("Projektstruktur");
  auto has = [&print](const std::string& title) {
    return std::any_of(print.reports.begin(), print.reports.end(),
                       [&](const CReportEntry& entry) { return entry.title == title; });
  };
  // The title check lets this run again on the same print object without doubling an entry.
  if (!has("Projektdaten"))
    print.reports.push_back({"Projektdaten", true,
                             [](gfx::DC*, CPrintInfo&, IReportEngine*) {
                               // Collected when the callback runs, not on registration, so later
                               // edits to the master data are included.
                               masterData.SetLines(ProjectReportsMasterData());
                               return true;
                             },
                             &masterData});
  if (!has("Projektstruktur"))
    print.reports.push_back({"Projektstruktur", true,
                             [](gfx::DC*, CPrintInfo&, IReportEngine*) {
                               std::vector<CTextReportEngine::Line> lines;
                               for (const CElement* root : GetProjekt().RootElements())
                                 if (root) ProjectReportsTree(*root, 0, lines);
                               structure.SetLines(std::move(lines));
                               return true;
                             },
                             &structure});
}

}  // namespace gw
