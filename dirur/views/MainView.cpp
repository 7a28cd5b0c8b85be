/*
 * Shows the program's main view, with a start page, the recent projects, the templates and the
 * status of the modules, and runs the print jobs. Choosing a list entry sets no document directly:
 * it becomes a command, with the shell object carrying a template's path. Drawing stores the
 * link's rectangle, which the mouse handling then tests. Printing runs in a fixed order: prepare,
 * begin, one call for each page, end. The begin step counts the pages of every selected report,
 * the page step relies on those counts, and the end step takes back the language switch. Settings
 * and reports are shared through global objects.
 */
#include "MainView.h"

#include "ArticleDbImport.h"
#include "Desktop.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"
#include "os/Directory.h"
#include "os/FileSystem.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/Panes.h"

#include <algorithm>

namespace dirur {

using namespace ui;

// Names the view created last; a destructor clears it only if it still points to that view.
CMainView* CMainView::s_mainView = nullptr;
// While set, OnDraw leaves the area white. Hiding a view or choosing a template clears it.
bool CMainView::s_blank = false;

std::string TemplatesFolder(int flag) {
  return gw::CPathObject(gw::GetUserStandardsBase() + "User-Standards/Templates/", flag).Provide();
}

// Names are appended straight to folder, so it must end with a separator. The extension includes
// its dot if one is wanted.
std::vector<CTemplateEntry> ListTemplates(const std::string& folder, const std::string& extension,
                                          const std::vector<std::string>& excluded) {
  std::vector<CTemplateEntry> entries;
  os::FileFinder finder;
  os::FindData data;
  for (bool more = finder.FindFirst(folder + "*" + extension, data); more; more = finder.FindNext(data)) {
    if (data.IsDirectory()) continue;
    std::string path = folder + data.name;
    entries.push_back({gw::TemplateDisplayName(path, gw::TemplateTitle(data.name), excluded), path});
  }
  return entries;
}

CMainView::CMainView() {
  s_mainView = this;
}

CMainView::~CMainView() {
  if (s_mainView == this) s_mainView = nullptr;
  // The preview was started with a pointer to this view, so it is closed before the window goes.
  if (preview_) preview_->Close();
  if (m_hWnd) DestroyWindow();
}

BOOL CMainView::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("MainView", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  startPage_ = std::make_unique<CStartView>();
  // A start page that cannot be created is no failure of the view; later code tests the pointer.
  if (!startPage_->Create(rect, this, kStartPage)) startPage_.reset();
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  regular_.CreateFontIndirect(&lf);
  lf.lfWeight = gfx::FW_BOLD;
  bold_.CreateFontIndirect(&lf);
  // The same LOGFONT serves three fonts, so the bold weight is set back before the underlined font
  // is made.
  lf.lfWeight = 400;
  lf.lfUnderline = 1;
  underline_.CreateFontIndirect(&lf);
  groupProjects_.Create(Tr("Projekte"), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP | BS_GROUPBOX,
                        rect, this, kGroupProjects);
  projects_.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | LBS_NOTIFY, rect, this,
                   kProjectList);
  projects_.SetFont(&regular_);
  // The high word is the view's id and the low word the control's: view 18 gives 0x00120000 +
  // kProjectList. The help lookup falls back to the high word alone when the control has no topic.
  projects_.SetWindowContextHelpId(static_cast<DWORD>(id) * 65536 + kProjectList);
  groupTemplates_.Create(Tr("Vorlagen"),
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP | BS_GROUPBOX,
                         rect, this, kGroupTemplates);
  groupTemplates_.SetFont(&regular_);
  templates_.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_NOTIFY, rect, this, kTemplateList);
  templates_.SetFont(&regular_);
  templates_.SetWindowContextHelpId(static_cast<DWORD>(id) * 65536 + kTemplateList);
  return TRUE;
}

void CMainView::OnInitialUpdate() {
  // Created visible, the view is told of no showing: the recent projects are listed here first.
  if (IsWindowVisible()) OnShowWindow(true);
  // A list that already has entries is kept; a repeated call does not read the folder again.
  if (templates_.GetCount() == 0) FillTemplates();
}

