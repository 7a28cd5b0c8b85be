#pragma once

#include "GridCtrl.h"
#include "GridNotify.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A dialog stand-in whose grid takes its values from a table in memory.
class ModelOwner : public ui::CWnd {
 public:
  explicit ModelOwner(ui::DWORD style = ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT rect = {0, 0, 800, 600}) {
    CreateEx(0, "GridModelOwner", "Owner", style, rect, nullptr, 0);
  }
  ~ModelOwner() override { DestroyWindow(); }

  int rows = 0;
  std::map<std::pair<int, int>, int> ints;           // (col, row) -> value; default col * 100 + row
  std::map<std::pair<int, int>, std::string> texts;  // text cells
  std::map<std::pair<int, int>, double> reals;
  std::vector<NMGRIDCELL> seen;             // every grid notification, as received
  std::function<bool(NMGRIDCELL&)> answer;  // true: handled (the default does nothing more)
  std::vector<int> fetchedRows;             // rows of -900 in column 0
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> commands;
  std::vector<ui::WPARAM> nextControl;  // WM_NEXTDLGCTL: 0 next, 1 previous

  int Count(int code) const {
    int n = 0;
    for (const NMGRIDCELL& r : seen) n += static_cast<int>(r.code) == code;
    return n;
  }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_COMMAND) commands.emplace_back(wParam, lParam);
    if (message == ui::WM_NEXTDLGCTL) nextControl.push_back(wParam);
    if (message != ui::WM_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
    auto* hdr = reinterpret_cast<ui::NMHDR*>(lParam);
    int code = static_cast<int>(hdr->code);
    if (code > -900 || code < -920) return 0;
    auto* r = reinterpret_cast<NMGRIDCELL*>(lParam);
    seen.push_back(*r);
    if (answer && answer(*r)) return 0;
    if (code == GN_GETVALUE) {
      if (r->column == 0) fetchedRows.push_back(r->row);
      if (r->row < 0 || r->row >= rows) return 0;
      auto* v = static_cast<CGrCellValue*>(r->data);
      auto key = std::make_pair(r->column, r->row);
      if (auto t = texts.find(key); t != texts.end()) {
        v->text = static_cast<char*>(std::malloc(t->second.size() + 1));
        std::memcpy(v->text, t->second.c_str(), t->second.size() + 1);
      } else if (auto d = reals.find(key); d != reals.end()) {
        v->d = d->second;
      } else {
        auto i = ints.find(key);
        v->i = i != ints.end() ? i->second : r->column * 100 + r->row;
      }
      r->answer = 1;
    }
    return 0;
  }
};

// An owner with a grid of its own, the message boxes and beeps recorded.
struct GridSetup {
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  ModelOwner owner;
  CMvkGridCtrl grid;
  explicit GridSetup(ui::RECT rect = {0, 0, 400, 300}) {
    grid.Create(ui::WS_CHILD | ui::WS_VISIBLE, rect, &owner, 1001);
  }
  ~GridSetup() { grid.DestroyWindow(); }
  void Pump() { ui::PumpMessages(); }
};
