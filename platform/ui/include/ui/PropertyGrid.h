#pragma once

#include "ui/Api.h"
#include "ui/Gdi.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The property grid's change notice to its owner: wParam the grid's id, lParam the property.
inline const UINT AFX_WM_PROPERTY_CHANGED = RegisterWindowMessage("AFX_WM_PROPERTY_CHANGED");

class CMFCPropertyGridCtrl;

// A row of the property grid: a group of sub-items, or a named value.
class UI_API CMFCPropertyGridProperty {
 public:
  // A group.
  explicit CMFCPropertyGridProperty(std::string groupName, DWORD_PTR data = 0);
  virtual ~CMFCPropertyGridProperty();
  CMFCPropertyGridProperty(const CMFCPropertyGridProperty&) = delete;
  CMFCPropertyGridProperty& operator=(const CMFCPropertyGridProperty&) = delete;

  // Groups only; the group owns its sub-items.
  BOOL AddSubItem(std::unique_ptr<CMFCPropertyGridProperty> item);
  int GetSubItemsCount() const { return static_cast<int>(items_.size()); }
  CMFCPropertyGridProperty* GetSubItem(int index) const;
  CMFCPropertyGridProperty* GetParent() const { return parent_; }
  BOOL IsGroup() const { return group_; }
  void Expand(BOOL expand = TRUE);
  BOOL IsExpanded() const { return expanded_; }

  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }
  void SetDescription(std::string text) { description_ = std::move(text); }
  DWORD_PTR GetData() const { return data_; }
  void SetData(DWORD_PTR data) { data_ = data; }
  // The value as text, and whether it differs from the value the property was made with.
  virtual std::string FormatValue() const { return {}; }
  virtual BOOL IsModified() const { return FALSE; }
  // The user edits the value (a value property's editor); true when it changed.
  virtual bool Edit(CWnd* owner);
  // Draws the value into its cell.
  virtual void DrawValue(CDC& dc, const RECT& cell) const;

 protected:
  CMFCPropertyGridProperty(std::string name, std::string description, DWORD_PTR data);
  void Redraw() const;

 private:
  friend class CMFCPropertyGridCtrl;
  std::string name_;
  std::string description_;
  DWORD_PTR data_ = 0;
  bool group_ = false;
  BOOL expanded_ = TRUE;
  CMFCPropertyGridProperty* parent_ = nullptr;
  CMFCPropertyGridCtrl* grid_ = nullptr;
  std::vector<std::unique_ptr<CMFCPropertyGridProperty>> items_;
};

// A colour value, edited in the colour dialog.
class UI_API CMFCPropertyGridColorProperty : public CMFCPropertyGridProperty {
 public:
  CMFCPropertyGridColorProperty(std::string name, COLORREF color, std::string description = {},
                                DWORD_PTR data = 0);
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color);
  std::string FormatValue() const override;  // "r, g, b"
  BOOL IsModified() const override { return color_ != original_ ? TRUE : FALSE; }
  bool Edit(CWnd* owner) override;
  void DrawValue(CDC& dc, const RECT& cell) const override;

 private:
  COLORREF color_;
  COLORREF original_;
};

// The property grid: top-level properties (groups) in rows, their sub-items below them while they are
// expanded, a name and a value column and a description area. A click on a group's row expands or
// collapses it; a double click (or Return) on a value edits it, and a changed value is reported to
// the owner with AFX_WM_PROPERTY_CHANGED.
class UI_API CMFCPropertyGridCtrl : public CWnd {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kDescriptionHeight = 48;

  CMFCPropertyGridCtrl();
  ~CMFCPropertyGridCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddProperty(std::unique_ptr<CMFCPropertyGridProperty> property);
  void RemoveAll();
  int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
  CMFCPropertyGridProperty* GetProperty(int index) const;

  void EnableDescriptionArea(BOOL enable = TRUE);
  BOOL HasDescriptionArea() const { return description_; }
  void SetVSDotNetLook(BOOL set = TRUE);
  BOOL IsVSDotNetLook() const { return dotNetLook_; }
  void MarkModifiedProperties(BOOL mark = TRUE, BOOL redraw = TRUE);
  BOOL IsMarkModifiedProperties() const { return markModified_; }
  void ExpandAll(BOOL expand = TRUE);

  CMFCPropertyGridProperty* GetCurSel() const { return selected_; }
  void SetCurSel(CMFCPropertyGridProperty* property);
  // The rows shown now, top to bottom, and the property of a point in client coordinates.
  std::vector<CMFCPropertyGridProperty*> VisibleRows() const;
  CMFCPropertyGridProperty* HitTest(POINT point) const;
  // Edits a value property as the user's double click does; true when its value changed.
  bool EditProperty(CMFCPropertyGridProperty* property);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint(CDC* dc) override;

 private:
  void Activate(CMFCPropertyGridProperty* property, bool edit);
  int ListRows() const;    // the rows the list area holds
  void ScrollTo(int top);  // kept in range
  void EnsureVisible(CMFCPropertyGridProperty* property);
  std::vector<std::unique_ptr<CMFCPropertyGridProperty>> properties_;
  CMFCPropertyGridProperty* selected_ = nullptr;
  int top_ = 0;  // the first row shown
  BOOL description_ = FALSE;
  BOOL dotNetLook_ = FALSE;
  BOOL markModified_ = FALSE;
  CFont regular_;
  CFont bold_;
};

}  // namespace ui