void CMainView::FillTemplates() {
  templates_.ResetContent();
  // The list's item data are indexes into this vector, so the two are emptied and filled together.
  templatePaths_.clear();
  std::string folder = TemplatesFolder(1);
  // Looked up so that a standard template of the program's data is known; the list shows the folder only.
  gw::FindUserStandardsFile(folder + "Standard" + GetDesktopShell().projectExtension,
                            gw::GetDataFolderPath());
  CClientDC dc(&templates_);
  // Text is measured with the font the list uses; otherwise the widest extent would be wrong.
  dc.SelectObject(&regular_);
  int widest = 0;
  for (const CTemplateEntry& entry :
       ListTemplates(folder, GetDesktopShell().projectExtension, {"standard"})) {
    int index = templates_.AddString(entry.text);
    // Links the entry to its path by number, independent of the position AddString gave it.
    templates_.SetItemData(index, templatePaths_.size());
    templatePaths_.push_back(entry.path);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(entry.text).cx));
  }
  extentTemplates_ = widest;
}

void CMainView::OnShowWindow(bool show) {
  if (!show) {
    s_blank = false;
    return;
  }
  // The list is emptied before recentPaths_ is replaced, because its entries point into that
  // vector.
  projects_.ResetContent();
  recentPaths_ = GetDesktopShell().recentFiles;
  CClientDC dc(&projects_);
  dc.SelectObject(&regular_);
  int widest = 0;
  for (std::size_t i = 0; i < recentPaths_.size(); ++i) {
    const std::string& path = recentPaths_[i];
    if (path.empty()) continue;
    std::size_t slash = path.find_last_of("\\/");
    std::string text = slash == std::string::npos ? path : path.substr(slash + 1);
    int index = projects_.AddString(text);
    // The pointer holds only as long as recentPaths_ is not assigned or resized; whoever changes
    // the vector must refill the list.
    projects_.SetItemDataPtr(index, &recentPaths_[i]);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  }
  extentProjects_ = widest;
}

void CMainView::OnSize(int cx, int cy) {
  // The right quarter holds the lists, one above the other. For 1000 x 600: w = 250, h = 300, x =
  // 744. The project group is 250 wide and 272 high from y = 22, the template group 288 high from
  // y = 306, and the start page gets 740 pixels of width.
  int w = cx / 4, h = cy / 2, x = cx - w - 6;
  // A size message can arrive while the window is being created, before the controls exist.
  if (groupProjects_.m_hWnd) {
    groupProjects_.MoveWindow(x, 22, cx - 6 - x, h - 6 - 22);
    projects_.MoveWindow(x + 4, 46, cx - 10 - (x + 4), h - 7 - 46);
    groupTemplates_.MoveWindow(x, h + 6, cx - 6 - x, cy - 6 - (h + 6));
    templates_.MoveWindow(x + 4, h + 30, cx - 10 - (x + 4), cy - 7 - (h + 30));
  }
  if (startPage_) {
    // Below a width of 4 the quarter is 0, and the start page takes everything.
    int width = (w == 0 || !groupProjects_.m_hWnd) ? cx : cx - (w + 10);
    startPage_->MoveWindow(0, 0, width, cy);
  }
}

void CMainView::DropStartPage() {
  if (!startPage_) return;
  startPage_->DestroyWindow();
  startPage_.reset();
}

void CMainView::OnSelchangeProjectList() {
  int index = projects_.GetCurSel();
  if (index < 0) return;
  // Removes the selection so that the same entry can be chosen again.
  projects_.SetCurSel(-1);
  if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CNoView");
  if (CWnd* main = GetDesktopShell().mainWindow)
    main->PostMessage(WM_COMMAND, static_cast<WPARAM>(kCmdRecentFirst + index));
}

void CMainView::OnSelchangeTemplateList() {
  int index = templates_.GetCurSel();
  if (index < 0) return;
  std::size_t which = templates_.GetItemData(index);
  // Must be stored before the new-file command runs.
  if (which < templatePaths_.size()) GetDesktopShell().pendingTemplatePath = templatePaths_[which];
  templates_.SetCurSel(-1);
  IModuleTabWindow* tabs = GetShell().moduleTabWindow;
  if (tabs) tabs->ShowViewClass("CNoView");
  // Runs between the switch to the empty view and the return to this one.
  if (GetDesktopShell().runCommand) GetDesktopShell().runCommand(kCmdNewFile);
  s_blank = false;
  if (GetDesktopShell().repaintWorkBench) GetDesktopShell().repaintWorkBench();
  if (tabs) tabs->ShowViewClass("CMainView");
}

