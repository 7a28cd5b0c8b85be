#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatListSearch.h"
#include "MatModel.h"
#include "MatWarenkorbEx.h"
#include "os/AsciiCase.h"

#include "gfx/DC.h"
#include "os/MessageBox.h"
#include "ui/ResourcePictures.h"

#include <algorithm>

namespace {

constexpr int kBasketExGridId = 2010;
constexpr int kBasketExListId = 2004;
constexpr int kBasketExTabPlaceId = 2006;
constexpr int kBasketExBasketPictureId = 1029;
constexpr int kBasketExCataloguePictureId = 2009;
constexpr int kBasketExAddId = 1057;
constexpr int kBasketExDeleteId = 1058;
constexpr int kBasketExTextId = 2030;
constexpr int kBasketExSearchId = 2013;
constexpr int kBasketExAllTabsId = 2014;
constexpr int kBasketExWholeWordsId = 2027;
constexpr int kBasketExUpId = 2028;
constexpr int kBasketExDownId = 2029;
constexpr int kBasketExMatchCaseId = 2031;
constexpr const char* kBasketNoShortText = "%s - No Shorttext";

CMatTableBody* SubTable(CMatTableBody* parent, const char* name) {
  CMatTableBody* table = nullptr;
  return MatGetTable(table, parent, name) == MAT_OK ? table : nullptr;
}

bool Checked(ui::HWND dialog, int id) {
  ui::HWND button = ui::GetDlgItem(dialog, id);
  return button && ui::SendMessage(button, ui::BM_GETCHECK) != 0;
}

void SetChecked(ui::HWND dialog, int id, bool on) {
  if (ui::HWND button = ui::GetDlgItem(dialog, id)) ui::SendMessage(button, ui::BM_SETCHECK, on ? 1 : 0);
}

}  // namespace

namespace matset {

void LoadBasket(CMatArtikelSet2& basket, const CMatArtikelSet& caller) {
  basket.Load(caller.table, caller.setKey, 0, 0);
  basket.unchanged = 1;
  for (MATLISTPOS pos = caller.GetHeadPosition(); pos;) {
    const CArtikelSetItem* item = caller.GetNext(pos);
    CMatArtikelSetItem* found = basket.SelectArticle(item->definition);
    if (!found) {
      basket.AddExtra(item->definition, item->quantity, item->flags);
      basket.unchanged = 0;
    } else if (found->quantity != item->quantity) {
      found->quantity = item->quantity;
      found->flags = item->flags | MAT_SET_CHANGED;
      basket.unchanged = 0;
    } else {
      found->flags = (found->flags & ~MAT_SET_TICKED) | (item->flags & MAT_SET_TICKED);
    }
  }
}

void GetCellValue(CMvkGridCtrl& grid, CMatArtikelSet2& basket, NMGRIDCELL& r, const char* noTextFormat) {
  CMatArtikelSetItem* item = basket.GetItemAt(r.row);
  if (!item || !r.data) {
    r.answer = 0;
    return;
  }
  r.answer = 1;
  auto* value = static_cast<CGrCellValue*>(r.data);
  bool byHand = (item->flags & MAT_SET_BY_HAND) != 0;
  if (byHand)
    grid.SetCellFlags(r.column, r.row, kMatSecondColour);
  else
    grid.ClearCellFlags(r.column, r.row, kMatSecondColour);
  bool fixed = (item->flags & MAT_SET_FIXED) != 0;
  switch (r.column) {
    case 0:
      value->d = item->quantity;
      if (item->flags & MAT_SET_CHANGED)
        grid.SetCellFlags(0, r.row, kMatSecondColour);
      else if (!byHand)
        grid.ClearCellFlags(0, r.row, kMatSecondColour);
      grid.EnableCells(0, r.row, fixed ? ui::FALSE : ui::TRUE);
      grid.EnableCells(2, r.row, fixed ? ui::FALSE : ui::TRUE);
      break;
    case 1: {
      CArtikelSetItem plain{item->article, item->definition, item->quantity, item->flags};
      std::string text;
      plain.GetText(text);
      if (text.empty() && noTextFormat && *noTextFormat) {
        const char* number = MatHandleToString(item->article);
        text = MatFormat(noTextFormat, number ? number : "");
      }
      value->text = CopyText(text + ChoiceTail(basket, r.row, ""));
      grid.SetRowHeight(r.row, 2);
      break;
    }
    case 2:
      value->i = (item->flags & MAT_SET_TICKED) ? 1 : 0;
      break;
    default:
      break;
  }
}

void ChangeCellValue(CMvkGridCtrl& grid, CMatArtikelSet2& basket, NMGRIDCELL& r) {
  r.answer = 1;
  CMatArtikelSetItem* item = basket.GetItemAt(r.row);
  auto* value = static_cast<CGrCellValue*>(r.data);
  if (!item || !value) return;
  if (r.column == 0) {
    item->quantity = static_cast<float>(value->d);
    if (value->d == 0) {
      item->flags &= ~MAT_SET_CHANGED;
      grid.ClearCellFlags(0, r.row, kMatSecondColour);
    } else {
      item->flags |= MAT_SET_CHANGED;
      grid.SetCellFlags(0, r.row, kMatSecondColour);
    }
  } else if (r.column == 1) {
    ChooseAlternative(basket, r.row, value->text, "");
  } else if (r.column == 2) {
    if (value->i)
      item->flags |= MAT_SET_TICKED;
    else
      item->flags &= ~MAT_SET_TICKED;
  }
}

void WriteBack(CMatArtikelSet2& basket, CMatArtikelSet& caller) {
  caller.RemoveAll();
  for (int row = 0; CMatArtikelSetItem* item = basket.GetItemAt(row); ++row) {
    caller.AddArticle(item->quantity, item->definition, item->flags);
    if (item->flags & MAT_SET_CHANGED) basket.unchanged = 0;
  }
  caller.table = basket.table;
  caller.unchanged = basket.unchanged;
}

}  // namespace matset

