#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatDialogs.h"
#include "MatListSearch.h"
#include "MatModel.h"
#include "WndUtil.h"
#include "gfx/Objects.h"
#include "os/AsciiCase.h"
#include "ui/ResourcePictures.h"

namespace {

constexpr int kGlobalRecordId = 2000;
constexpr int kGlobalRecordLabelId = 2012;
constexpr int kGlobalListId = 2004;
constexpr int kGlobalTabId = 2006;
constexpr int kGlobalPictureId = 2009;
constexpr int kGlobalSearchId = 2013;
constexpr int kGlobalOtherGroupsId = 2014;
constexpr int kGlobalWholeWordsId = 2027;
constexpr int kGlobalBackwardId = 2028;
constexpr int kGlobalForwardId = 2029;
constexpr int kGlobalTextId = 2030;
constexpr int kGlobalMatchCaseId = 2031;
constexpr ui::UINT kSearchPictureId = 2000;
constexpr ui::COLORREF kPictureGrey = 0xC0C0C0;

CMatTableBody* TopTable(const char* name) {
  CMatTableBody* table = nullptr;
  return MatGetTable(table, nullptr, name) == MAT_OK ? table : nullptr;
}

}  // namespace

MatSearchOptions& MatGetSearchOptions() {
  static MatSearchOptions options;
  return options;
}

CGblArtSrchDlg::CGblArtSrchDlg(ui::CWnd* parent)
    : ui::CDialog(IDD, parent), picture_(std::make_unique<CmvkImageWnd>()) {}

CGblArtSrchDlg::~CGblArtSrchDlg() = default;

ui::BOOL CGblArtSrchDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  list.SubclassDlgItem(kGlobalListId, this);
  list.SetLineCount(2);
  searchPicture_ = std::make_unique<gfx::Bitmap>();
  if (ui::LoadMappedBitmap(kSearchPictureId, *searchPicture_, kPictureGrey,
                           ui::GetSysColor(ui::COLOR_BTNFACE)))
    ui::SendMessage(ui::GetDlgItem(m_hWnd, kGlobalSearchId), ui::BM_SETIMAGE, ui::IMAGE_BITMAP,
                    reinterpret_cast<ui::LPARAM>(searchPicture_.get()));
  records.SubclassDlgItem(kGlobalRecordId, this);
  matchcodes.SubclassDlgItem(kMatchcodeId, this);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kGlobalPictureId)) picture_->SubclassWindow(frame);
  picture_->SetAlignment(ALIGN_CENTER);
  picture_->SetAlignment(ALIGN_RIGHT);
  picture_->SetStretchMode(4);
  picture_->SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));
  // The tab strip takes the place of its place-holder.
  if (ui::HWND holder = ui::GetDlgItem(m_hWnd, kGlobalTabId)) {
    ui::GetWindowRect(holder, tabRect_);
    ScreenToClient(&tabRect_);
    ui::DestroyWindow(holder);
  }

  // The record in use.
  record = 0;
  if (fixingTable) {
    MatGetRecordOfTable(record, fixingTable);
  } else if (handle) {
    MATHANDLE found = 0;
    if (MatGetRecordOfHandle(found, handle) != MAT_NO_RECORD) record = found;
  }
  if (record) {
    MatSelectRecordHandle(record, false);
    uint32_t group = 0;
    if (CMatTableBody* info = TopTable("ArtikelInfo2"))
      if (MatGetValue(group, info, handle, 0, 1) == MAT_OK) mainGroup = group;
    if (ui::CWnd* combo = GetDlgItem(kGlobalRecordId)) combo->ShowWindow(ui::SW_HIDE);
    if (ui::CWnd* label = GetDlgItem(kGlobalRecordLabelId)) label->ShowWindow(ui::SW_HIDE);
  }

  const MatSearchOptions& options = MatGetSearchOptions();
  auto check = [this](int id, bool on) {
    if (ui::HWND button = ui::GetDlgItem(m_hWnd, id)) ui::SendMessage(button, ui::BM_SETCHECK, on ? 1 : 0);
  };
  check(kGlobalOtherGroupsId, options.otherGroups);
  check(kGlobalWholeWordsId, options.wholeWords);
  check(kGlobalMatchCaseId, options.matchCase);
  check(kGlobalForwardId, options.forward);
  check(kGlobalBackwardId, !options.forward);

  // Every loaded record that holds tables.
  MatFrame& frame = MatFrame::Get();
  int selected = -1;
  for (int n = 0;; ++n) {
    MATHANDLE each = MatGetRecordHandle(n);
    if (!each) break;
    CMatDatenSatz* data = frame.Slot((each >> 24) - 1);
    if (!data || data->tables.empty()) continue;
    MatSelectRecordHandle(each, false);
    std::string text;
    if (MatGetStringTableText(text, "HERSTELLERNAME") != MAT_OK) text = "Unbenannt";
    if (!record && text.find("Benutzer") == std::string::npos) record = each;
    int at = records.AddString(text);
    records.SetItemData(at, each);
    if (each == record) selected = at;
  }
  records.SetCurSel(selected);

  BuildGroups();
  SetChildsHelpIds(this, static_cast<int>(kHelpBase));
  return ui::TRUE;
}

