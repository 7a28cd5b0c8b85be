#include "MatListSearch.h"
#include "os/AsciiCase.h"

#include "ui/Controls.h"
#include "ui/Panes.h"

#include <algorithm>
#include <cctype>

namespace matsearch {

namespace {

// Bytes of multi-byte characters count as letters.
bool IsWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u);
}

}  // namespace

bool Contains(const std::string& text, const std::string& wanted, bool wholeWords) {
  for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
    if (!wholeWords) return true;
    bool before = at > 0 && IsWordChar(text[at - 1]);
    size_t end = at + wanted.size();
    bool after = end < text.size() && IsWordChar(text[end]);
    if (!before && !after) return true;
  }
  return false;
}

bool ArticleMatches(MATHANDLE article, const std::string& wanted, bool wholeWords, bool matchCase) {
  const char* number = MatHandleToString(article);
  std::string shortText;
  MatGetKurzText(shortText, article);
  for (std::string text : {std::string(number ? number : ""), shortText}) {
    if (!matchCase) text = os::AsciiUpper(text);
    if (Contains(text, wanted, wholeWords)) return true;
  }
  return false;
}

int Step(const Walk& walk, const std::function<bool(MATHANDLE)>& matches) {
  ui::CListBox& list = *walk.list;
  int tabCount = walk.tabs ? walk.tabs->GetTabsNum() : 0;
  int startTab = walk.tabs ? walk.tabs->GetActiveTab() : -1;
  int start = std::max(list.GetCurSel(), 0);
  int index = start;
  int misses = 0;
  size_t budget = std::max(walk.budget, static_cast<size_t>(list.GetCount()) + 4);
  bool otherTabs = walk.allTabs && tabCount > 0 && walk.selectTab;
  while (budget-- > 0) {
    int count = list.GetCount();
    if (walk.forward) {
      if (++index >= count) {
        if (otherTabs) walk.selectTab((walk.tabs->GetActiveTab() + 1) % tabCount);
        index = 0;
      }
    } else if (--index < 0) {
      if (otherTabs) walk.selectTab((walk.tabs->GetActiveTab() + tabCount - 1) % tabCount);
      index = list.GetCount() - 1;
    }
    int tab = walk.tabs ? walk.tabs->GetActiveTab() : -1;
    if (index == start && (!walk.allTabs || tab == startTab)) break;
    MATHANDLE article =
        index >= 0 && index < list.GetCount() ? static_cast<MATHANDLE>(list.GetItemData(index)) : 0;
    if (!article) {
      if (++misses >= 2) break;
      continue;
    }
    if (matches(article)) return index;
  }
  return -1;
}

}  // namespace matsearch
