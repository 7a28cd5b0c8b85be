#include "groundwork/MaterialList.h"

#include <algorithm>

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
  CMaterialPosition p;
  p.quantity = quantity;
  p.unit = unit;
  p.articleNumber = articleNumber;
  p.text = text;
  p.flags = flags;
  positions_.push_back(std::move(p));
}

void CMaterialList::AddArticle(float quantity, const std::string& unit, uint32_t article, uint32_t flags) {
  CMaterialPosition p;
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
std::vector<CMaterialOutput>& Outputs() {
  static std::vector<CMaterialOutput> outputs;
  return outputs;
}
}  // namespace

void RegisterMaterialOutput(const CMaterialOutput& output) {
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
