#pragma once

#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// A page of a property sheet: a child dialog from its template, made when the sheet shows it.
class UI_API CMFCPropertyPage : public CDialog {
 public:
  explicit CMFCPropertyPage(UINT templateId) : CDialog(templateId) {}
  // The sheet's OK or apply for a page that was shown: FALSE keeps the sheet open.
  virtual BOOL OnApply() { return UpdateData(TRUE); }
  virtual void OnReset() {}
  UINT TemplateId() const { return templateId_; }
  // The page's title in the sheet's navigation before the page is made (empty: its template's).
  std::string m_strCaption;
};

// A property sheet in the list look: a navigation list on the left, the current page beside it.
// Pages stay the caller's; each is created the first time it is shown.
class UI_API CMFCPropertySheet : public CDialog {
 public:
  enum Look { PropSheetLook_Tabs = 0, PropSheetLook_List = 4 };
  static constexpr UINT kNavigationId = 0x3020;

  explicit CMFCPropertySheet(std::string caption = {}, CWnd* parent = nullptr);
  void SetLook(Look look, int navigationWidth) {
    look_ = look;
    navigationWidth_ = navigationWidth;
  }
  int GetNavigationWidth() const { return navigationWidth_; }
  void AddPage(CMFCPropertyPage* page) { pages_.push_back(page); }
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CMFCPropertyPage* GetPage(int index) const { return pages_[static_cast<std::size_t>(index)]; }
  CMFCPropertyPage* GetActivePage() const { return active_ < 0 ? nullptr : GetPage(active_); }
  BOOL SetActivePage(int index);

  intptr_t DoModal() override;
  BOOL OnInitDialog() override;
  // OK applies every page that was shown, in order; a page that refuses keeps the sheet open on it.
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string caption_;
  std::vector<CMFCPropertyPage*> pages_;
  std::vector<bool> shown_;
  int active_ = -1;
  Look look_ = PropSheetLook_Tabs;
  int navigationWidth_ = 0;
  CListBox navigation_;
};

// The colour dialog. The user's choice comes from the process's colour answerer (a test's; without
// one the dialog is cancelled).
class UI_API CColorDialog : public CCommonDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  intptr_t DoModal() override;
  COLORREF GetColor() const { return color_; }

 private:
  COLORREF color_;
};
using ColorDialogAnswerer = std::function<int(COLORREF& color)>;
UI_API ColorDialogAnswerer SetColorDialogAnswerer(ColorDialogAnswerer answerer);

// A dialog template without controls (the platform's layout), for dialogs that make their own.
UI_API std::vector<uint8_t> MakeEmptyDialogTemplate(DWORD style, short cx, short cy,
                                                    const std::string& title);

}  // namespace ui
