#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Registered messages: one number from 0xC000 per name (case ignored), the same for the whole process.
UI_API UINT RegisterWindowMessage(std::string_view name);

// The deepest visible window at a screen point (the last top-level window created lies on top);
// null over no window.
UI_API HWND WindowFromPoint(POINT screen);
// The window's visible children in creation order whose rectangles hold the client point.
UI_API std::vector<HWND> ChildWindowsAtPoint(HWND parent, POINT client);
UI_API BOOL PtInRect(const RECT& rect, POINT point);

// A tooltip control: the tools of windows with their texts, one shown at a time.
class UI_API CToolTipCtrl {
 public:
  struct Tool {
    HWND hwnd = nullptr;
    std::string text;
  };
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND GetOwner() const { return owner_; }
  void AddTool(HWND hwnd, std::string_view text);
  void DelTool(HWND hwnd);
  void RemoveAll() { tools_.clear(); }
  const std::vector<Tool>& Tools() const { return tools_; }
  // The tool shown: its text, the description below it, and whether it is up.
  void Show(HWND hwnd);
  void Pop() { visible_ = false; }
  BOOL IsVisible() const { return visible_ && !tools_.empty(); }
  std::string GetText() const;
  void SetDescription(std::string_view text) { description_ = std::string(text); }
  const std::string& GetDescription() const { return description_; }

 private:
  HWND owner_ = nullptr;
  std::vector<Tool> tools_;
  HWND shown_ = nullptr;
  bool visible_ = false;
  std::string description_;
};

}  // namespace ui
