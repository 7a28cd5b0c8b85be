#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"
#include "SetRows.h"
#include "WndUtil.h"

namespace {

constexpr int kListId = 2004;
constexpr int kGridId = 2010;
constexpr int kPictureId = 1029;
constexpr int kAddId = 1057;
constexpr int kDeleteId = 1058;
constexpr int kResetId = 1059;
constexpr const char* kNoShortText = "KEIN KURZTEXT: %s";

std::string Number(MATHANDLE article) {
  const char* text = MatHandleToString(article);
  return text ? text : "";
}

}  // namespace

CChooseSetDlg::CChooseSetDlg(CMatArtikelSet* set, CMatTableBody* parent, const char* name, const char* text,
                             int v1, int v2, bool only, ui::CWnd* parentWnd)
    : ui::CDialog(IDD, parentWnd),
      callerSet(set),
      parentTable(parent),
      tableName(name ? name : ""),
      caption(text ? text : ""),
      variant1(v1),
      variant2(v2),
      readOnly(only),
      picture(std::make_unique<CmvkImageWnd>()),
      rows_(std::make_unique<matset::SetRows>(grid, matset::SetRows::Columns{})) {
  rows_->itemAt = [this](int row) { return chosen ? chosen->GetItemAt(row) : nullptr; };
  rows_->text = [this](const CMatArtikelSetItem& item, int row) {
    CArtikelSetItem plain{item.article, item.definition, item.quantity, item.flags};
    std::string text;
    plain.GetText(text);
    if (text.empty()) text = MatFormat(kNoShortText, Number(item.article));
    return text + matset::ChoiceTail(*chosen, row, kNoShortText);
  };
  rows_->onEdit = [this] { Enable(kResetId, true); };
  rows_->quantityChanged = [this](CMatArtikelSetItem&, int row, double) { grid.RedrawCells(0, row); };
  rows_->textChosen = [this](CMatArtikelSetItem&, int row, const char* text) {
    matset::ChooseAlternative(*chosen, row, text, kNoShortText);
    grid.RedrawCells(-1, row);
  };
  // The tick goes to every alternative of the position.
  rows_->ticked = [this](CMatArtikelSetItem& item, int row, bool on) {
    auto tick = [on](CMatArtikelSetItem* each) {
      if (on)
        each->flags |= MAT_SET_TICKED;
      else
        each->flags &= ~MAT_SET_TICKED;
    };
    tick(&item);
    if (matset::IsPositionRow(*chosen, row)) {
      CMatArtListen& position = *chosen->positions[static_cast<size_t>(row)];
      for (MATLISTPOS pos = position.alternatives.GetHeadPosition(); pos;)
        tick(position.alternatives.GetNext(pos));
    }
  };
  rows_->edited = [this] { chosen->CheckModified(); };
  rows_->showRow = [this](int row, bool) { ShowRow(row); };
}

CChooseSetDlg::~CChooseSetDlg() = default;

void CChooseSetDlg::Enable(int id, bool on) {
  if (ui::CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? ui::TRUE : ui::FALSE);
}

void CChooseSetDlg::CollectSets() {
  for (auto& [sub, listed] : matset::ListedSets(groupTable)) {
    std::string text = listed;
    if (text.find('\n') == std::string::npos) text += "\r\n";
    int at = list.AddString(text);
    list.SetItemData(at, reinterpret_cast<uintptr_t>(sub));
    auto set = std::make_unique<CMatArtikelSet2>();
    set->Load(sub, 0, variant1, variant2);
    if (callerSet && callerSet->table == sub) {
      for (MATLISTPOS item = callerSet->GetHeadPosition(); item;) {
        const CArtikelSetItem* mine = callerSet->GetNext(item);
        CMatArtikelSetItem* found = set->SelectArticle(mine->definition);
        if (!found)
          set->AddExtra(mine->definition, mine->quantity, mine->flags);
        else if (found->quantity == mine->quantity)
          found->flags = (found->flags & ~MAT_SET_TICKED) | (mine->flags & MAT_SET_TICKED);
        else
          found->quantity = mine->quantity;
      }
      set->CheckModified();
      if (callerSet->unchanged == 0) Enable(kResetId, true);
    }
    sets.push_back(std::move(set));
  }
}

