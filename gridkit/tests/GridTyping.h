#pragma once
// Typing into a grid cell as the user does: the cell becomes current, its editor opens and takes the
// text, which is committed. Shared by the tests of the dialogs that own a grid.

#include "GridCtrl.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace gridtest {

inline void TypeIntoCell(CMvkGridCtrl& grid, int col, int row, const std::string& text) {
  grid.SetCurCell(col, row);
  ui::PumpMessages();
  if (!grid.TextEditor()) grid.EditCell(col, row);
  ASSERT_NE(grid.TextEditor(), nullptr);
  grid.TextEditor()->SetWindowText(text);
  grid.TextEditor()->SendMessage(ui::EM_SETMODIFY, ui::TRUE);
  grid.EndEdit();
}

}  // namespace gridtest
