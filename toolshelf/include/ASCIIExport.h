#pragma once
// The bill-of-materials tree every export writes: packages hold trades, trades titles, titles
// positions. Each concrete export writes the tree in its own format.

#include "ToolshelfApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct exportPosition {
  float quantity = 0;
  std::string unit;  // "_VT" marks a text-only position
  std::string manufacturer;
  std::string articleNumber;
  std::string text;
  std::string longText;
  float price = 0;
  int32_t alternative = 0;
};

// A node of the tree: its name, the children it owns, the current child and an iteration cursor.
template <class Child>
struct exportNode {
  // Each returns the child reached (null at the end) and makes it current; an ended iteration leaves
  // the last child current.
  Child* GetFirst() {
    cursor = 0;
    return Reached();
  }
  Child* GetNext() {
    if (cursor < children.size()) ++cursor;
    return Reached();
  }

  std::string name;
  std::vector<std::unique_ptr<Child>> children;
  Child* current = nullptr;
  size_t cursor = 0;

 private:
  Child* Reached() {
    if (cursor >= children.size()) return nullptr;
    current = children[cursor].get();
    return current;
  }
};

struct exportTitel : exportNode<exportPosition> {};
struct exportGewerk : exportNode<exportTitel> {};
struct exportLos : exportNode<exportGewerk> {};

class TOOLSHELF_API CASCIIExport {
 public:
  CASCIIExport() = default;
  CASCIIExport(const CASCIIExport&) = delete;
  CASCIIExport& operator=(const CASCIIExport&) = delete;
  virtual ~CASCIIExport();

  // Writes the file; the number of positions written, -1 when cancelled or nothing was written.
  virtual int Export(const std::string& fileName);

  // Each appends below the current element of the level above, makes the new element current there
  // and returns the number of elements on its level; 0 and nothing added without that element.
  int AddLos(const std::string& name);
  int AddGewerk(const std::string& name);
  int AddTitel(const std::string& name);
  // Adds the quantity to a position of the current title with equal manufacturer, article, text and
  // alternative flag, else appends the position.
  int AddPosition(float quantity, const std::string& unit, const std::string& manufacturer,
                  const std::string& articleNumber, const std::string& text, const std::string& longText,
                  float price, int32_t alternative);

  exportLos* GetFirstLos();
  exportLos* GetNextLos();

  std::string fileName;
  std::vector<std::unique_ptr<exportLos>> packages;
  size_t cursor = 0;
  exportLos* currentLos = nullptr;
};

// Helpers of the concrete exports (the file-name choice of the CAD modules: ExportFileChoice.h).
namespace asciiexport {

// The text cut after width characters and filled with blanks to width, on the right (left aligned) or
// on the left.
TOOLSHELF_API std::string FixedField(const std::string& text, size_t width, bool leftAligned);
// Every position in tree order.
template <class Visit>
void ForEachPosition(CASCIIExport& tree, Visit visit) {
  for (const auto& los : tree.packages)
    for (const auto& gewerk : los->children)
      for (const auto& titel : gewerk->children)
        for (const auto& position : titel->children) visit(*position);
}

}  // namespace asciiexport