MatBasketSearchOptions& MatGetBasketSearchOptions() {
  static MatBasketSearchOptions options;
  return options;
}

CWarenkorbDlgEx::CWarenkorbDlgEx(CMatArtikelSet* set, const char* text, ui::CWnd* parent)
    : ui::CDialog(IDD, parent),
      caption(text ? text : ""),
      callerSet(set),
      basketPicture(std::make_unique<CmvkImageWnd>()),
      cataloguePicture(std::make_unique<CmvkImageWnd>()) {}

CWarenkorbDlgEx::~CWarenkorbDlgEx() = default;

ui::BOOL CWarenkorbDlgEx::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  SetWindowText(caption);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kBasketExGridId)) grid.SubclassGrid(hwnd);
  grid.SetRowHeaderWidth(3);
  grid.SetContextMenu(0, ui::FALSE, ui::FALSE);
  grid.EnableBeep(ui::FALSE);
  grid.AddColumn(GK_REAL, MatTr("Anz."), nullptr, 5, 0x800, 0);
  grid.AddColumn(GK_TEXT, MatTr("Artikel."), nullptr, 16, 0x1200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, 3, 0x800, 0);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kBasketExBasketPictureId)) basketPicture->SubclassWindow(frame);
  basketPicture->SetAlignment(ALIGN_BOTTOMRIGHT);
  if (callerSet) {
    matset::LoadBasket(basket, *callerSet);
    std::string file = matset::PictureOf(matset::OwnArticle(callerSet->table));
    if (!file.empty()) basketPicture->Load(file);
  }

  // The search button's picture, light grey turned into the button face.
  if (ui::LoadMappedBitmap(2000, searchBitmap_, gfx::RGB(192, 192, 192), ui::GetSysColor(ui::COLOR_BTNFACE)))
    ui::SendMessage(ui::GetDlgItem(m_hWnd, kBasketExSearchId), ui::BM_SETIMAGE, ui::IMAGE_BITMAP,
                    reinterpret_cast<ui::LPARAM>(&searchBitmap_));
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kBasketExCataloguePictureId))
    cataloguePicture->SubclassWindow(frame);
  cataloguePicture->SetAlignment(ALIGN_CENTER);
  cataloguePicture->SetStretchMode(4);
  cataloguePicture->SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));

  const MatBasketSearchOptions& options = MatGetBasketSearchOptions();
  SetChecked(m_hWnd, kBasketExUpId, !options.down);
  SetChecked(m_hWnd, kBasketExDownId, options.down);
  SetChecked(m_hWnd, kBasketExWholeWordsId, options.wholeWords);
  SetChecked(m_hWnd, kBasketExMatchCaseId, options.matchCase);
  SetChecked(m_hWnd, kBasketExAllTabsId, options.allTabs);

  list.SubclassDlgItem(kBasketExListId, this);
  tabs_ = std::make_unique<ui::CMFCTabCtrl>();
  ui::RECT place{};
  if (ui::HWND holder = ui::GetDlgItem(m_hWnd, kBasketExTabPlaceId)) {
    ui::GetWindowRect(holder, place);
    ScreenToClient(&place);
    ui::ShowWindow(holder, ui::SW_HIDE);
  }
  tabs_->Create(ui::CMFCTabCtrl::STYLE_3D_ROUNDED_SCROLL, place, this, 1, ui::CMFCTabCtrl::LOCATION_TOP,
                ui::FALSE);
  ui::RECT dialog{}, fold{};
  GetWindowRect(&dialog);
  if (ui::HWND button = ui::GetDlgItem(m_hWnd, kFoldId)) ui::GetWindowRect(button, fold);
  foldWidth_ = dialog.right - fold.right - 6;

  BuildCatalogue();
  if (ui::CWnd* button = GetDlgItem(kBasketExDeleteId)) button->EnableWindow(ui::FALSE);
  if (ui::CWnd* button = GetDlgItem(kBasketExAddId)) button->EnableWindow(ui::FALSE);
  grid.RedrawCells(-1, -1);
  SetWindowContextHelpId(kHelpBase);
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, kHelpBase + static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
  Fold();  // it opens folded
  return ui::TRUE;
}

