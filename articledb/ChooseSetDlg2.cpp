#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"
#include "SetRows.h"
#include "WndUtil.h"

namespace {

constexpr int kSet2DeleteId = 1058;
constexpr int kSet2ResetId = 1059;

// Removes an item added by hand from whichever list holds it.
bool RemoveItem(CMatArtikelSetGroups& set, const CMatArtikelSetItem* item) {
  for (MatPtrList<CMatArtikelSetItem>* list : {&set.alternatives, &set.options, &set.plainRows})
    for (MATLISTPOS pos = list->GetHeadPosition(); pos;) {
      MATLISTPOS at = pos;
      if (list->GetNext(pos) == item) {
        list->RemoveAt(at);
        return true;
      }
    }
  return false;
}

}  // namespace

CChooseSetDlg2::CChooseSetDlg2(CMatArtikelSet* set, CMatTableBody* parent, const char* name, const char* text,
                               const char* none, float value, MatAmountCallback cb, bool only,
                               ui::CWnd* parentWnd)
    : CChooseSetBase(set, parent, name, text, only, parentWnd),
      noneText(none ? none : ""),
      amount(value),
      callback(cb) {
  rows_->itemAt = [this](int row) { return chosen ? chosen->GetRowItem(row, 0) : nullptr; };
  rows_->text = [this](const CMatArtikelSetItem&, int row) {
    std::string text;
    chosen->GetRowText(text, row);
    return text;
  };
  rows_->textChosen = [this](CMatArtikelSetItem&, int row, const char* text) { ChooseFirst(row, text); };
  rows_->ticked = [this](CMatArtikelSetItem& item, int, bool on) { chosen->SetTicked(&item, on); };
  rows_->showRow = [this](int row, bool entered) { ShowRow(row, entered && row == 0); };
}

// The first list shows the items whose short text is the chosen one and whose threshold fits the
// amount; all others are hidden.
void CChooseSetDlg2::ChooseFirst(int row, const char* text) {
  if (row != 0 || chosen->alternatives.IsEmpty() || !text) return;
  std::string wanted(text);
  wanted = wanted.substr(0, wanted.find('|'));
  for (int i = 0; CMatArtikelSetItem* each = chosen->GetRowItem(0, i); ++i) each->flags |= MAT_SET_HIDDEN;
  for (MATLISTPOS pos = chosen->alternatives.GetHeadPosition(); pos;) {
    CMatArtikelSetItem* each = chosen->alternatives.GetNext(pos);
    if (matset::TrimmedShortText(each->article) == wanted &&
        (each->value == 0 || each->value == chosen->amount)) {
      each->flags = (each->flags & ~MAT_SET_HIDDEN) | MAT_SET_DEFAULT;
      std::string file = matset::PictureOf(each->article);
      if (!file.empty()) picture->Load(file);
    } else {
      each->flags = (each->flags & ~MAT_SET_DEFAULT) | MAT_SET_HIDDEN;
    }
  }
}

CChooseSetDlg2::~CChooseSetDlg2() = default;

ui::BOOL CChooseSetDlg2::OnInitDialog() {
  AttachControls();

  if (!matset::FindGroup(parentTable, tableName, callerSet, groupTable) && callerSet && callerSet->table)
    groupTable = MatGetParentTable(callerSet->table);

  int remembered = -1;
  if (groupTable) {
    for (auto& [sub, text] : matset::ListedSets(groupTable)) {
      int at = list.AddString(text);
      list.SetItemData(at, reinterpret_cast<uintptr_t>(sub));
      auto set = std::make_unique<CMatArtikelSetGroups>();
      set->table = sub;
      set->amount = amount;
      CMatArtikelSet empty;
      set->Build(callerSet ? *callerSet : empty);
      if (amount == 0) set->amount = static_cast<float>(set->GetMinAmount());
      set->ApplyAmount(callback);
      if (callerSet && callerSet->table == sub) {
        remembered = at;
        for (MATLISTPOS pos = callerSet->GetHeadPosition(); pos;) {
          const CArtikelSetItem* mine = callerSet->GetNext(pos);
          CMatArtikelSetItem* item = set->FindArticle(mine->definition);
          if (!item) {
            set->AddRow(mine->definition, mine->quantity, amount, 0, mine->flags | MAT_SET_BY_HAND, 0);
            set->unchanged = 0;
          } else if (item->quantity != mine->quantity) {
            item->quantity = mine->quantity;
            item->flags = mine->flags | MAT_SET_CHANGED;
            set->unchanged = 0;
          }
        }
        if (callerSet->unchanged == 0 || set->unchanged == 0) Enable(kSet2ResetId, true);
      }
      // Rows of quantity 0 go behind the others.
      std::vector<std::unique_ptr<CMatArtikelSetItem>> zero;
      for (MATLISTPOS pos = set->plainRows.GetHeadPosition(); pos;) {
        MATLISTPOS at2 = pos;
        if (set->plainRows.GetNext(pos)->quantity == 0) zero.push_back(set->plainRows.Detach(at2));
      }
      for (auto& item : zero) set->plainRows.AddTail(std::move(item));
      sets.push_back(std::move(set));
    }
  }
  if (!noneText.empty()) {
    list.InsertString(0, noneText);
    list.SetItemData(0, 0);
    if (remembered >= 0) ++remembered;
  }

  int selected = remembered;
  if (selected < 0 && callerSet && callerSet->table && groupTable) {
    CMatTableBody* preferred = matset::DefaultSet(groupTable);
    selected = matset::EntryOf(list, preferred);
    if (selected >= 0) callerSet->table = preferred;
    if (selected < 0 && list.GetCount() > 0) selected = 0;
  }
  if (selected < 0 && !noneText.empty() && (!callerSet || !callerSet->table)) selected = 0;
  ShowChoice(selected, {"Bezeichnnung", 2, false});
  return ui::TRUE;
}

