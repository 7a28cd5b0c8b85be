#pragma once

// The grid rows of the set dialogs: each row stands for an item of a set. The grid asks for every
// cell (GN_GETVALUE) and reports every edit (GN_VALUECHANGING); what differs between the dialogs
// comes in as the columns and the hooks.

#include "GridCtrl.h"
#include "MatArtikelSet.h"
#include "MatDialogs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NMGRIDCELL;
class CmvkImageWnd;

namespace matset {

class SetRows {
 public:
  // The column of each content; -1 where the grid has none.
  struct Columns {
    int quantity = 0;
    int number = 1;
    int text = 2;
    int tick = 3;
  };
  SetRows(CMvkGridCtrl& grid, Columns columns) : grid_(grid), columns_(columns) {}

  // Row header 3, no context menu, no error beep, and the quantity column "Anz.".
  void SetUpGrid();
  // Serves the grid's notifications (answered as the grid expects); false for other messages.
  bool OnNotify(ui::UINT message, ui::LPARAM lParam);

  // The item of a row; null ends the rows.
  std::function<CMatArtikelSetItem*(int row)> itemAt;
  // The text cell: the item's text with the row's choice list.
  std::function<std::string(const CMatArtikelSetItem& item, int row)> text;
  // Every edit notification, whether or not the row has an item.
  std::function<void()> onEdit;
  // After the quantity took the value.
  std::function<void(CMatArtikelSetItem& item, int row, double value)> quantityChanged;
  std::function<void(CMatArtikelSetItem& item, int row, const char* chosen)> textChosen;
  // Without it the tick flag of the item follows.
  std::function<void(CMatArtikelSetItem& item, int row, bool on)> ticked;
  // After any edit of an item.
  std::function<void()> edited;
  // The current row changed (entered false) or a cell's button was pressed (entered true).
  std::function<void(int row, bool entered)> showRow;

 private:
  void Serve(NMGRIDCELL& cell);
  void Supply(NMGRIDCELL& cell, CMatArtikelSetItem& item);
  void Edit(NMGRIDCELL& cell, CMatArtikelSetItem& item);

  CMvkGridCtrl& grid_;
  Columns columns_;
};

// ---- the group of set tables a set dialog lists

// Looks the table up by name under the parent: a table without sub-tables is a set table (the caller's
// set is bound to it) whose parent is the group, else the table is the group. False when not found.
bool FindGroup(CMatTableBody* parent, const std::string& name, CMatArtikelSet* callerSet,
               CMatTableBody*& group);
struct ListedSet {
  CMatTableBody* table;
  std::string text;  // the group's display text of the set
};
// The set tables of the group in the order of their position values (column 1 of type 2; gaps left
// out), else in key order; hidden set tables and those without display text are not listed.
std::vector<ListedSet> ListedSets(CMatTableBody* group);
// The set table the group's default item names; null without one.
CMatTableBody* DefaultSet(CMatTableBody* group);
// The list entry standing for the set table; -1 when none does.
int EntryOf(const matdb::CDblListBox& list, const CMatTableBody* table);
// The set table of the list's selection (of the first entry when none is selected); null for none.
CMatTableBody* SelectedTable(const matdb::CDblListBox& list);
// The set object made for the set table; null when there is none.
template <class Set>
Set* SetOf(const std::vector<std::unique_ptr<Set>>& sets, const CMatTableBody* table) {
  for (const auto& set : sets)
    if (table && set->table == table) return set.get();
  return nullptr;
}
// Shows the picture of the set's own article (named like its set table), when it has one.
void ShowOwnPicture(CMatTableBody* setTable, CmvkImageWnd& picture);

// Shows the picture of the item's article (the window keeps its picture when there is none) and
// lets the delete button follow whether the item was added by hand.
void ShowItem(const CMatArtikelSetItem* item, CmvkImageWnd& picture, ui::CWnd* deleteButton);

}  // namespace matset
