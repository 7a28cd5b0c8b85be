/*
 * Connects a grid with the items of an article set and supplies the lookups a set dialog needs.
 * Grid notifications enter through OnNotify and are sorted by Serve: value requests go to Supply,
 * which fills the cell from the item, and edits go to Edit, which updates the item or leaves that
 * to the dialog's hooks. The remaining functions find the group of set tables, build its list,
 * match list entries with tables through their item data, and show pictures.
 */
#include "SetRows.h"

#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"

namespace matset {

void SetRows::SetUpGrid() {
  grid_.SetRowHeaderWidth(3);
  grid_.SetContextMenu(0, ui::FALSE, ui::FALSE);
  grid_.EnableBeep(ui::FALSE);
  grid_.AddColumn(GK_REAL, MatTr("Anz."), nullptr, 5, 0x800, 0);
}

bool SetRows::OnNotify(ui::UINT message, ui::LPARAM lParam) {
  if (message != ui::WM_NOTIFY || !lParam || !grid_.m_hWnd) return false;
  // Other controls send notifications with different structures, so just the common header is read
  // until the sender is known to be this grid.
  auto* header = reinterpret_cast<ui::NMHDR*>(lParam);
  if (header->hwndFrom != grid_.m_hWnd) return false;
  Serve(*reinterpret_cast<NMGRIDCELL*>(lParam));
  return true;
}

void SetRows::Serve(NMGRIDCELL& r) {
  switch (static_cast<int>(r.code)) {
    case GN_GETVALUE: {
      // itemAt and, for the text column, text are called without a test and must be set before the
      // grid asks for cells; an empty std::function throws when called. The other hooks are
      // optional.
      CMatArtikelSetItem* item = itemAt(r.row);
      r.answer = item && r.data ? 1 : 0;
      if (r.answer) Supply(r, *item);
      return;
    }
    case GN_VALUECHANGING: {
      r.answer = 1;
      // The hook runs before the item is looked up, so changes it makes to the set are already in
      // effect for the edit.
      if (onEdit) onEdit();
      CMatArtikelSetItem* item = itemAt(r.row);
      if (item && r.data) Edit(r, *item);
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
      r.answer = 0;  // rows come from the set only
      return;
    case GN_ROWSELECTED:
    case GN_ENTERCELL:
      if (showRow) showRow(r.row, r.code == static_cast<ui::UINT>(GN_ENTERCELL));
      return;
    default:
      return;
  }
}

void SetRows::Supply(NMGRIDCELL& r, CMatArtikelSetItem& item) {
  auto* value = static_cast<CGrCellValue*>(r.data);
  // The grid keeps cell flags between requests, so the colour is cleared explicitly when the item
  // was not added by hand.
  bool byHand = (item.flags & MAT_SET_BY_HAND) != 0;
  if (byHand)
    grid_.SetCellFlags(r.column, r.row, kMatSecondColour);
  else
    grid_.ClearCellFlags(r.column, r.row, kMatSecondColour);
  if (r.column == columns_.quantity) {
    value->d = item.quantity;
    // The quantity cell is coloured for a changed quantity too. It is cleared just when neither
    // flag applies, so that an item added by hand keeps its colour.
    if (item.flags & MAT_SET_CHANGED)
      grid_.SetCellFlags(r.column, r.row, kMatSecondColour);
    else if (!byHand)
      grid_.ClearCellFlags(r.column, r.row, kMatSecondColour);
    // A fixed item locks both its quantity and its tick. This happens while the quantity cell is
    // being filled, so the tick's state depends on that request.
    ui::BOOL enabled = (item.flags & MAT_SET_FIXED) ? ui::FALSE : ui::TRUE;
    grid_.EnableCells(columns_.quantity, r.row, enabled);
    grid_.EnableCells(columns_.tick, r.row, enabled);
  } else if (r.column == columns_.number) {
    const char* number = MatHandleToString(item.article);
    value->text = CopyText(number ? number : "");
  } else if (r.column == columns_.text) {
    value->text = CopyText(text(item, r.row));
    grid_.SetRowHeight(r.row, 2);
  } else if (r.column == columns_.tick) {
    value->i = (item.flags & MAT_SET_TICKED) ? 1 : 0;
  }
}

void SetRows::Edit(NMGRIDCELL& r, CMatArtikelSetItem& item) {
  auto* value = static_cast<CGrCellValue*>(r.data);
  if (r.column == columns_.quantity) {
    // The item keeps the quantity as a float, while the hook receives the unrounded double from
    // the grid.
    item.quantity = static_cast<float>(value->d);
    if (quantityChanged) quantityChanged(item, r.row, value->d);
  } else if (r.column == columns_.text) {
    // The chosen text is not stored in the item here; without the hook it has no effect on it.
    if (textChosen) textChosen(item, r.row, value->text);
  } else if (r.column == columns_.tick) {
    bool on = value->i != 0;
    if (ticked)
      ticked(item, r.row, on);
    else if (on)
      item.flags |= MAT_SET_TICKED;
    else
      item.flags &= ~MAT_SET_TICKED;
  }
  if (edited) edited();
}

bool FindGroup(CMatTableBody* parent, const std::string& name, CMatArtikelSet* callerSet,
               CMatTableBody*& group) {
  CMatTableBody* found = nullptr;
  if (MatGetTable(found, parent, name.c_str()) != MAT_OK || !found) return false;
  // On this path the caller's set stays unbound, since the name stands for a whole group and not
  // for one set.
  if (MatGetSubTablePos(found)) {
    group = found;
  } else {
    if (callerSet) callerSet->table = found;
    group = MatGetParentTable(found);
  }
  return true;
}

std::vector<ListedSet> ListedSets(CMatTableBody* group) {
  if (!group) return {};
  bool byPosition = MatGetColumnType(group, 1) == MAT_COL_INT;
  std::vector<MATHANDLE> keys;
  for (MATPOS pos = MatGetFirstKeyPos(group); pos;) {
    MATHANDLE key = MatGetNextKey(group, pos);
    // The position stays 0 if column 1 cannot be read.
    uint32_t position = 0;
    MatGetValue(position, group, key, 0, 1);
    const char* name = MatHandleToString(key);
    CMatTableBody* sub = nullptr;
    if (!name || MatGetTable(sub, group, name) != MAT_OK || !sub) continue;
    if (MatGetTableFlags(sub) & MAT_FLAG_HIDDEN) continue;
    if (byPosition) {
      if (position > 100000) continue;  // a damaged position value must not size the array
      // The position is used as the slot: positions 3 and 1 give four slots, with 0 and 2 empty,
      // and the sets come out as 1, then 3. If two sets share a position, the later key replaces
      // the earlier one.
      if (keys.size() <= position) keys.resize(position + 1, 0);
      keys[position] = key;
    } else {
      keys.push_back(key);
    }
  }
  std::vector<ListedSet> sets;
  for (MATHANDLE key : keys) {
    // The string must be new in each round, because MatGetString leaves it unchanged for an empty
    // cell and the previous set's text would be listed again.
    std::string text;
    if (!key || MatGetString(text, group, key, 0, 0) != MAT_OK || text.empty()) continue;
    CMatTableBody* sub = nullptr;
    MatGetTable(sub, group, MatHandleToString(key));
    sets.push_back(ListedSet{sub, std::move(text)});
  }
  return sets;
}

CMatTableBody* DefaultSet(CMatTableBody* group) {
  MATHANDLE item = 0;
  CMatTableBody* preferred = nullptr;
  if (group && MatGetDefaultItem(item, group) == MAT_OK)
    if (const char* name = MatHandleToString(item)) MatGetTable(preferred, group, name);
  return preferred;
}

int EntryOf(const matdb::CDblListBox& list, const CMatTableBody* table) {
  // Without this test a null table would match an entry whose item data is 0.
  if (!table) return -1;
  for (int i = 0; i < list.GetCount(); ++i)
    if (reinterpret_cast<const CMatTableBody*>(list.GetItemData(i)) == table) return i;
  return -1;
}

CMatTableBody* SelectedTable(const matdb::CDblListBox& list) {
  // GetCurSel gives -1 when nothing is selected, which becomes entry 0; in an empty list the
  // comparison below then fails and null is returned.
  int selected = std::max(list.GetCurSel(), 0);
  return selected < list.GetCount() ? reinterpret_cast<CMatTableBody*>(list.GetItemData(selected)) : nullptr;
}

void ShowOwnPicture(CMatTableBody* setTable, CmvkImageWnd& picture) {
  std::string file = PictureOf(OwnArticle(setTable));
  if (!file.empty()) picture.Load(file);
}

void ShowItem(const CMatArtikelSetItem* item, CmvkImageWnd& picture, ui::CWnd* deleteButton) {
  if (item) {
    std::string file = PictureOf(item->article);
    if (!file.empty()) picture.Load(file);
  }
  // Without an item the button is disabled, and dialogs that have no such button pass null.
  if (deleteButton)
    deleteButton->EnableWindow(item && (item->flags & MAT_SET_BY_HAND) ? ui::TRUE : ui::FALSE);
}

}  // namespace matset