CMatArtikelSet* CChooseSetDlg2::Choose(CMatTableBody* table) {
  chosen = matset::SetOf(sets, table);
  return chosen;
}

void CChooseSetDlg2::ShowRow(int row, bool firstShown) {
  const CMatArtikelSetItem* item = chosen ? chosen->GetRowItem(row, firstShown ? -1 : 0) : nullptr;
  if (!item && chosen) item = chosen->GetRowItem(row, 0);
  matset::ShowItem(item, *picture, GetDlgItem(kSet2DeleteId));
}

void CChooseSetDlg2::AddByHand(MATHANDLE article) {
  CMatArtikelSetItem* row = chosen->AddRow(article, 1, 0, 0, 0, 0);
  if (row) row->flags |= MAT_SET_BY_HAND;
  ++added;
}

bool CChooseSetDlg2::DeleteByHand(int row) {
  CMatArtikelSetItem* item = chosen->GetRowItem(row, 0);
  if (!item || !(item->flags & MAT_SET_BY_HAND) || !RemoveItem(*chosen, item)) return false;
  if (--added < 1) Enable(kSet2ResetId, false);
  return true;
}

void CChooseSetDlg2::Reset() {
  if (chosen) {
    CMatTableBody* table = chosen->table;
    MATHANDLE key = chosen->setKey;
    chosen->Clear();
    chosen->LoadRows(table, key);
    chosen->ApplyAmount(callback);
    chosen->unchanged = 1;
  }
  added = 0;
}

intptr_t MatChooseSet2(CMatArtikelSet* set, CMatTableBody* parent, const char* tableName, const char* caption,
                       const char* noneText, float amount, MatAmountCallback callback, int readOnly) {
  std::string name = tableName ? tableName : "";
  if (name.empty() && set && set->table) MatGetTableName(name, MatGetParentTable(set->table));
  CLangResourceScope scope;
  CChooseSetDlg2 dialog(set, parent, name.c_str(), caption, noneText, amount, callback, readOnly != 0);
  intptr_t result = dialog.DoModal();
  if (result == ui::IDOK && set) {
    set->RemoveAll();
    CMatArtikelSetGroups* chosen = dialog.chosen;
    if (!chosen) {
      set->table = nullptr;
    } else {
      auto copyOf = [set](const CMatArtikelSetItem& item) {
        auto copy = std::make_unique<CArtikelSetItem>();
        copy->article = item.article;
        copy->definition = item.definition;
        copy->quantity = item.quantity;
        copy->flags = item.flags;
        set->AddTail(std::move(copy));
      };
      for (MATLISTPOS pos = chosen->alternatives.GetHeadPosition(); pos;) {
        const CMatArtikelSetItem* item = chosen->alternatives.GetNext(pos);
        if ((item->flags & 0x81000) == 0x80000) copyOf(*item);
      }
      for (MatPtrList<CMatArtikelSetItem>* list : {&chosen->options, &chosen->plainRows})
        for (MATLISTPOS pos = list->GetHeadPosition(); pos;) {
          const CMatArtikelSetItem* item = list->GetNext(pos);
          if (!(item->flags & MAT_SET_HIDDEN)) copyOf(*item);
        }
      set->amount = chosen->amount;
      set->table = chosen->table;
      set->unchanged = chosen->unchanged;
    }
  }
  return result;
}