std::vector<CMatTableBody*> CWarenkorbDlgEx::Groups() const {
  std::vector<CMatTableBody*> groups;
  CMatTableBody* strings = SubTable(nullptr, "StringTable");
  CMatTableBody* mainGroups = strings ? SubTable(nullptr, "HauptWarenGruppen") : nullptr;
  if (!mainGroups) return groups;
  MATPOS pos = MatGetSubTablePos(mainGroups);
  while (pos) {
    CMatTableBody* group = MatGetNextSubTable(pos, mainGroups);
    if (group && MatGetEntryCount(group, false) > 0) groups.push_back(group);
  }
  return groups;
}

void CWarenkorbDlgEx::BuildCatalogue() {
  if (callerSet && callerSet->table) {
    MATHANDLE record = 0;
    MatGetRecordOfHandle(record, MatGetTableHandle(callerSet->table));
  }
  list.SetParent(tabs_.get());
  list.ShowWindow(ui::SW_SHOW);
  list.SetLineCount(2);
  list.ModifyStyle(ui::WS_VISIBLE, 0);
  CMatTableBody* strings = SubTable(nullptr, "StringTable");
  tabCount_ = 0;
  for (CMatTableBody* group : Groups()) {
    MATHANDLE handle = MatGetTableHandle(group);
    std::string label;
    if (MatGetString(label, strings, handle, 0, 0) != MAT_OK) {
      const char* name = MatHandleToString(handle);
      label = name ? name : "";
    }
    tabs_->AddTab(&list, label, static_cast<ui::UINT>(-1), ui::TRUE);
    ++tabCount_;
  }
  tabs_->SetActiveTab(1);
  tabs_->SetActiveTab(0);
}

