#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"
#include "SetRows.h"
#include "WndUtil.h"

namespace {

constexpr int kSetDeleteId = 1058;
constexpr int kSetResetId = 1059;
constexpr const char* kNoShortText = "KEIN KURZTEXT: %s";

std::string Number(MATHANDLE article) {
  const char* text = MatHandleToString(article);
  return text ? text : "";
}

}  // namespace

CChooseSetDlg::CChooseSetDlg(CMatArtikelSet* set, CMatTableBody* parent, const char* name, const char* text,
                             int v1, int v2, bool only, ui::CWnd* parentWnd)
    : CChooseSetBase(set, parent, name, text, only, parentWnd), variant1(v1), variant2(v2) {
  rows_->itemAt = [this](int row) { return chosen ? chosen->GetItemAt(row) : nullptr; };
  rows_->text = [this](const CMatArtikelSetItem& item, int row) {
    CArtikelSetItem plain{item.article, item.definition, item.quantity, item.flags};
    std::string text;
    plain.GetText(text);
    if (text.empty()) text = MatFormat(kNoShortText, Number(item.article));
    return text + matset::ChoiceTail(*chosen, row, kNoShortText);
  };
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
      if (callerSet->unchanged == 0) Enable(kSetResetId, true);
    }
    sets.push_back(std::move(set));
  }
}

ui::BOOL CChooseSetDlg::OnInitDialog() {
  AttachControls();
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
  ShowChoice(selected, {"Bezeichnung.", 3, true});
  return ui::TRUE;
}

CMatArtikelSet* CChooseSetDlg::Choose(CMatTableBody* table) {
  chosen = matset::SetOf(sets, table);
  Enable(kSetResetId, chosen && chosen->unchanged == 0);
  return chosen;
}

void CChooseSetDlg::ShowRow(int row) {
  matset::ShowItem(chosen ? chosen->GetItemAt(row) : nullptr, *picture, GetDlgItem(kSetDeleteId));
}

void CChooseSetDlg::AddByHand(MATHANDLE article) {
  chosen->AddExtra(article, 1, 0);
}

bool CChooseSetDlg::DeleteByHand(int row) {
  if (!matset::RemoveByHand(*chosen, row)) return false;
  chosen->CheckModified();
  Enable(kSetResetId, chosen->unchanged == 0);
  return true;
}

void CChooseSetDlg::Reset() {
  if (!chosen) return;
  CMatTableBody* table = chosen->table;
  chosen->RemoveAll();
  chosen->Load(table, 0, variant1, variant2);
  chosen->unchanged = 1;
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
