#pragma once

#include "GridData.h"
#include "ui/Wnd.h"

#include <string>

class CGridListHeaderCtrl;

// What the header, the buttons and the in-place editors ask of the grid control that owns them.
// The grid control implements it; tests stand in for it.
class IGridHost {
 public:
  virtual ~IGridHost() = default;
  virtual CGridData* GetGridData() = 0;
  virtual ui::CWnd* GetGridWnd() = 0;
  virtual CGridListHeaderCtrl* GetHeader() = 0;

  // The editor button (id 780): shrink the zoomed editor back into its cell, or end editing and
  // recompute the layout.
  virtual void ShrinkZoomedEditor() = 0;
  virtual void EndEditAndRecalcLayout() = 0;

  // Editing cycle.
  virtual CGrCell* GetCurrentCell() = 0;
  virtual std::string GetCurrentCellText() = 0;  // the current cell's display text
  virtual bool FindNextCell() = 0;               // a next cell exists for Tab
  virtual void RecalcCurrentRowHeight() = 0;
  virtual void SetCurrentRowLines(int lines) = 0;
  virtual void CommitAndMove() = 0;  // end editing with commit and move on as for Enter
  virtual void TakeEditorValue() = 0;
  virtual bool EndEdit() = 0;  // false: ending was refused
  virtual void CancelEdit() = 0;
  virtual void ScrollByWheel(int delta) = 0;
};
