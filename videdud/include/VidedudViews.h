#pragma once
// The module's pages in the program: the level page (new walls, calculation of the walls below, the
// level status) and the wall page (its type and main dimensions, calculation, the wall status and
// its drawing).

#include "ui/Controls.h"

#include <string>

namespace videdud {

class CVidedudProElement;

inline constexpr ui::UINT kCmdNeueVidedud = 57343;
inline constexpr ui::UINT kCmdBerechnen = 129;

// A column of a status panel: each line's text before the tab at the left, the rest at the right.
class CStatusList : public ui::CListBox {
 public:
  void DrawItem(ui::DRAWITEMSTRUCT* dis) override;
  void MeasureItem(ui::MEASUREITEMSTRUCT* mis) override;
};

class CVidedudPageBase : public ui::CWnd {
 public:
  ui::BOOL Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id);
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL UpdateData(ui::BOOL saveAndValidate = 1) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return 1; }
  void OnPaint(ui::CDC* dc) override;

 protected:
  virtual void CreateControls() = 0;
  virtual void Show() = 0;
  virtual void Take() {}
  virtual bool Command(ui::UINT id) = 0;
  void ShowStatus(const std::vector<std::string>& left, const std::vector<std::string>& right);
  ui::CWnd* AddLabel(const std::string& text, int x, int y, int w);
  CStatusList left_, right_;
  std::vector<std::unique_ptr<ui::CWnd>> controls_;
};

// "Schnelleingabe" of a level: a new wall below it, the calculation of its walls, its status.
class CAbschnittView : public CVidedudPageBase {
 protected:
  void CreateControls() override;
  void Show() override;
  bool Command(ui::UINT id) override;
};

// "Detailerfassung" of a wall.
class CVidedudView : public CVidedudPageBase {
 protected:
  void CreateControls() override;
  void Show() override;
  void Take() override;
  bool Command(ui::UINT id) override;

 private:
  ui::CComboBox typ_;
  ui::CEdit fields_[5];
  ui::CStatic drawing_;
};

// Registers the pages' classes with the program and the elements they show.
void RegisterVidedudViews();
void UnregisterVidedudViews();

}  // namespace videdud