ui::BOOL CChooseSetDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  list.SubclassDlgItem(kListId, this);
  list.SetLineCount(2);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kGridId)) grid.SubclassGrid(hwnd);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kPictureId)) picture->SubclassWindow(frame);
  Enable(kResetId, false);
  Enable(kDeleteId, false);
  if (callerSet) copy = *callerSet;

  // The group: the parent of the caller's set table, else the table looked up by name.
  if (callerSet && callerSet->table) {
    groupTable = MatGetParentTable(callerSet->table);
  } else {
    matset::FindGroup(parentTable, tableName, callerSet, groupTable);
  }
  CollectSets();

  int selected = callerSet ? matset::EntryOf(list, callerSet->table) : -1;
  if (selected < 0 && groupTable && list.GetCount() > 0) {
    CMatTableBody* preferred = matset::DefaultSet(groupTable);
    selected = matset::EntryOf(list, preferred);
    if (selected >= 0 && callerSet) {
      if (callerSet->setKey)
        callerSet->setKey = MatGetTableHandle(preferred);
      else
        callerSet->table = preferred;
    }
    if (selected < 0) selected = 0;
  }
  SetWindowText(caption);
  list.SetCurSel(selected);
  if (readOnly)
    for (int id : {kAddId, kDeleteId, kResetId})
      if (ui::CWnd* button = GetDlgItem(id)) button->ShowWindow(ui::SW_HIDE);

  rows_->SetUpGrid();
  grid.AddColumn(GK_TEXT, MatTr("Artikel Nr."), nullptr, 6, 0x8000200, 0);
  grid.AddColumn(GK_TEXT, MatTr("Bezeichnung."), nullptr, 20, 0x8000200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, 3, 0x800, 0);
  grid.SetRowHeight(-1, 2);
  picture->SetAlignment(ALIGN_RIGHT);
  OnSelect();

  SetChildsHelpIds(this, static_cast<int>(kHelpBase));
  return ui::TRUE;
}

void CChooseSetDlg::OnSelect() {
  chosen = matset::SetOf(sets, matset::SelectedTable(list));
  Enable(kAddId, chosen != nullptr);
  grid.RedrawCells(-1, -1);
  Enable(kResetId, chosen && chosen->unchanged == 0);
  if (chosen) matset::ShowOwnPicture(chosen->table, *picture);
}

void CChooseSetDlg::ShowRow(int row) {
  matset::ShowItem(chosen ? chosen->GetItemAt(row) : nullptr, *picture, GetDlgItem(kDeleteId));
}

ui::LRESULT CChooseSetDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (rows_->OnNotify(message, lParam)) return 0;
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

ui::BOOL CChooseSetDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  int code = ui::HIWORD(wParam);
  if (id == kListId) {
    if (code == ui::LBN_SELCHANGE) OnSelect();
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kAddId) {
    if (!chosen) return ui::TRUE;
    MATHANDLE found = matset::OwnArticle(chosen->table);
    if (MatSearchArticle(found, MatTr("Artikelauswahl"), chosen->table) == ui::IDOK && found) {
      chosen->AddExtra(found, 1, 0);
      Enable(kResetId, true);
      grid.RedrawCells(-1, -1);
    }
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kDeleteId) {
    if (chosen && matset::RemoveByHand(*chosen, grid.GetCurRow())) {
      chosen->CheckModified();
      Enable(kResetId, chosen->unchanged == 0);
      grid.RedrawCells(-1, -1);
    }
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kResetId) {
    if (chosen) {
      CMatTableBody* table = chosen->table;
      chosen->RemoveAll();
      chosen->Load(table, 0, variant1, variant2);
      chosen->unchanged = 1;
    }
    Enable(kDeleteId, false);
    Enable(kResetId, false);
    grid.RedrawCells(-1, -1);
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

void CChooseSetDlg::OnCancel() {
  if (callerSet) *callerSet = copy;
  ui::CDialog::OnCancel();
}

namespace {

intptr_t RunChooseSet(CMatArtikelSet* set, CMatTableBody* parent, const std::string& name,
                      const char* caption, int variant1, int variant2, int readOnly) {
  CLangResourceScope scope;
  CChooseSetDlg dialog(set, parent, name.c_str(), caption, variant1, variant2, readOnly != 0);
  intptr_t result = dialog.DoModal();
  if (result == ui::IDOK && set) {
    set->RemoveAll();
    if (!dialog.chosen) {
      set->table = nullptr;
    } else {
      dialog.chosen->ExportTo(set);
      if (set->variant1 == 0) set->variant1 = set->variant2 = static_cast<int32_t>(set->amount);
    }
  }
  return result;
}

}  // namespace

intptr_t MatChooseSet(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                      int variant1, int variant2, int readOnly) {
  std::string name = tableName ? tableName : "";
  if (name.empty() && set && set->table) MatGetTableName(name, MatGetParentTable(set->table));
  return RunChooseSet(set, parent, name, caption, variant1, variant2, readOnly);
}

intptr_t MatChooseSetOfTable(CMatArtikelSet* set, const char* caption, int variant1, int variant2,
                             int readOnly) {
  if (!set || !set->table) return ui::IDCANCEL;
  std::string name;
  MatGetTableName(name, set->table);
  return RunChooseSet(set, set->table, name, caption, variant1, variant2, readOnly);
}
