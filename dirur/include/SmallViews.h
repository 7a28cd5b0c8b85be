#pragma once

#include "UiTypes.h"
#include "groundwork/PrintObject.h"
#include "ui/Dialog.h"
#include "ui/Gdi.h"
#include "ui/HtmlView.h"
#include "ui/Panes.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace dirur {

// Looks for an option ("/name", "-name", "/name:", "-name:") in a command line and gives its value
// (case kept). False for an empty line or name, or when the option is not there.
bool GetCommandLineOption(const char* commandLine, const char* name, std::string& value);

// The view of an element whose calculation module is switched off, with a link that switches it on.
class CDisabledView : public ui::CWnd {
 public:
  BOOL Create(const RECT& rect, ui::CWnd* parent, UINT id);
  bool IsHover() const { return hover_; }
  RECT GetLinkRect();
  // The font the link is drawn in now: bold while the mouse is elsewhere, underlined over it.
  const ui::CFont& LinkFont() const { return hover_ ? underline_ : bold_; }
  ui::HCURSOR GetCursor() const { return cursor_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  void Layout(ui::CDC& dc);
  ui::CFont regular_;
  ui::CFont bold_;
  ui::CFont underline_;
  RECT link_{};
  bool laidOut_ = false;
  bool hover_ = false;
  ui::HCURSOR cursor_ = nullptr;
};

// The empty view.
class CNoView : public ui::CWnd {
 public:
  BOOL Create(const RECT& rect, ui::CWnd* parent, UINT id);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;
};

// The welcome view: the welcome page in the browser and a short history of the pages loaded.
class CStartView : public ui::CHtmlView {
 public:
  struct CHistoryObj {
    std::string title;
    std::string address;
    int number;
  };
  static constexpr std::size_t kHistorySize = 10;
  static constexpr const char* kMakerSite = "https://www.marvek.de/";

  BOOL Create(const RECT& rect, ui::CWnd* parent, UINT id);
  const std::deque<CHistoryObj>& History() const { return history_; }
  int GetPosition() const { return position_; }
  BOOL OnCmdMsg(UINT id, int code) override;
  bool IsCommandEnabled(UINT id) const;

 protected:
  void OnDocumentComplete(const std::string& url) override;
  void OnTitleChange(const std::string& title) override { title_ = title; }

 private:
  std::deque<CHistoryObj> history_;
  int position_ = 0;
  std::string title_;
};

// What a print preview asks of the view whose pages it shows: the framework's print calls.
class IPrintView {
 public:
  virtual ~IPrintView() = default;
  virtual BOOL OnPreparePrinting(gw::CPrintInfo& info) = 0;
  virtual void OnBeginPrinting(gfx::DC* dc, gw::CPrintInfo& info) = 0;
  virtual void OnPrint(gfx::DC* dc, gw::CPrintInfo& info) = 0;
  virtual void OnEndPrinting() = 0;
  virtual void OnFilePrint() = 0;
};

// The print preview: the pages of a print view over the main frame, one at a time, under a tool bar
// made from a dialog template. The empty part of its tool bar drags the frame like a caption.
class CmvkPrintPreview : public ui::CWnd {
 public:
  // The tool bar's buttons (the framework's preview commands).
  enum : UINT { kClose = 0xE300, kNext = 0xE302, kPrev = 0xE303, kPrint = 0xE304 };
  // A page is drawn as on an A4 sheet on the screen.
  static constexpr int kPageWidth = 794, kPageHeight = 1123;

  ~CmvkPrintPreview() override;
  // Prepares the view's print run and shows its first page over the frame; false when the preview
  // cannot start (nothing is left open then).
  BOOL Start(IPrintView* view, ui::CWnd* frame, UINT toolBarTemplate);
  // Shows page n (from 1); false beyond the last page.
  bool ShowPage(int page);
  int GetCurrentPage() const { return page_; }
  // The last page once the print run has told it, else 0.
  int GetLastPage() const { return lastPage_; }
  const gfx::Bitmap* PageImage() const;
  // Ends the print run and closes the preview.
  void Close();
  ui::CDialog* ToolBar() const { return toolBarDlg_.get(); }

  // The tool bar and its buttons, in screen co-ordinates.
  void SetToolBar(const RECT& toolBar, std::vector<RECT> buttons);
  LRESULT HitTest(POINT screen) const;
  BOOL PreTranslateMessage(ui::MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  void UpdateButtons();
  RECT toolBar_{};
  std::vector<RECT> buttons_;
  IPrintView* view_ = nullptr;
  std::unique_ptr<ui::CDialog> toolBarDlg_;
  std::unique_ptr<gfx::DC> pageDC_;
  gw::CPrintInfo info_;
  int page_ = 0;
  int lastPage_ = 0;
  bool running_ = false;
};

// The modeless wait dialog while printing.
class CDruckenWaitDlg : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 4029;
  static constexpr UINT kTextId = 136;
  static constexpr UINT kProgressId = 1208;

  BOOL Create(ui::CWnd* parent);
  void SetPage(int page);
  void SetProgress(int percent);
  int GetRemaining() const { return remaining_; }

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;

 private:
  int remaining_ = 2000;
};

}  // namespace dirur
