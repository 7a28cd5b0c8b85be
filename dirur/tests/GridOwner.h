#pragma once

#include "GridNotify.h"
#include "ui/Wnd.h"

namespace dirur::test {

// A grid's parent on a form: every cell it is asked for holds its row number.
class GridOwner : public ui::CWnd {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_NOTIFY) {
      auto* r = reinterpret_cast<NMGRIDCELL*>(lParam);
      if (static_cast<int>(r->code) == GN_GETVALUE) {
        static_cast<CGrCellValue*>(r->data)->i = r->row;
        r->answer = 1;
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace dirur::test