void CWarenkorbDlgEx::OnTabChange(int tab) {
  list.ResetContent();
  std::vector<CMatTableBody*> groups = Groups();
  if (tab >= 0 && tab < static_cast<int>(groups.size())) {
    CMatTableBody* group = groups[static_cast<size_t>(tab)];
    MATPOS pos = MatGetFirstKeyPos(group);
    while (pos) {
      MATHANDLE key = MatGetNextKey(group, pos);
      std::string text;
      if (!key || MatGetKurzText(text, key) != MAT_OK) continue;
      int at = list.AddString(text);
      list.SetItemData(at, key);
    }
  }
  list.Invalidate(ui::TRUE);
}

void CWarenkorbDlgEx::ShowArticle(MATHANDLE article) {
  current = article;
  std::string file;
  MatGetArticlePicture(file, 0, article);
  if (!file.empty()) {
    std::string local;
    MatFetchLibraryFile(local, file);
    if (!local.empty()) file = local;
  }
  if (!file.empty() && file != shownFile_ && cataloguePicture->Load(file)) shownFile_ = file;
  if (ui::CWnd* button = GetDlgItem(kBasketExAddId)) button->EnableWindow(ui::TRUE);
}

void CWarenkorbDlgEx::SelectEntry(int index) {
  if (index < 0 || index >= list.GetCount()) return;
  ShowArticle(static_cast<MATHANDLE>(list.GetItemData(index)));
}

void CWarenkorbDlgEx::Search() {
  MatBasketSearchOptions& options = MatGetBasketSearchOptions();
  options.allTabs = Checked(m_hWnd, kBasketExAllTabsId);
  std::string wanted = GetDlgItemText(kBasketExTextId);
  if (wanted.empty()) {
    ui::MessageBeep(os::MB_ICONHAND);
    return;
  }
  if (!options.matchCase) wanted = os::AsciiUpper(wanted);
  matsearch::Walk walk;
  walk.list = &list;
  walk.tabs = tabs_.get();
  walk.selectTab = [this](int tab) { tabs_->SetActiveTab(tab); };
  walk.forward = options.down;
  walk.allTabs = options.allTabs;
  walk.budget = 4;
  for (CMatTableBody* group : Groups())
    walk.budget += static_cast<size_t>(MatGetEntryCount(group, false)) + 2;
  int found = matsearch::Step(walk, [&](MATHANDLE article) {
    return matsearch::ArticleMatches(article, wanted, options.wholeWords, options.matchCase);
  });
  if (found < 0) {
    ui::MessageBeep(os::MB_ICONHAND);
    return;
  }
  // The entry shown is the first, from entry 1 on and round, whose text begins with the short text.
  MATHANDLE article = static_cast<MATHANDLE>(list.GetItemData(found));
  std::string shortText;
  MatGetKurzText(shortText, article);
  int count = list.GetCount();
  for (int k = 0; k < count; ++k) {
    int index = (1 + k) % count;
    if (list.GetText(index).rfind(shortText, 0) == 0) {
      list.SetCurSel(index);
      break;
    }
  }
  ShowArticle(article);
}

void CWarenkorbDlgEx::Fold() {
  ui::RECT r{};
  GetWindowRect(&r);
  int half = foldWidth_ / 2;
  if (catalogueOpen_) {
    r.left += half;
    r.right -= half;
    SetDlgItemText(kFoldId, MatTr("Katalog\r\nöffnen"));
  } else {
    r.left -= half;
    r.right += half;
    SetDlgItemText(kFoldId, MatTr("Katalog\r\nschließen"));
  }
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
  catalogueOpen_ = !catalogueOpen_;
}

