#pragma once

#include "gfx/DC.h"
#include "ui/Api.h"
#include "ui/Dialog.h"
#include "ui/PrintInfo.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// A frame's status line text (lParam: the text as const char*).
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// WM_SETMESSAGESTRING's wParam for the frame's idle text.
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
// The framework's page description of the preview.
inline constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 61446;

// What a print preview asks of the view whose pages it shows: the framework's print calls.
class IPrintView {
 public:
  virtual ~IPrintView() = default;
  virtual BOOL OnPreparePrinting(CPrintInfo& info) = 0;
  virtual void OnBeginPrinting(gfx::DC* dc, CPrintInfo& info) = 0;
  virtual void OnPrint(gfx::DC* dc, CPrintInfo& info) = 0;
  virtual void OnEndPrinting() = 0;
  virtual void OnFilePrint() = 0;
};

// A page description filled in: its one-page form (first line) for one page, else its two-page form
// (second line) with the first and the last page shown.
UI_API std::string FormatPageDescription(const std::string& desc, UINT page, UINT pagesShown);

// The preview's tool bar, made from a dialog template: its buttons' commands go to the preview, and a
// released left button has the buttons follow the preview's state at once.
class UI_API CPreviewToolBar : public CDialog {
 public:
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The print preview: the pages of a print view over a frame, one at a time, under a tool bar made from
// a dialog template (from the resources current when it starts). The empty part of its tool bar drags
// the frame like a caption.
class UI_API CmvkPrintPreview : public CWnd {
 public:
  // The tool bar's buttons (the framework's preview commands).
  enum : UINT { kClose = 0xE300, kNext = 0xE302, kPrev = 0xE303, kPrint = 0xE304 };
  // The framework's preview tool-bar template.
  static constexpr UINT kDefaultToolBar = 30723;
  // A page is drawn as on an A4 sheet on the screen.
  static constexpr int kPageWidth = 794, kPageHeight = 1123;

  ~CmvkPrintPreview() override;
  // Prepares the view's print run and shows its first page over the frame; false when the preview
  // cannot start (nothing is left open then).
  BOOL Start(IPrintView* view, CWnd* frame, UINT toolBarTemplate = kDefaultToolBar);
  // Shows page n; false outside the page range or beyond the last page.
  bool ShowPage(int page);
  int GetCurrentPage() const { return page_; }
  // The last page once the print run has told it, else 0.
  int GetLastPage() const { return lastPage_; }
  const CPrintInfo& GetPrintInfo() const { return info_; }
  IPrintView* GetPrintView() const { return view_; }
  const gfx::Bitmap* PageImage() const;
  // Ends the print run and closes the preview.
  virtual void Close();
  // The tool bar's print button: the preview closes and the view prints.
  virtual void Print();
  CDialog* ToolBar() const { return toolBarDlg_.get(); }
  void UpdateButtons();

  // The tool bar and its buttons, in screen co-ordinates.
  void SetToolBar(const RECT& toolBar, std::vector<RECT> buttons);
  LRESULT HitTest(POINT screen) const;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint(CDC* dc) override;

 protected:
  // Ends the print run and removes the preview's windows.
  void EndPreview();
  // Tells which page is shown: by default as the main window's status message, which goes back to its
  // idle text when the preview ends.
  virtual void OnDisplayPageNumber(UINT page, UINT pagesShown);
  std::string PageDescription(UINT page, UINT pagesShown) const {
    return FormatPageDescription(info_.pageDesc, page, pagesShown);
  }

 private:
  RECT toolBar_{};
  std::vector<RECT> buttons_;
  IPrintView* view_ = nullptr;
  std::unique_ptr<CDialog> toolBarDlg_;
  std::unique_ptr<gfx::DC> pageDC_;
  CPrintInfo info_;
  int page_ = 0;
  int lastPage_ = 0;
  bool running_ = false;
  HWND pageShownOn_ = nullptr;  // the window whose status line shows the page
};

}  // namespace ui
