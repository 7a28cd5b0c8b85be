#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"

namespace {

constexpr int kListId = 2004;
constexpr int kGridId = 2010;
constexpr int kPictureId = 1029;
constexpr int kAddId = 1057;
constexpr int kDeleteId = 1058;
constexpr int kResetId = 1059;

std::string Number(MATHANDLE article) {
  const char* text = MatHandleToString(article);
  return text ? text : "";
}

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
      picture(std::make_unique<CmvkImageWnd>()) {}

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

  CMatTableBody* found = nullptr;
  if (MatGetTable(found, parentTable, tableName.c_str()) == MAT_OK && found) {
    if (!MatGetSubTablePos(found)) {
      if (callerSet) callerSet->table = found;
      groupTable = MatGetParentTable(found);
    } else {
      groupTable = found;
    }
  } else if (callerSet && callerSet->table) {
    groupTable = MatGetParentTable(callerSet->table);
  }

  int remembered = -1;
  if (groupTable) {
    bool byPosition = MatGetColumnType(groupTable, 1) == MAT_COL_INT;
    std::vector<MATHANDLE> keys;
    for (MATPOS pos = MatGetFirstKeyPos(groupTable); pos;) {
      MATHANDLE key = MatGetNextKey(groupTable, pos);
      uint32_t position = 0;
      MatGetValue(position, groupTable, key, 0, 1);
      const char* name = MatHandleToString(key);
      CMatTableBody* sub = nullptr;
      if (!name || MatGetTable(sub, groupTable, name) != MAT_OK || !sub) continue;
      if (MatGetTableFlags(sub) & MAT_FLAG_HIDDEN) continue;
      if (byPosition) {
        if (position > 100000) continue;
        if (keys.size() <= position) keys.resize(position + 1, 0);
        keys[position] = key;
      } else {
        keys.push_back(key);
      }
    }
    for (MATHANDLE key : keys) {
      std::string text;
      if (!key || MatGetString(text, groupTable, key, 0, 0) != MAT_OK || text.empty()) continue;
      CMatTableBody* sub = nullptr;
      MatGetTable(sub, groupTable, MatHandleToString(key));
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
    MATHANDLE item = 0;
    CMatTableBody* preferred = nullptr;
    if (MatGetDefaultItem(item, groupTable) == MAT_OK)
      if (const char* name = MatHandleToString(item)) MatGetTable(preferred, groupTable, name);
    for (int i = 0; preferred && i < list.GetCount(); ++i)
      if (reinterpret_cast<CMatTableBody*>(list.GetItemData(i)) == preferred) selected = i;
    if (selected >= 0) callerSet->table = preferred;
    if (selected < 0 && list.GetCount() > 0) selected = 0;
  }
  if (selected < 0 && !noneText.empty() && (!callerSet || !callerSet->table)) selected = 0;
  SetWindowText(caption);
  list.SetCurSel(selected);
  if (readOnly)
    for (int id : {kAddId, kDeleteId, kResetId})
      if (ui::CWnd* button = GetDlgItem(id)) button->ShowWindow(ui::SW_HIDE);

  grid.SetRowHeaderWidth(3);
  grid.SetContextMenu(0, ui::FALSE, ui::FALSE);
  grid.EnableBeep(ui::FALSE);
  grid.AddColumn(GK_REAL, MatTr("Anz."), nullptr, 5, 0x800, 0);
  grid.AddColumn(GK_TEXT, MatTr("Artikel Nr."), nullptr, 6, 0x8000200, 0);
  grid.AddColumn(GK_TEXT, MatTr("Bezeichnnung"), nullptr, 20, 0x8000200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, 2, 0x800, 0);
  picture->SetAlignment(ALIGN_RIGHT);
  OnSelect();
  SetWindowContextHelpId(kHelpBase);
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, kHelpBase + static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
  return ui::TRUE;
}

void CChooseSetDlg2::OnSelect() {
  int selected = std::max(list.GetCurSel(), 0);
  auto* table =
      selected < list.GetCount() ? reinterpret_cast<CMatTableBody*>(list.GetItemData(selected)) : nullptr;
  chosen = nullptr;
  if (table)
    for (auto& set : sets)
      if (set->table == table) chosen = set.get();
  Enable(kAddId, chosen != nullptr);
  grid.RedrawCells(-1, -1);
  if (chosen) {
    std::string file = matset::PictureOf(matset::OwnArticle(chosen->table));
    if (!file.empty()) picture->Load(file);
  }
}

void CChooseSetDlg2::ShowRow(int row, bool firstShown) {
  const CMatArtikelSetItem* item = chosen ? chosen->GetRowItem(row, firstShown ? -1 : 0) : nullptr;
  if (!item && chosen) item = chosen->GetRowItem(row, 0);
  if (item) {
    std::string file = matset::PictureOf(item->article);
    if (!file.empty()) picture->Load(file);
  }
  Enable(kDeleteId, item && (item->flags & MAT_SET_BY_HAND));
}

void CChooseSetDlg2::OnGridNotify(NMGRIDCELL& r) {
  int code = static_cast<int>(r.code);
  CMatArtikelSetItem* item = chosen ? chosen->GetRowItem(r.row, 0) : nullptr;
  switch (code) {
    case GN_GETVALUE: {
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
          grid.EnableCells(3, r.row, fixed ? ui::FALSE : ui::TRUE);
          break;
        case 1:
          value->text = matset::CopyText(Number(item->article));
          break;
        case 2: {
          std::string text;
          chosen->GetRowText(text, r.row);
          value->text = matset::CopyText(text);
          grid.SetRowHeight(r.row, 2);
          break;
        }
        case 3:
          value->i = (item->flags & MAT_SET_TICKED) ? 1 : 0;
          break;
        default:
          break;
      }
      return;
    }
    case GN_VALUECHANGING: {
      r.answer = 1;
      Enable(kResetId, true);
      auto* value = static_cast<CGrCellValue*>(r.data);
      if (!item || !value) return;
      if (r.column == 0) {
        item->quantity = static_cast<float>(value->d);
      } else if (r.column == 2 && r.row == 0 && !chosen->alternatives.IsEmpty() && value->text) {
        std::string wanted(value->text);
        wanted = wanted.substr(0, wanted.find('|'));
        for (int i = 0; CMatArtikelSetItem* each = chosen->GetRowItem(0, i); ++i)
          each->flags |= MAT_SET_HIDDEN;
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
      } else if (r.column == 3) {
        chosen->SetTicked(item, value->i != 0);
      }
      return;
    }
    case GN_ROWBACKWARD:
    case GN_ROWFORWARD:
    case GN_DBLCLICK:
    case GN_CONTEXTMENU:
      r.answer = 1;
      return;
    case GN_INSERTROW:
    case GN_DELETEROWS:
      r.answer = 0;
      return;
    case GN_ROWSELECTED:
      ShowRow(r.row, false);
      return;
    case GN_ENTERCELL:
      ShowRow(r.row, r.row == 0);
      return;
    default:
      return;
  }
}

ui::LRESULT CChooseSetDlg2::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam) {
    auto* header = reinterpret_cast<ui::NMHDR*>(lParam);
    if (grid.m_hWnd && header->hwndFrom == grid.m_hWnd) {
      OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
      return 0;
    }
  }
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
