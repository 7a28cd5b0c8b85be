#pragma once

#include "GridData.h"
#include "GridNotify.h"
#include "ui/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The library as the program folder holds it.
inline const std::string kGridkit = std::string(MVK_PROGRAM_DIR) + "/Gridkit.so";

// A dialog stand-in that owns a grid window and answers its notifications as a test tells it.
class RecordingOwner : public ui::CWnd {
 public:
  RecordingOwner() {
    CreateEx(0, "GridTestOwner", "Owner", ui::WS_POPUP | ui::WS_VISIBLE, {0, 0, 400, 300}, nullptr, 0);
  }
  ~RecordingOwner() override { DestroyWindow(); }

  struct Seen {
    NMGRIDCELL record;  // as the owner received it, before answering
    ui::WPARAM wParam;
  };
  std::vector<Seen> seen;
  std::function<void(NMGRIDCELL&)> answer;  // may change the record
  ui::LRESULT result = 0;
  std::function<void(ui::NMHDR*)> onOther;  // other notifications (header), as sent

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_NOTIFY) {
      auto* hdr = reinterpret_cast<ui::NMHDR*>(lParam);
      int code = static_cast<int>(hdr->code);
      if (code <= -900 && code >= -920) {
        auto* record = reinterpret_cast<NMGRIDCELL*>(lParam);
        seen.push_back({*record, wParam});
        if (answer) answer(*record);
        return result;
      }
      if (onOther) onOther(hdr);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Owner, grid window and the grid data object, wired as the grid control wires them.
struct GridFixture {
  RecordingOwner owner;
  ui::CWnd grid;
  CGridData data;
  GridFixture() {
    grid.CreateEx(0, "MvkGridCtrl", "", ui::WS_CHILD | ui::WS_VISIBLE, {10, 10, 310, 210}, &owner, 1001);
    data.owner = owner.m_hWnd;
    data.gridWnd = grid.m_hWnd;
    data.cellArea = {0, 20, 300, 200};
  }
};
