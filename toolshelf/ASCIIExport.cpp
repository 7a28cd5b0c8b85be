/*
 * Builds a bill of quantities as a tree of packages, trades, titles and positions, and formats
 * fixed-width text fields. Each Add call appends below the current element of the level above, so
 * calls must run from package down to position. They return the new count at their level, or 0
 * when no parent is current.
 */
#include "ASCIIExport.h"

#include "os/CodePage.h"

CASCIIExport::~CASCIIExport() = default;

int CASCIIExport::Export(const std::string&) {
  return -1;
}

int CASCIIExport::AddLos(const std::string& name) {
  packages.push_back(std::make_unique<exportLos>());
  // The raw pointer stays valid when the vector grows, because only the owning unique_ptrs move.
  currentLos = packages.back().get();
  currentLos->name = name;
  return static_cast<int>(packages.size());
}

int CASCIIExport::AddGewerk(const std::string& name) {
  if (!currentLos) return 0;
  auto& trades = currentLos->children;
  trades.push_back(std::make_unique<exportGewerk>());
  currentLos->current = trades.back().get();
  currentLos->current->name = name;
  return static_cast<int>(trades.size());
}

int CASCIIExport::AddTitel(const std::string& name) {
  exportGewerk* gewerk = currentLos ? currentLos->current : nullptr;
  if (!gewerk) return 0;
  gewerk->children.push_back(std::make_unique<exportTitel>());
  gewerk->current = gewerk->children.back().get();
  gewerk->current->name = name;
  return static_cast<int>(gewerk->children.size());
}

int CASCIIExport::AddPosition(float quantity, const std::string& unit, const std::string& manufacturer,
                              const std::string& articleNumber, const std::string& text,
                              const std::string& longText, float price, int32_t alternative) {
  exportGewerk* gewerk = currentLos ? currentLos->current : nullptr;
  exportTitel* titel = gewerk ? gewerk->current : nullptr;
  if (!titel) return 0;
  auto& positions = titel->children;
  bool merged = false;
  for (const auto& p : positions) {
    // Quantities of 3 and 2 for a match in these four fields become one position of 5, leaving the
    // returned count unchanged.
    if (p->manufacturer == manufacturer && p->articleNumber == articleNumber && p->text == text &&
        p->alternative == alternative) {
      p->quantity += quantity;
      merged = true;
      break;
    }
  }
  if (!merged) {
    auto p = std::make_unique<exportPosition>();
    *p = exportPosition{quantity, unit, manufacturer, articleNumber, text, longText, price, alternative};
    positions.push_back(std::move(p));
  }
  titel->current = positions.back().get();
  return static_cast<int>(positions.size());
}

exportLos* CASCIIExport::GetFirstLos() {
  cursor = 0;
  if (packages.empty()) return nullptr;
  // Walking the packages also moves the target of later AddGewerk calls.
  currentLos = packages.front().get();
  return currentLos;
}

exportLos* CASCIIExport::GetNextLos() {
  // The cursor stops at the package count, so further calls keep returning null and currentLos
  // stays on the last package.
  if (cursor < packages.size()) ++cursor;
  if (cursor >= packages.size()) return nullptr;
  currentLos = packages[cursor].get();
  return currentLos;
}

namespace asciiexport {

std::string FixedField(const std::string& text, size_t width, bool leftAligned) {
  std::u32string chars = os::Utf8ToUtf32(text);
  // Cutting first keeps the unsigned subtraction below from wrapping; width counts code points,
  // not bytes.
  if (chars.size() > width) chars.resize(width);
  const std::u32string fill(width - chars.size(), U' ');
  return os::Utf32ToUtf8(leftAligned ? chars + fill : fill + chars);
}

}  // namespace asciiexport
