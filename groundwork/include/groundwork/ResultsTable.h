#pragma once

#include "gfx/DC.h"
#include "groundwork/Api.h"

#include <string>
#include <vector>

namespace gw {

// A results page read from a results file and drawn at any width.
//
// File: UTF-8 text. The first line is "[MVKERG1]". Every further line is a row: "=text" a heading,
// "label<TAB>value" a labelled value, an empty line an empty row; "#" starts a comment line. Files
// over 16 MB, more than 100,000 rows, a missing header or a zero byte are refused whole.
//
// Drawing: the page is an A4 portrait sheet scaled to the width given; rows are 1/40 of the width
// high with a margin of 1/21 of the width on every side; a sheet holds as many rows as fit, and
// further rows go on following sheets laid one under the other.
class GW_API CResultsTable {
 public:
  struct Row {
    enum Kind { kEmpty, kHeading, kValue } kind = kEmpty;
    std::string label;
    std::string value;
  };

  bool Load(const std::string& path);
  void Reset();  // scroll position 0
  void ClearSelection() { selected_ = -1; }
  // The value passed with the file: the row to mark (negative marks none).
  void SetValue(int value) { selected_ = value; }
  int GetValue() const { return selected_; }
  void Scroll(int y) { scroll_ = y < 0 ? 0 : y; }
  int GetScroll() const { return scroll_; }
  // Draws the sheets at the page size, shifted by the offset (positive moves the content up).
  void Draw(gfx::DC& dc, int width, int height, int offsetY);
  // The height of all sheets at the width last drawn (or 900 before any drawing).
  int GetHeight() const;
  // The height of all sheets when drawn at a width.
  int HeightAt(int width) const;
  int LastDrawWidth() const { return lastWidth_; }
  int LastDrawHeight() const { return lastHeight_; }
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  int RowsPerSheet(int width, int height) const;
  std::vector<Row> rows_;
  int selected_ = -1;
  int scroll_ = 0;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};

}  // namespace gw
