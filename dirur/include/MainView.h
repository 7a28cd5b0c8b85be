#pragma once

#include "SmallViews.h"
#include "UiTypes.h"
#include "groundwork/PrintObject.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"

#include <memory>
#include <string>
#include <vector>

namespace dirur {

// A project template: its display text and full path.
struct CTemplateEntry {
  std::string text;
  std::string path;
};
// The templates of a folder ("*" + extension), in the folder's order; display text from the template's
// "ProEl" name unless that is empty or one of the excluded names.
std::vector<CTemplateEntry> ListTemplates(const std::string& folder, const std::string& extension,
                                          const std::vector<std::string>& excluded);
// The templates folder below the user standards ("/" at its end), provided with the flag.
std::string TemplatesFolder(int flag);

// The start view: recent projects and templates on the right, the welcome page or the processing
// status on the left; it also prints the project's reports as one job.
class CMainView : public ui::CWnd, public IPrintView {
 public:
  enum : UINT {
    kProjectList = 1001,
    kTemplateList = 1002,
    kGroupProjects = 1282,
    kGroupTemplates = 1283,
    kStartPage = 59650,
    kCmdNewFile = 57600,
    kCmdRecentFirst = 57616,
    kCmdPrint = 57607,
    kCmdPrintPreview = 57609,
    kCmdBuildingFromCad = 32791,
    kPreviewToolBar = 16658,
  };

  class CmvkGroupBox : public ui::CStatic {
   public:
    BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
    void OnPaint(ui::CDC* dc) override;
  };

  CMainView();
  ~CMainView() override;

  BOOL Create(const RECT& rect, ui::CWnd* parent, UINT id);
  void OnInitialUpdate();
  // The templates list, read again from the templates folder.
  void FillTemplates();
  void OnSize(int cx, int cy);
  void OnShowWindow(bool show);
  void DropStartPage();
  void OnSelchangeProjectList();
  void OnSelchangeTemplateList();
  // The tool tip of a point in view coordinates: the full path of the project under it and the
  // entry's position, -1 when none.
  int OnToolHitTest(POINT point, std::string& tip) const;

  // Drawing: the link, or the status lines (header first); each status line is label and value.
  bool LinkShown() const;
  std::string HeaderText() const;
  std::vector<std::pair<std::string, std::string>> StatusLines() const;
  RECT GetLinkRect() const { return link_; }
  bool IsHover() const { return hover_; }
  void OnDraw(ui::CDC& dc);

  // Printing.
  void OnFilePrint() override;
  void OnFilePrintPreview();
  BOOL OnPreparePrinting(gw::CPrintInfo& info) override;
  void OnBeginPrinting(gfx::DC* dc, gw::CPrintInfo& info) override;
  void OnPrint(gfx::DC* dc, gw::CPrintInfo& info) override;
  void OnEndPrinting() override;
  // The whole job: preparation, every page, end; on a printer one document with a page each. The
  // pages printed.
  int RunPrintJob(gfx::DC* dc);
  // The preview while it is open (null otherwise).
  CmvkPrintPreview* Preview() const { return preview_ && preview_->m_hWnd ? preview_.get() : nullptr; }
  // The last page text the wait dialog showed ("Seite %d...").
  const std::string& WaitText() const { return waitText_; }

  ui::CListBox& ProjectList() { return projects_; }
  ui::CListBox& TemplateList() { return templates_; }
  const std::vector<std::string>& TemplatePaths() const { return templatePaths_; }
  CStartView* StartPage() const { return startPage_.get(); }
  CmvkGroupBox& GroupProjects() { return groupProjects_; }
  // The widest entry of each list (its horizontal scroll extent).
  int ProjectsExtent() const { return extentProjects_; }
  int TemplatesExtent() const { return extentTemplates_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

  static CMainView* s_mainView;
  static bool s_blank;

 private:
  void MouseMove(POINT point);
  ui::CFont bold_, regular_, underline_;
  CmvkGroupBox groupProjects_;
  ui::CListBox projects_;
  CmvkGroupBox groupTemplates_;
  ui::CListBox templates_;
  std::vector<std::string> templatePaths_;
  std::vector<std::string> recentPaths_;  // item data of the project list point here
  RECT link_{};
  bool hover_ = false;
  std::unique_ptr<CStartView> startPage_;
  std::unique_ptr<CDruckenWaitDlg> wait_;
  std::unique_ptr<CmvkPrintPreview> preview_;
  std::string waitText_;
  std::string savedOutputLanguage_;
  bool languagePushed_ = false;
  int extentProjects_ = 0;
  int extentTemplates_ = 0;
};

}  // namespace dirur