// Returns the entry's position as the tool number, or -1 when no entry is hit. The tip is the full
// path, since the list shows just the file name.
int CMainView::OnToolHitTest(POINT point, std::string& tip) const {
  RECT list;
  projects_.GetWindowRect(&list);
  ScreenToClient(&list);
  if (point.x < list.left || point.x >= list.right || point.y < list.top || point.y >= list.bottom) return -1;
  for (int i = 0; i < projects_.GetCount(); ++i) {
    RECT item{};
    if (projects_.GetItemRect(i, &item) < 0) continue;
    // Item rectangles are relative to the list: with the list at 46, a point at 60 is tested as
    // 14.
    int y = point.y - list.top;
    if (y >= item.top && y < item.bottom) {
      tip = *static_cast<const std::string*>(projects_.GetItemDataPtr(i));
      // The entry's position names the tool; its item data is a pointer that an int cannot hold.
      return i;
    }
  }
  return -1;
}

bool CMainView::LinkShown() const {
  // All three conditions must hold; the link then takes the place of the status lines in OnDraw.
  return !s_blank && gw::GetDesktopState().buildingTakeover && gw::ProjectQuery(1, 0) != 0;
}

std::string CMainView::HeaderText() const {
  std::string format = Tr("Bearbeitungs-Status von Projekt %s");
  std::string title = GetDesktopShell().documentTitle.value_or(std::string());
  std::size_t at = format.find("%s");
  // Inserted as plain text, so a percent sign in the title does no harm; a translation without %s
  // stays unchanged.
  if (at != std::string::npos) format.replace(at, 2, title);
  return format;
}

std::vector<std::pair<std::string, std::string>> CMainView::StatusLines() const {
  std::vector<std::pair<std::string, std::string>> lines;
  lines.emplace_back(HeaderText(), std::string());
  for (const CModuleStatus& status : GetDesktopShell().moduleStatus) {
    if (status.shown == 0 || !(status.displayFlags & 1)) continue;
    lines.emplace_back(status.title, std::string());
    std::size_t count = std::max(status.labels.size(), status.values.size());
    for (std::size_t i = 0; i < count; ++i)
      lines.emplace_back(i < status.labels.size() ? status.labels[i] : std::string(),
                         i < status.values.size() ? status.values[i] : std::string());
  }
  return lines;
}

