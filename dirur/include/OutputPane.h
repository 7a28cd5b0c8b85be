#pragma once

#include "BemerkungView.h"
#include "ErgebnissView.h"
#include "ProtokollView.h"
#include "UiTypes.h"
#include "ui/HtmlView.h"
#include "ui/Panes.h"

#include <memory>

namespace dirur {

// Window identifiers of the output pane and its pages.
inline constexpr UINT kPaneId = 114;
inline constexpr UINT kTabCtrlId = 115;
inline constexpr UINT kLogPageId = 116;
inline constexpr UINT kResultsPageId = 117;
inline constexpr UINT kRemarksPageId = 118;
inline constexpr UINT kHelpPageId = 119;
inline constexpr UINT kBackButtonId = 412;
inline constexpr UINT kForwardButtonId = 413;

// The output pane's tab strip with the browser's back and forward buttons.
class CReittabCtrl : public ui::CMFCTabCtrl {
 public:
  BOOL Create(Style style, const RECT& rect, ui::CWnd* parent, UINT id, Location location, BOOL closeButton);
  void SetHelpPage(ui::CHtmlView* page) { helpPage_ = page; }
  ui::CMFCButton& BackButton() { return back_; }
  ui::CMFCButton& ForwardButton() { return forward_; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ui::CMFCButton back_;
  ui::CMFCButton forward_;
  ui::CHtmlView* helpPage_ = nullptr;
};

// The dockable pane at the bottom of the main frame: check log, results, remarks and help.
class COutputPane : public ui::CBaseTabbedPane {
 public:
  COutputPane();
  ~COutputPane() override;

  using ui::CDockablePane::Create;
  // Creates the pane with the pages the registered modules ask for; false (and no window) when no
  // module asks for any page or the window cannot be made.
  BOOL Create(ui::CWnd* parentFrame);

  void ShowElementRemark(gw::CElement* element, int moduleId);
  void GetTabArea(RECT& top, RECT& bottom) const override;

  CReittabCtrl* GetTabCtrl() const { return tabs_.get(); }
  CProtokollView* GetLogPage() const { return log_.get(); }
  CErgebnissView* GetResultsPage() const { return results_.get(); }
  CBemerkungView* GetRemarksPage() const { return remarks_.get(); }
  ui::CHtmlView* GetHelpPage() const { return help_.get(); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnOutputCommand(WPARAM command, LPARAM argument);
  void OpenResultsFile(const gw::CResultsFileArg& file);

  std::unique_ptr<CReittabCtrl> tabs_;
  std::unique_ptr<CProtokollView> log_;
  std::unique_ptr<CErgebnissView> results_;
  std::unique_ptr<CBemerkungView> remarks_;
  std::unique_ptr<ui::CHtmlView> help_;
};

}  // namespace dirur