void CGblArtSrchDlg::BuildGroups() {
  int selectedRecord = records.GetCurSel();
  if (selectedRecord >= 0) record = static_cast<MATHANDLE>(records.GetItemData(selectedRecord));
  int previousTab = tabs_ ? tabs_->GetActiveTab() : -1;
  pages_.clear();
  if (tabs_) tabs_->DestroyWindow();
  tabs_ = std::make_unique<ui::CMFCTabCtrl>();
  tabs_->Create(ui::CMFCTabCtrl::STYLE_3D, tabRect_, this, kGlobalTabId, ui::CMFCTabCtrl::LOCATION_TOP);
  groups_.clear();
  currentGroup = nullptr;
  if (!record || MatSelectRecordHandle(record, false) != MAT_OK) {
    FillList();
    return;
  }
  CMatTableBody* strings = TopTable("StringTable");
  CMatTableBody* mainGroups = TopTable("HauptWarenGruppen");
  int wanted = -1;
  if (strings && mainGroups) {
    MATPOS pos = MatGetSubTablePos(mainGroups);
    while (pos) {
      CMatTableBody* group = MatGetNextSubTable(pos, mainGroups);
      if (!group) continue;
      MATHANDLE groupHandle = MatGetTableHandle(group);
      std::string text;
      if (MatGetString(text, strings, groupHandle, 0, 0) != MAT_OK) {
        const char* name = MatHandleToString(groupHandle);
        text = name ? name : "";
      }
      auto page = std::make_unique<ui::CWnd>();
      page->Create("Static", "", ui::WS_CHILD, ui::RECT{0, 0, 1, 1}, tabs_.get(), 0xFFFF);
      tabs_->AddTab(page.get(), text);
      pages_.push_back(std::move(page));
      if (groups_.empty()) currentGroup = group;
      if (mainGroup && groupHandle == mainGroup && wanted < 0) wanted = static_cast<int>(groups_.size());
      groups_.push_back(group);
    }
  }
  if (wanted < 0)
    wanted = previousTab >= 0 && previousTab < static_cast<int>(groups_.size()) ? previousTab : 0;

  matchcodes.ResetContent();
  if (CMatTableBody* matchcode = TopTable("Matchcode")) {
    MATPOS pos = MatGetFirstKeyPos(matchcode);
    while (pos) {
      MATHANDLE key = MatGetNextKey(matchcode, pos);
      const char* text = MatHandleToString(key);
      int at = matchcodes.AddString(text ? text : "");
      matchcodes.SetItemData(at, key);
    }
  }
  SelectTab(wanted);
}

void CGblArtSrchDlg::SelectTab(int tab) {
  if (tabs_ && tab >= 0 && tab < tabs_->GetTabsNum() && tab != tabs_->GetActiveTab())
    tabs_->SetActiveTab(tab);  // the change notification refills the list
  else
    FillList();
}

