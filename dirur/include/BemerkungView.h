#pragma once

#include "UiTypes.h"
#include "groundwork/Project.h"
#include "ui/Controls.h"
#include "ui/Panes.h"

namespace dirur {

// The remarks page of the output pane: shows and edits the remark of the element that the module
// tab window shows.
class CBemerkungView : public ui::CWnd {
 public:
  static constexpr UINT kEditId = 120;

  BOOL Create(std::string_view title, const RECT& rect, ui::CWnd* parent, UINT id);

  void ShowElement(gw::CElement* element, int moduleId);
  void CommitEdits();
  // Kinds whose remarks cannot be edited.
  static bool IsReadOnlyKind(int kind);

  bool IsEditable() const { return editable_; }
  gw::CElement* GetElement() const { return element_; }
  ui::CEdit& Edit() { return edit_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  std::string* Target() const;

  ui::CEdit edit_;
  ui::CScrollBar hBar_;
  ui::CScrollBar vBar_;
  gw::CElement* element_ = nullptr;
  gw::CElementExt* extension_ = nullptr;
  bool editable_ = true;
};

}  // namespace dirur
