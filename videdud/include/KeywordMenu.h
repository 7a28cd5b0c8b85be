#pragma once
// The keyword menu: a keyword text ("prompt|CMD|<keyword|translated|menu text|bitmap|key>...", items
// nested in items making sub-menus) becomes a popup menu; showing it gives the chosen keyword.

#include "ui/Defs.h"

#include <memory>
#include <string>
#include <vector>

namespace videdud {

class CKeywordMenu {
 public:
  struct Item {
    std::string keyword;  // "_" + the keyword returned
    std::string text;
    unsigned command = 0;  // 1, 2, ... in the order of parsing
    int checked = 0;
    int enabled = 0;
    int bitmap = 0;
    int key = 0;
    bool separator = false;
    std::vector<Item> items;
  };

  CKeywordMenu();
  // Clears the menu and parses the text; differing keyword counts are shown as an error.
  void SetKeywords(const std::string& text);
  const std::string& Prompt() const { return prompt_; }
  const std::string& KeywordLine() const { return line_; }
  const std::vector<std::string>& Keywords() const { return keywords_; }
  const std::vector<std::string>& Translated() const { return translated_; }
  const std::vector<Item>& Items() const { return items_; }

  // Shows the menu and gives the chosen keyword, empty when nothing was chosen. code 0 with no point:
  // at the position remembered; a code without point: at the cursor; code and point are remembered.
  std::string Show(ui::HWND owner, int code = 0, const ui::POINT* point = nullptr);

  // Signs a translated keyword may hold besides letters and digits.
  std::string allowedSigns = "_";

 private:
  void Parse(const std::string& items, std::vector<Item>& into);
  std::string prompt_, line_;
  std::vector<std::string> keywords_, translated_;
  std::vector<Item> items_;
  unsigned next_ = 1;
};

}  // namespace videdud