void CWarenkorbDlgEx::ShowRow(int row) {
  const CMatArtikelSetItem* item = basket.GetItemAt(row);
  if (item) {
    std::string file = matset::PictureOf(item->article);
    if (!file.empty()) basketPicture->Load(file);
  }
  bool byHand = item && (item->flags & MAT_SET_BY_HAND);
  if (ui::CWnd* button = GetDlgItem(kBasketExDeleteId)) button->EnableWindow(byHand ? ui::TRUE : ui::FALSE);
}

void CWarenkorbDlgEx::OnGridNotify(NMGRIDCELL& r) {
  switch (static_cast<int>(r.code)) {
    case GN_GETVALUE:
      matset::GetCellValue(grid, basket, r, MatTr(kBasketNoShortText));
      return;
    case GN_VALUECHANGING:
      matset::ChangeCellValue(grid, basket, r);
      return;
    case GN_ROWBACKWARD:
    case GN_ROWFORWARD:
    case GN_DBLCLICK:
    case GN_CONTEXTMENU:
      r.answer = 1;
      return;
    case GN_INSERTROW:
      r.answer = 0;
      return;
    case GN_DELETEROWS:  // column: the first row
      r.answer = matset::RemoveByHand(basket, r.column) ? 1 : 0;
      return;
    case GN_ROWSELECTED:
    case GN_ENTERCELL:
      ShowRow(r.row);
      return;
    default:
      return;
  }
}

ui::LRESULT CWarenkorbDlgEx::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam) {
    auto* header = reinterpret_cast<ui::NMHDR*>(lParam);
    if (grid.m_hWnd && header->hwndFrom == grid.m_hWnd) {
      OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
      return 0;
    }
  }
  if (message == ui::AFX_WM_CHANGE_ACTIVE_TAB && tabs_ &&
      reinterpret_cast<ui::CWnd*>(lParam) == static_cast<ui::CWnd*>(tabs_.get())) {
    OnTabChange(static_cast<int>(wParam));
    return 0;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

ui::BOOL CWarenkorbDlgEx::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  int code = ui::HIWORD(wParam);
  MatBasketSearchOptions& options = MatGetBasketSearchOptions();
  if (id == kBasketExListId && code == ui::LBN_SELCHANGE) {
    SelectEntry(list.GetCurSel());
    return ui::TRUE;
  }
  if (code != ui::BN_CLICKED) return ui::CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kBasketExAddId:
      if (current) {
        basket.AddExtra(current, 1, 0);
        grid.RedrawCells(-1, -1);
        if (ui::CWnd* button = GetDlgItem(kBasketExDeleteId)) button->EnableWindow(ui::TRUE);
      }
      return ui::TRUE;
    case kBasketExDeleteId:
      if (matset::RemoveByHand(basket, grid.GetCurRow())) grid.RedrawCells(-1, -1);
      return ui::TRUE;
    case kFoldId:
      Fold();
      return ui::TRUE;
    case kBasketExSearchId:
      Search();
      return ui::TRUE;
    case kBasketExUpId:
    case kBasketExDownId:
      options.down = Checked(m_hWnd, kBasketExDownId);
      return ui::TRUE;
    case kBasketExWholeWordsId:
      options.wholeWords = Checked(m_hWnd, kBasketExWholeWordsId);
      return ui::TRUE;
    case kBasketExMatchCaseId:
      options.matchCase = Checked(m_hWnd, kBasketExMatchCaseId);
      return ui::TRUE;
    case kBasketExAllTabsId:
      options.allTabs = Checked(m_hWnd, kBasketExAllTabsId);
      return ui::TRUE;
    default:
      return ui::CDialog::OnCommand(wParam, lParam);
  }
}

void CWarenkorbDlgEx::OnOK() {
  if (callerSet) matset::WriteBack(basket, *callerSet);
  ui::CDialog::OnOK();
}

intptr_t MatEditBasketEx(CMatArtikelSet* set, const char* caption) {
  CLangResourceScope scope;
  CWarenkorbDlgEx dialog(set, caption);
  return dialog.DoModal();
}
