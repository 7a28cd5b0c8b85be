#pragma once

#include "UiTypes.h"
#include "groundwork/PrintObject.h"
#include "ui/Dialog.h"
#include "ui/Gdi.h"
#include "ui/HtmlView.h"
#include "ui/Panes.h"
#include "ui/PrintPreview.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace dirur {

// Looks for an option ("/name", "-name", "/name:", "-name:") in a command line and gives its value
// (case kept). False for an empty line or name, or when the option is not there.
bool getCommandLineOption(const char* commandLine, const char* name, std::string& value);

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

// The print preview is the platform's.
using ui::CmvkPrintPreview;
using ui::IPrintView;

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
