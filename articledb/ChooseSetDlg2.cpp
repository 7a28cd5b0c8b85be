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
    : ui::CDialog(IDD, parentWnd),
      callerSet(set),
      parentTable(parent),
      tableName(name ? name : ""),
      caption(text ? text : ""),
      noneText(none ? none : ""),
      amount(value),
      callback(cb),
      readOnly(only),
      picture(std::make_unique<CmvkImageWnd>()),
      rows_(std::make_unique<matset::SetRows>(grid, matset::SetRows::Columns{})) {
  rows_->itemAt = [this](int row) { return chosen ? chosen->GetRowItem(row, 0) : nullptr; };
  rows_->text = [this](const CMatArtikelSetItem&, int row) {
    std::string text;
    chosen->GetRowText(text, row);
    return text;
  };
  rows_->onEdit = [this] { Enable(kResetId, true); };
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

void CChooseSetDlg2::Enable(int id, bool on) {
  if (ui::CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? ui::TRUE : ui::FALSE);
}

ui::BOOL CChooseSetDlg2::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  list.SubclassDlgItem(kListId, this);
  list.SetLineCount(2);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kGridId)) grid.SubclassGrid(hwnd);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kPictureId)) picture->SubclassWindow(frame);
  Enable(kResetId, false);
  Enable(kDeleteId, false);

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
        if (callerSet->unchanged == 0 || set->unchanged == 0) Enable(kResetId, true);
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
  SetWindowText(caption);
  list.SetCurSel(selected);
  if (readOnly)
    for (int id : {kAddId, kDeleteId, kResetId})
      if (ui::CWnd* button = GetDlgItem(id)) button->ShowWindow(ui::SW_HIDE);

  rows_->SetUpGrid();
  grid.AddColumn(GK_TEXT, MatTr("Artikel Nr."), nullptr, 6, 0x8000200, 0);
  grid.AddColumn(GK_TEXT, MatTr("Bezeichnnung"), nullptr, 20, 0x8000200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, 2, 0x800, 0);
  picture->SetAlignment(ALIGN_RIGHT);
  OnSelect();
  SetChildsHelpIds(this, static_cast<int>(kHelpBase));
  return ui::TRUE;
}

void CChooseSetDlg2::OnSelect() {
  chosen = matset::SetOf(sets, matset::SelectedTable(list));
  Enable(kAddId, chosen != nullptr);
  grid.RedrawCells(-1, -1);
  if (chosen) matset::ShowOwnPicture(chosen->table, *picture);
}

void CChooseSetDlg2::ShowRow(int row, bool firstShown) {
  const CMatArtikelSetItem* item = chosen ? chosen->GetRowItem(row, firstShown ? -1 : 0) : nullptr;
  if (!item && chosen) item = chosen->GetRowItem(row, 0);
  matset::ShowItem(item, *picture, GetDlgItem(kDeleteId));
}

ui::LRESULT CChooseSetDlg2::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (rows_->OnNotify(message, lParam)) return 0;
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

ui::BOOL CChooseSetDlg2::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  int code = ui::HIWORD(wParam);
  if (id == kListId) {
    if (code == ui::LBN_SELCHANGE) OnSelect();
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kAddId) {
    if (!chosen) return ui::TRUE;
    MATHANDLE found = matset::OwnArticle(chosen->table);
    if (MatSearchArticle(found, "Artikelauswahl", chosen->table) == ui::IDOK && found) {
      CMatArtikelSetItem* row = chosen->AddRow(found, 1, 0, 0, 0, 0);
      if (row) row->flags |= MAT_SET_BY_HAND;
      ++added;
      Enable(kResetId, true);
      grid.RedrawCells(-1, -1);
    }
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kDeleteId) {
    CMatArtikelSetItem* item = chosen ? chosen->GetRowItem(grid.GetCurRow(), 0) : nullptr;
    if (item && (item->flags & MAT_SET_BY_HAND) && RemoveItem(*chosen, item)) {
      if (--added < 1) Enable(kResetId, false);
      grid.RedrawCells(-1, -1);
    }
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kResetId) {
    if (chosen) {
      CMatTableBody* table = chosen->table;
      MATHANDLE key = chosen->setKey;
      chosen->Clear();
      chosen->LoadRows(table, key);
      chosen->ApplyAmount(callback);
      chosen->unchanged = 1;
    }
    added = 0;
    Enable(kDeleteId, false);
    Enable(kResetId, false);
    grid.RedrawCells(-1, -1);
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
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