void CMainView::OnDraw(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (s_blank) return;
  RECT group{};
  groupProjects_.GetWindowRect(&group);
  ScreenToClient(&group);
  RECT column{16, group.top, group.left - 22, client.bottom};
  dc.SetBkMode(gfx::TRANSPARENT);
  if (LinkShown()) {
    std::string text = Tr("Gebäudeübernahme aus CAD");
    dc.SelectObject(hover_ ? &underline_ : &regular_);
    dc.SetTextColor(RGB(0, 0, 255));
    SIZE size = dc.GetTextExtent(text);
    dc.TextOut(column.left, column.top, text);
    // Kept for MouseMove, so the link reacts exactly where its text was drawn last.
    link_ = RECT{column.left, column.top, column.left + size.cx, column.top + size.cy};
    return;
  }
  // No point lies in an empty rectangle, so the next mouse move ends the hover state.
  link_ = RECT{};
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  dc.SetTextColor(text);
  dc.SelectObject(&bold_);
  // The line height comes from the bold font and is used for the regular rows as well.
  int line = dc.GetTextExtent("Ag").cy;
  std::vector<std::pair<std::string, std::string>> lines = StatusLines();
  RECT header{22, column.top, column.right, column.top + line};
  dc.DrawText(lines[0].first, &header, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
  int y = column.top + 2 * line;
  dc.SelectObject(&regular_);
  std::size_t next = 1;
  for (const CModuleStatus& status : GetDesktopShell().moduleStatus) {
    // The test must match the one in StatusLines: both walk the modules in step, and next would
    // otherwise run into another module's rows.
    if (status.shown == 0 || !(status.displayFlags & 1)) continue;
    // One more for the module's title. Header and title have an empty second part, so nothing is
    // drawn at the right.
    std::size_t count = 1 + std::max(status.labels.size(), status.values.size());
    for (std::size_t i = 0; i < count && next < lines.size(); ++i, ++next, y += line) {
      RECT row{column.left, y, column.right, y + line};
      dc.DrawText(lines[next].first, &row, gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
      if (!lines[next].second.empty())
        dc.DrawText(lines[next].second, &row, gfx::DT_RIGHT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    }
    y += line / 2;
    RECT rule{column.left, y, column.right, y + 1};
    dc.FillSolidRect(&rule, text);
    y += line / 2;
  }
}

void CMainView::OnPaint(CDC* target) {
  if (!target) return;
  RECT client;
  GetClientRect(&client);
  // Drawn in memory first and copied as a whole, which avoids flicker.
  CMemDC mem(*target, client);
  OnDraw(mem.GetDC());
}

void CMainView::CmvkGroupBox::OnPaint(CDC* target) {
  if (!target) return;
  RECT client;
  GetClientRect(&client);
  CDC& dc = *target;
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  const COLORREF first = gw::GetVisualColors().captionFirst, second = gw::GetVisualColors().captionSecond;
  std::string caption = GetWindowText();
  RECT measure = client;
  int captionHeight =
      caption.empty() ? 0 : dc.DrawText(caption, &measure, gfx::DT_CALCRECT | gfx::DT_NOPREFIX);
  int top = client.top + 4, left = client.left, right = client.right - 1, bottom = client.bottom - 1;
  auto line = [&](int x0, int y0, int x1, int y1) {
    // Both end points belong to the line, hence the + 1; min and max let the ends come in either
    // order.
    RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    dc.FillSolidRect(&r, second);
  };
  // Frame with 3-pixel chamfers.
  line(left + 10, top, left + 3, top);
  line(left + 3, top, left, top + 3);
  line(left, top + 3, left, bottom - 3);
  line(left, bottom - 3, left + 3, bottom);
  line(left + 3, bottom, right - 3, bottom);
  line(right - 3, bottom, right, bottom - 3);
  line(right, bottom - 3, right, top + 3);
  line(right, top + 3, right - 3, top);
  line(right - 3, top, caption.empty() ? left + 10 : right - 11, top);
  if (caption.empty()) return;
  RECT band{left + 8, client.top, client.right - 8, client.top + captionHeight + 2};
  // At least 1, because the gradient divides by it.
  int width = std::max(1, static_cast<int>(band.right - band.left));
  int flat = width * 6 / 100;
  for (int x = band.left; x < band.right; ++x) {
    // The first 6 percent stay in the first colour. For a width of 200, flat is 12: offset 12
    // gives t = 0, offset 112 gives 127, and the last pixel 238, so the second colour is
    // approached but not reached.
    int t = std::clamp(x - band.left - flat, 0, width) * 255 / width;
    // Each channel is mixed by itself: from 100 to 200 at t = 127 gives 149.
    COLORREF c = RGB((gfx::GetRValue(first) * (255 - t) + gfx::GetRValue(second) * t) / 255,
                     (gfx::GetGValue(first) * (255 - t) + gfx::GetGValue(second) * t) / 255,
                     (gfx::GetBValue(first) * (255 - t) + gfx::GetBValue(second) * t) / 255);
    RECT strip{x, band.top, x + 1, band.bottom};
    dc.FillSolidRect(&strip, c);
  }
  // The one-pixel sides are shorter by a pixel at top and bottom, which softens the band's
  // corners.
  RECT sideL{band.left - 1, band.top + 1, band.left, band.bottom - 1};
  RECT sideR{band.right, band.top + 1, band.right + 1, band.bottom - 1};
  dc.FillSolidRect(&sideL, first);
  dc.FillSolidRect(&sideR, second);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  RECT text{band.left + 4, band.top + 1, band.right, band.bottom};
  dc.DrawText(caption, &text, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

void CMainView::MouseMove(POINT point) {
  bool over =
      point.x >= link_.left && point.x < link_.right && point.y >= link_.top && point.y < link_.bottom;
  // Repaints on a change only, not on every move. The button handler relies on hover_ and does not
  // test the point again.
  if (over != hover_) {
    hover_ = over;
    Invalidate();
  }
}

LRESULT CMainView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SHOWWINDOW:
      OnShowWindow(wParam != 0);
      break;
    case WM_HELP:
      // Counts as handled; the default procedure would pass the message on to the parent window.
      return TRUE;
    case WM_MOUSEMOVE:
      MouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_LBUTTONDOWN:
      if (hover_ && GetDesktopShell().mainWindow)
        GetDesktopShell().mainWindow->PostMessage(WM_COMMAND, kCmdBuildingFromCad);
      break;
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      // For a control's notification the high word is the code and the low word the control's id.
      if (HIWORD(wParam) == LBN_SELCHANGE && id == kProjectList) {
        OnSelchangeProjectList();
        return 0;
      }
      if (HIWORD(wParam) == LBN_SELCHANGE && id == kTemplateList) {
        OnSelchangeTemplateList();
        return 0;
      }
      // lParam is 0 for a menu or accelerator; a control would pass its window handle.
      if (id == kCmdPrint && lParam == 0) {
        OnFilePrint();
        return 0;
      }
      if (id == kCmdPrintPreview && lParam == 0) {
        OnFilePrintPreview();
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- printing

int CMainView::RunPrintJob(gfx::DC* dc) {
  gw::CPrintInfo info;
  if (!OnPreparePrinting(info)) return 0;
  OnBeginPrinting(dc, info);
  // The framework's print loop: one document, a page for each page of the job.
  bool printer = dc && dc->IsPrinting();
  if (printer) dc->StartDoc(GetDesktopShell().documentTitle.value_or("Dirur"));
  int printed = 0;
  // Both limits are read anew in each round, because OnPrint sets them once the last page is
  // reached.
  for (info.currentPage = 1; info.continuePrinting && info.currentPage <= info.maxPage; ++info.currentPage) {
    if (printer) dc->StartPage();
    OnPrint(dc, info);
    if (printer) dc->EndPage();
    ++printed;
  }
  // The printer tells the user when the document could not be written or was refused.
  if (printer) dc->EndDoc();
  // Needed after every OnBeginPrinting, since it restores the languages changed there.
  OnEndPrinting();
  return printed;
}

namespace {
// After a print run (or its cancelled choice) the view the user had shows again, not the empty view of
// the run: the selected element's, else the start page.
void RestoreViewAfterPrinting(gw::CElement* current) {
  CWorkBenchBar& bench = GetWorkBench();
  // current only tells whether an element was shown before; the one restored is what the bench has
  // selected now.
  if (current && bench.m_hWnd)
    if (gw::CElement* selected = bench.GetSelectedElement()) {
      bench.SelectElement(selected, 0);
      return;
    }
  if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CMainView");
}

// The modules' report trees are built anew for each print job: what a module offers follows its
// latest calculation.
void BuildModuleReportTrees() {
  // Loops over a copy, so a module may change the project's list while it registers its themes.
  for (gw::CZyExtensionModule* module : std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules()))
    if (module) module->RegisterReportThemes();
}
}  // namespace

void CMainView::OnFilePrint() {
  // Read before the switch to the empty view, for use when the run is over.
  gw::CElement* current = GetShell().currentElement;
  if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CNoView");
  gw::CPrintObject& print = gw::GetPrintObject();
  print.preview = false;
  BuildModuleReportTrees();
  if (print.SelectReports() != 1) {
    RestoreViewAfterPrinting(current);
    return;
  }
  print.PrintBegin(1);
  // The printer the user chose; none when the print dialog was cancelled.
  std::unique_ptr<gfx::DC> dc = GetDesktopShell().makePrinterDC ? GetDesktopShell().makePrinterDC() : nullptr;
  // With a device maker, an empty result means cancelled and the job is skipped; without one, the
  // job runs with no device. PrintEnd follows in each case, to match PrintBegin.
  if (dc || !GetDesktopShell().makePrinterDC) RunPrintJob(dc.get());
  print.PrintEnd(1);
  RestoreViewAfterPrinting(current);
}

void CMainView::OnFilePrintPreview() {
  gw::CPrintObject& print = gw::GetPrintObject();
  print.preview = true;
  BuildModuleReportTrees();
  if (print.SelectReports() != 1) return;
  // An open preview survives a cancelled choice of reports and is closed only when a new one is
  // about to start.
  if (preview_) preview_->Close();
  preview_ = std::make_unique<CmvkPrintPreview>();
  CLangResourceScope scope;  // the tool bar is Dirur's
  if (!preview_->Start(this, GetDesktopShell().mainWindow, kPreviewToolBar)) {
    preview_.reset();
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
  } else if (GetDesktopShell().previewArea) {
    const RECT area = GetDesktopShell().previewArea();
    // An empty area is ignored, and the preview keeps the size it started with.
    if (area.right > area.left && area.bottom > area.top) preview_->MoveWindow(&area);
  }
}

BOOL CMainView::OnPreparePrinting(gw::CPrintInfo& info) {
  // OnEndPrinting takes the parent away from a view that is not active, so a later job may find
  // none.
  if (!GetParent() && GetDesktopShell().mainWindow) SetParent(GetDesktopShell().mainWindow);
  gw::GetPrintObject().pageCounter = 0;
  // A provisional limit; OnPrint replaces it by the real number of pages.
  info.maxPage = 65535;
  return TRUE;
}

void CMainView::OnBeginPrinting(gfx::DC* dc, gw::CPrintInfo& info) {
  CLangResourceScope scope;
  CWaitCursor waitCursor;
  gw::CPrintObject& print = gw::GetPrintObject();
  print.printModes[0] = print.printModes[1] = 0;
  wait_ = std::make_unique<CDruckenWaitDlg>();
  // The job goes on without the progress dialog, so each later use tests wait_.
  if (!wait_->Create(GetDesktopShell().mainWindow)) wait_.reset();
  std::string language = gw::GetLanguage(1);
  // The data language is pushed here and the output language saved below; languagePushed_ tells
  // OnEndPrinting to undo both.
  matdb::MatPushDataLanguage(language.c_str());
  languagePushed_ = true;
  savedOutputLanguage_ = gw::GetDesktopState().outputLanguage;
  gw::SetOutputLanguage(language);
  for (gw::CReportTheme& theme : print.themes)
    if (theme.active && theme.prepare) theme.prepare(0, 0);
  print.Prepare();
  print.Prepare();
  // Every page counts, the first one too: an entry's first page is its place in the job.
  int total = 0;
  for (gw::CReportEntry& entry : print.reports) {
    if (!entry.print || !entry.selected) continue;
    entry.pageCount = 1;
    info.pageInEntry = 1;
    if (!entry.engine) {
      // A trial run for counting: print returns true while another page follows. True, true, false
      // gives 3 pages.
      while (entry.print(dc, info, nullptr)) {
        ++entry.pageCount;
        ++info.pageInEntry;
      }
      // With first page number 1 and entries of 3 and 2 pages, the first pages are 1 and 4.
      entry.firstPage = print.firstPageNumber + total;
    } else {
      entry.engine->Reset();
      // An engine is bound to the device before the report's single print call; Layout then
      // returns the page count.
      entry.engine->Bind(dc);
      entry.print(dc, info, entry.engine);
      entry.firstPage = print.firstPageNumber + total;
      entry.pageCount = entry.engine->Layout();
    }
    total += entry.pageCount;
    waitText_ = "Seite " + std::to_string(total) + "...";
    if (wait_) wait_->SetPage(total);
  }
  print.EndPreparation();
  if (wait_) {
    if (wait_->m_hWnd) wait_->DestroyWindow();
    wait_.reset();
  }
}

void CMainView::OnPrint(gfx::DC* dc, gw::CPrintInfo& info) {
  gw::CPrintObject& print = gw::GetPrintObject();
  // Becomes the page within the entry by taking off the pages of the entries before it. With 3 and
  // 2 pages, job page 4 is page 1 of the second entry, and an engine there gets Render(0, 3) if
  // numbering starts at 1.
  int n = info.currentPage;
  for (gw::CReportEntry& entry : print.reports) {
    if (!entry.print || !entry.selected) continue;
    if (entry.pageCount != 0 && n <= entry.pageCount) {
      info.pageInEntry = n;
      if (!entry.engine)
        entry.print(dc, info, nullptr);
      else
        entry.engine->Render(n - 1, entry.firstPage - 1);
      break;
    }
    n -= entry.pageCount;
  }
  int total = print.TotalPages();
  // Ends the loop in RunPrintJob at the last page counted; a job without pages stops here after
  // its first round.
  if (info.currentPage >= total) {
    info.maxPage = total;
    info.continuePrinting = false;
  }
  if (info.maxPage < total) info.maxPage = total;
}

void CMainView::OnEndPrinting() {
  // A view that printed while another one is shown goes back to being hidden and without parent.
  IModuleTabWindow* tabs = GetShell().moduleTabWindow;
  if (m_hWnd && tabs && tabs->GetActiveView() != this) {
    SetParent(nullptr);
    ShowWindow(SW_HIDE);
  }
  for (gw::CReportEntry& entry : gw::GetPrintObject().reports)
    if (entry.engine) entry.engine->Reset();
  // The flag is cleared at once, so a second call neither pops the data language again nor sets an
  // old output language.
  if (languagePushed_) {
    matdb::MatPopDataLanguage();
    languagePushed_ = false;
    gw::SetOutputLanguage(savedOutputLanguage_);
  }
}

}  // namespace dirur
