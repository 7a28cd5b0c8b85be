/*
 * Collects the positions of a material list, turns them into report lines and keeps the outputs
 * that modules register for it. Groups, articles, free texts and article sets are appended in call
 * order, and that order is the order of the report. MaterialListLines walks the positions once;
 * sets are unfolded recursively, so their items appear as ordinary lines.
 */
#include "groundwork/MaterialList.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace gw {

void CMaterialList::StartGroup(const std::string& project, const std::string& manufacturer,
                               const std::string& title) {
  CMaterialPosition p;
  p.kind = CMaterialPosition::kGroup;
  p.project = project;
  p.manufacturer = manufacturer;
  p.title = title;
  positions_.push_back(std::move(p));
}

void CMaterialList::AddText(float quantity, const std::string& unit, const std::string& articleNumber,
                            const std::string& text, uint32_t flags) {
  // The kind is left at the default of CMaterialPosition, which marks a plain text position.
  CMaterialPosition p;
  p.quantity = quantity;
  p.unit = unit;
  p.articleNumber = articleNumber;
  p.text = text;
  p.flags = flags;
  positions_.push_back(std::move(p));
}

void CMaterialList::AddArticle(float quantity, const std::string& unit, uint32_t article, uint32_t flags,
                               const std::string& articleNumber, const std::string& text) {
  CMaterialPosition p;
  p.articleNumber = articleNumber;
  p.text = text;
  p.kind = CMaterialPosition::kArticle;
  p.quantity = quantity;
  p.unit = unit;
  p.article = article;
  p.flags = flags;
  positions_.push_back(std::move(p));
}

void CMaterialList::AddArticleSet(std::vector<CMaterialPosition> items, float factor) {
  CMaterialPosition p;
  p.kind = CMaterialPosition::kArticleSet;
  p.items = std::move(items);
  p.factor = factor;
  positions_.push_back(std::move(p));
}

CMaterialList& GetMaterialList() {
  static CMaterialList list;
  return list;
}

namespace {

// Appends the lines of one position; factor is the product of the factors of the sets around it.
void MaterialLines(const CMaterialPosition& p, float factor, std::vector<CTextReportEngine::Line>& lines) {
  if (p.kind == CMaterialPosition::kGroup) {
    // An empty line sets the group apart from what precedes it.
    lines.push_back({"", 0, false});
    lines.push_back({p.title, 0, true});
    return;
  }
  if (p.kind == CMaterialPosition::kArticleSet) {
    // Factors multiply through nested sets: an item of quantity 1.5 in a set of factor 2 inside a
    // set of factor 3 is printed as 9.00.
    for (const CMaterialPosition& item : p.items) MaterialLines(item, factor * p.factor, lines);
    return;
  }
  char quantity[64];
  std::snprintf(quantity, sizeof quantity, "%.2f", static_cast<double>(p.quantity * factor));
  std::string head = std::string(quantity) + " " + p.unit;
  // A single space counts as no article number, just like an empty one.
  if (!p.articleNumber.empty() && p.articleNumber != " ") head += "  " + p.articleNumber;
  std::istringstream text(p.text);
  std::string line;
  bool first = true;
  while (std::getline(text, line)) {
    // getline splits at the line feed only, so the carriage return of a CR LF text is cut off
    // here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first text line carries quantity, unit and number, at level 1; further lines follow
    // alone at level 2.
    lines.push_back({first ? head + "  " + line : line, first ? 1 : 2, false});
    first = false;
  }
  // An empty text yields no line in the loop, yet the quantity must still appear.
  if (first) lines.push_back({head, 1, false});
}

}  // namespace

std::vector<CTextReportEngine::Line> MaterialListLines(const CMaterialList& list) {
  std::vector<CTextReportEngine::Line> lines;
  for (const CMaterialPosition& p : list.Positions()) MaterialLines(p, 1, lines);
  return lines;
}

namespace {
std::vector<CMaterialOutput>& Outputs() {
  static std::vector<CMaterialOutput> outputs;
  return outputs;
}
}  // namespace

void RegisterMaterialOutput(const CMaterialOutput& output) {
  // Removing first keeps one output per module; the replacement moves to the end of the list.
  UnregisterMaterialOutput(output.module);
  Outputs().push_back(output);
}

void UnregisterMaterialOutput(int module) {
  std::erase_if(Outputs(), [module](const CMaterialOutput& o) { return o.module == module; });
}

const std::vector<CMaterialOutput>& MaterialOutputs() {
  return Outputs();
}

}  // namespace gw
