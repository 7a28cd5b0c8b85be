#pragma once

// The text search over an article list box with group tabs that the article dialogs share.

#include "ArticleDb.h"

#include <cstddef>
#include <functional>
#include <string>

namespace ui {
class CListBox;
class CMFCTabCtrl;
}  // namespace ui

namespace matsearch {

// The text holds wanted; with whole words only where neither neighbour is a letter or a digit.
bool Contains(const std::string& text, const std::string& wanted, bool wholeWords);
// wanted occurs in the article number, else in the short text (both upper-cased unless matchCase).
bool ArticleMatches(MATHANDLE article, const std::string& wanted, bool wholeWords, bool matchCase);

struct Walk {
  ui::CListBox* list = nullptr;
  ui::CMFCTabCtrl* tabs = nullptr;     // null: no tabs
  std::function<void(int)> selectTab;  // activates a tab; the list then holds its entries
  bool forward = true;
  bool allTabs = true;
  size_t budget = 0;  // steps at most, so that the walk always ends
};

// Steps from the list's selection (0 when none) entry by entry, past the ends into the neighbouring
// tab when allTabs, else round the list; stops back at the start entry of the start tab, or at the
// second entry without an article. The index of the first entry that matches, -1 for none.
int Step(const Walk& walk, const std::function<bool(MATHANDLE)>& matches);

}  // namespace matsearch
