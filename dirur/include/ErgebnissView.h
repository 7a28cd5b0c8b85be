#pragma once

#include "ScrolledPage.h"
#include "UiTypes.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ResultsTable.h"
#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <memory>
#include <string>
#include <vector>

namespace dirur {

// The results page of the output pane: a list of text lines, two lists of labelled values side by
// side with movable column separators, or a results table drawn by the project library.
class CErgebnissView : public CScrolledPage {
 public:
  static constexpr int kSplitterCursor = 134;

  CErgebnissView();
  ~CErgebnissView() override;

  BOOL Create(std::string_view title, const RECT& rect, ui::CWnd* parent, UINT id);

  // Command 2, 9 and 10 of the output pane.
  void SetTextList(const std::vector<std::string>* list);
  void SetListPair(const gw::CListPair* pair);
  void SetLayout(gw::CColumnLayout* layout);
  // Command 7: drops the pair of lists and gives the table (made on first use).
  gw::CResultsTable& PrepareTable();
  gw::CResultsTable* GetTable() const { return table_.get(); }
  void DropPair();

  void UpdateScrollBars();
  const double* GetBounds() const { return bounds_; }
  int GetHorzOffset() const { return hOffset_; }
  const std::vector<std::string>* GetTextList() const { return textList_; }

  // What a paint draws, for the rows of the text list and the cells of the two lists.
  struct Cell {
    int x;
    int y;
    std::string text;
  };
  std::vector<Cell> LayoutTextList();
  std::vector<Cell> LayoutPair();
  // A label cut to the width with "..." at its end (empty stays empty).
  static std::string FitLabel(const ui::CDC& dc, const std::string& label, int width);
  int DrawableWidth() const;
  // The separator (1 to 4) within 6 pixels of x, or 0.
  int HitSeparator(int x) const;
  bool IsDragging() const { return dragging_ != 0; }
  // The cursor the page shows now: the splitter cursor over a separator.
  ui::HCURSOR GetCursor() const { return cursor_; }
  static ui::HCURSOR SplitterCursor();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  int TextBottom() const;
  int VisibleRows() const;
  void OnScroll(bool vertical, UINT code);
  void EndDrag();
  static std::vector<Cell> RowsOf(std::size_t count, int pos, int visible, int textBottom, int lineHeight);

  const std::vector<std::string>* textList_ = nullptr;
  const std::vector<std::string>* left_ = nullptr;
  const std::vector<std::string>* right_ = nullptr;
  std::unique_ptr<gw::CResultsTable> table_;
  double bounds_[4] = {0.35, 0.5, 0.85, 1.0};
  gw::CColumnLayout* layout_ = nullptr;
  int hOffset_ = 0;
  int dragging_ = 0;
  int bandX_ = 0;
  ui::HCURSOR cursor_ = nullptr;
};

}  // namespace dirur