ui::LRESULT CGblArtSrchDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::AFX_WM_CHANGE_ACTIVE_TAB && tabs_ &&
      reinterpret_cast<ui::CWnd*>(lParam) == static_cast<ui::CWnd*>(tabs_.get())) {
    FillList();
    return 0;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

void CGblArtSrchDlg::FillList() {
  int tab = tabs_ ? tabs_->GetActiveTab() : -1;
  currentGroup =
      tab >= 0 && tab < static_cast<int>(groups_.size()) ? groups_[static_cast<size_t>(tab)] : nullptr;
  list.ResetContent();
  if (!currentGroup) return;
  int preset = -1;
  MATPOS pos = MatGetFirstKeyPos(currentGroup);
  while (pos) {
    MATHANDLE key = MatGetNextKey(currentGroup, pos);
    std::string text;
    if (!key || MatGetKurzText(text, key) != MAT_OK) continue;
    int at = list.AddString(text);
    list.SetItemData(at, key);
    if (key == handle && preset < 0) preset = at;
  }
  if (preset >= 0) {
    list.SetCurSel(preset);
    if (ui::CWnd* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(ui::TRUE);
  }
}

void CGblArtSrchDlg::SelectEntry(int index) {
  if (index < 0 || index >= list.GetCount()) return;
  list.SetCurSel(index);
  handle = static_cast<MATHANDLE>(list.GetItemData(index));
  if (ui::CWnd* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(ui::TRUE);
  std::string file;
  MatGetArticlePicture(file, 0, handle);
  if (!file.empty() && file != shownFile_) {
    shownFile_ = file;
    picture_->Load(file);
  }
}

bool CGblArtSrchDlg::Matches(MATHANDLE article, const std::string& wanted) const {
  const MatSearchOptions& options = MatGetSearchOptions();
  return matsearch::ArticleMatches(article, wanted, options.wholeWords, options.matchCase);
}

void CGblArtSrchDlg::Search() {
  const MatSearchOptions& options = MatGetSearchOptions();
  std::string wanted = GetDlgItemText(kGlobalTextId);
  if (wanted.empty()) {
    ui::MessageBeep(0);
    return;
  }
  if (!options.matchCase) wanted = os::AsciiUpper(wanted);
  matsearch::Walk walk;
  walk.list = &list;
  walk.tabs = tabs_.get();
  walk.selectTab = [this](int tab) { SelectTab(tab); };
  walk.forward = options.forward;
  walk.allTabs = options.otherGroups;
  // Every entry of every group once, and a few steps over empty groups.
  walk.budget = 4;
  for (CMatTableBody* group : groups_) walk.budget += static_cast<size_t>(MatGetEntryCount(group, false)) + 2;
  int found = matsearch::Step(walk, [&](MATHANDLE article) { return Matches(article, wanted); });
  if (found >= 0) {
    SelectEntry(found);
    return;
  }
  ui::MessageBeep(0);
}

ui::BOOL CGblArtSrchDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  int code = ui::HIWORD(wParam);
  MatSearchOptions& options = MatGetSearchOptions();
  auto checked = [this](int button) {
    ui::HWND hwnd = ui::GetDlgItem(m_hWnd, button);
    return hwnd && ui::SendMessage(hwnd, ui::BM_GETCHECK) == 1;
  };
  switch (id) {
    case kGlobalListId:
      if (code == ui::LBN_SELCHANGE) SelectEntry(list.GetCurSel());
      return ui::TRUE;
    case kGlobalRecordId:
      if (code == ui::CBN_SELCHANGE) {
        mainGroup = 0;
        BuildGroups();
      }
      return ui::TRUE;
    case kGlobalSearchId:
      if (code == ui::BN_CLICKED) Search();
      return ui::TRUE;
    case kGlobalOtherGroupsId:
      options.otherGroups = checked(kGlobalOtherGroupsId);
      return ui::TRUE;
    case kGlobalWholeWordsId:
      options.wholeWords = checked(kGlobalWholeWordsId);
      return ui::TRUE;
    case kGlobalMatchCaseId:
      options.matchCase = checked(kGlobalMatchCaseId);
      return ui::TRUE;
    case kGlobalForwardId:
    case kGlobalBackwardId:
      options.forward = id == kGlobalForwardId;
      ui::SendMessage(ui::GetDlgItem(m_hWnd, kGlobalForwardId), ui::BM_SETCHECK, options.forward ? 1 : 0);
      ui::SendMessage(ui::GetDlgItem(m_hWnd, kGlobalBackwardId), ui::BM_SETCHECK, options.forward ? 0 : 1);
      return ui::TRUE;
    default:
      break;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

intptr_t MatSearchArticle(MATHANDLE& handle, const char*, CMatTableBody* fixingTable) {
  CLangResourceScope scope;
  CGblArtSrchDlg dialog;
  dialog.handle = handle;
  dialog.fixingTable = fixingTable;
  intptr_t result = dialog.DoModal();
  handle = dialog.handle;
  return result;
}
