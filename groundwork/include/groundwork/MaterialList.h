#pragma once
// The desktop's material list: the positions a module's material output produces (a printed list of
// texts, or articles by handle for the export into an offer program), in the order given. Group
// starts open a titled group; article sets keep their items. The list belongs to the library.

#include "groundwork/Api.h"
#include "groundwork/ProjectReports.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gw {

struct GW_API CMaterialPosition {
  enum Kind { kGroup, kText, kArticle, kArticleSet };
  Kind kind = kText;
  // A group: project name, manufacturer name and title.
  std::string project, manufacturer, title;
  float quantity = 0;
  std::string unit;
  std::string articleNumber;  // text positions
  std::string text;
  uint32_t article = 0;  // the article database's handle of article positions (number and text shown)
  uint32_t flags = 0;
  // An article set: its items (article positions) and the factor applied to them.
  std::vector<CMaterialPosition> items;
  float factor = 1;
};

class GW_API CMaterialList {
 public:
  void StartGroup(const std::string& project, const std::string& manufacturer, const std::string& title);
  void AddText(float quantity, const std::string& unit, const std::string& articleNumber,
               const std::string& text, uint32_t flags);
  void AddArticle(float quantity, const std::string& unit, uint32_t article, uint32_t flags,
                  const std::string& articleNumber = {}, const std::string& text = {});
  void AddArticleSet(std::vector<CMaterialPosition> items, float factor);
  const std::vector<CMaterialPosition>& Positions() const { return positions_; }
  void Clear() { positions_.clear(); }

 private:
  std::vector<CMaterialPosition> positions_;
};

GW_API CMaterialList& GetMaterialList();

// The list as a printed report's lines: a group's title as a heading, a position as its quantity
// (two decimals), unit, article number and text (a text of several lines goes on below, indented);
// an article set's items with the set's factor applied.
GW_API std::vector<CTextReportEngine::Line> MaterialListLines(const CMaterialList& list);

// A module's material output under its caption: called with the query flag (does the module have
// anything to output) or to write its positions, for printing or (export flag) for the export.
struct GW_API CMaterialOutput {
  int module = 0;
  std::string caption;
  std::function<bool(bool query, bool exportFlag)> run;
};
GW_API void RegisterMaterialOutput(const CMaterialOutput& output);
GW_API void UnregisterMaterialOutput(int module);
GW_API const std::vector<CMaterialOutput>& MaterialOutputs();

}  // namespace gw
