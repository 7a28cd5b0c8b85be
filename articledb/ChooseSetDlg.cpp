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
      picture(std::make_unique<CmvkImageWnd>()) {}

CChooseSetDlg::~CChooseSetDlg() = default;

void CChooseSetDlg::Enable(int id, bool on) {
  if (ui::CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? ui::TRUE : ui::FALSE);
}

void CChooseSetDlg::CollectSets() {
  if (!groupTable) return;
  bool byPosition = MatGetColumnType(groupTable, 1) == MAT_COL_INT;
  std::vector<MATHANDLE> keys;
  MATPOS pos = MatGetFirstKeyPos(groupTable);
  while (pos) {
    MATHANDLE key = MatGetNextKey(groupTable, pos);
    uint32_t position = 0;
    MatGetValue(position, groupTable, key, 0, 1);
    const char* name = MatHandleToString(key);
    CMatTableBody* sub = nullptr;
    if (!name || MatGetTable(sub, groupTable, name) != MAT_OK || !sub) continue;
    if (MatGetTableFlags(sub) & MAT_FLAG_HIDDEN) continue;
    if (byPosition) {
      if (position > 100000) continue;  // a damaged position value must not size the array
      if (keys.size() <= position) keys.resize(position + 1, 0);
      keys[position] = key;
    } else {
      keys.push_back(key);
    }
  }
  for (MATHANDLE key : keys) {
    if (!key) continue;
    std::string text;
    if (MatGetString(text, groupTable, key, 0, 0) != MAT_OK || text.empty()) continue;
    CMatTableBody* sub = nullptr;
    MatGetTable(sub, groupTable, MatHandleToString(key));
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
    CMatTableBody* found = nullptr;
    if (MatGetTable(found, parentTable, tableName.c_str()) == MAT_OK && found) {
      if (!MatGetSubTablePos(found)) {
        if (callerSet) callerSet->table = found;
        groupTable = MatGetParentTable(found);
      } else {
        groupTable = found;
      }
    }
  }
  CollectSets();

  int selected = -1;
  for (int i = 0; callerSet && callerSet->table && i < list.GetCount(); ++i)
    if (reinterpret_cast<CMatTableBody*>(list.GetItemData(i)) == callerSet->table) selected = i;
  if (selected < 0 && groupTable && list.GetCount() > 0) {
    MATHANDLE item = 0;
    CMatTableBody* preferred = nullptr;
    if (MatGetDefaultItem(item, groupTable) == MAT_OK)
      if (const char* name = MatHandleToString(item)) MatGetTable(preferred, groupTable, name);
    for (int i = 0; preferred && i < list.GetCount(); ++i)
      if (reinterpret_cast<CMatTableBody*>(list.GetItemData(i)) == preferred) selected = i;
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

  grid.SetRowHeaderWidth(3);
  grid.SetContextMenu(0, ui::FALSE, ui::FALSE);
  grid.EnableBeep(ui::FALSE);
  grid.AddColumn(GK_REAL, MatTr("Anz."), nullptr, 5, 0x800, 0);
  grid.AddColumn(GK_TEXT, MatTr("Artikel Nr."), nullptr, 6, 0x8000200, 0);
  grid.AddColumn(GK_TEXT, MatTr("Bezeichnung."), nullptr, 20, 0x8000200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, 3, 0x800, 0);
  grid.SetRowHeight(-1, 2);
  picture->SetAlignment(ALIGN_RIGHT);
  OnSelect();

  SetWindowContextHelpId(kHelpBase);
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, kHelpBase + static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
  return ui::TRUE;
}

void CChooseSetDlg::OnSelect() {
  int selected = std::max(list.GetCurSel(), 0);
  auto* table =
      selected < list.GetCount() ? reinterpret_cast<CMatTableBody*>(list.GetItemData(selected)) : nullptr;
  chosen = nullptr;
  if (table)
    for (auto& set : sets)
      if (set->table == table) {
        chosen = set.get();
        break;
      }
  Enable(kAddId, chosen != nullptr);
  grid.RedrawCells(-1, -1);
  Enable(kResetId, chosen && chosen->unchanged == 0);
  if (chosen) {
    std::string file = matset::PictureOf(matset::OwnArticle(chosen->table));
    if (!file.empty()) picture->Load(file);
  }
}

void CChooseSetDlg::ShowRow(int row) {
  const CMatArtikelSetItem* item = chosen ? chosen->GetItemAt(row) : nullptr;
  if (item) {
    std::string file = matset::PictureOf(item->article);
    if (!file.empty()) picture->Load(file);
  }
  Enable(kDeleteId, item && (item->flags & MAT_SET_BY_HAND));
}

void CChooseSetDlg::OnGridNotify(NMGRIDCELL& r) {
  int code = static_cast<int>(r.code);
  CMatArtikelSetItem* item = chosen ? chosen->GetItemAt(r.row) : nullptr;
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
          CArtikelSetItem plain{item->article, item->definition, item->quantity, item->flags};
          std::string text;
          plain.GetText(text);
          if (text.empty()) text = MatFormat(kNoShortText, Number(item->article));
          value->text = matset::CopyText(text + matset::ChoiceTail(*chosen, r.row, kNoShortText));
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
        grid.RedrawCells(0, r.row);
      } else if (r.column == 2) {
        matset::ChooseAlternative(*chosen, r.row, value->text, kNoShortText);
        grid.RedrawCells(-1, r.row);
      } else if (r.column == 3) {
        bool on = value->i != 0;
        auto tick = [on](CMatArtikelSetItem* each) {
          if (on)
            each->flags |= MAT_SET_TICKED;
          else
            each->flags &= ~MAT_SET_TICKED;
        };
        tick(item);
        if (matset::IsPositionRow(*chosen, r.row)) {
          CMatArtListen& position = *chosen->positions[static_cast<size_t>(r.row)];
          for (MATLISTPOS pos = position.alternatives.GetHeadPosition(); pos;)
            tick(position.alternatives.GetNext(pos));
        }
      }
      chosen->CheckModified();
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
    case GN_ENTERCELL:
      ShowRow(r.row);
      return;
    default:
      return;
  }
}

ui::LRESULT CChooseSetDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam) {
    auto* header = reinterpret_cast<ui::NMHDR*>(lParam);
    if (grid.m_hWnd && header->hwndFrom == grid.m_hWnd) {
      OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
      return 0;
    }
  }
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
