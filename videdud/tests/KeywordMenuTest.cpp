/*
 * Checks how a keyword menu is read from its text form, shown as a popup and turned back into the
 * chosen keyword. SetKeywords parses the text and reports a faulty one at once in a message box;
 * Show then asks the host for a command number and returns the matching keyword, or an empty
 * string. Scripted hosts stand in for the user, so no real menu or box appears.
 */
#include "KeywordMenu.h"
#include "ViewFixture.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

// Command numbers follow the items in text order from 1, and separators and parents use one up
// too. In the first text VW is 1, the separator 2 and the last item 3; in the nested one "Mehr" is
// 1, "Erstes" 2 and "Zweites" 3. Choosing a parent gives an empty keyword.
TEST(KeywordMenu, ShowsTheItemsAndGivesTheChosenKeyword) {
  ui::ScriptedHost host;
  ui::CWnd owner;
  owner.CreateEx(0, "Static", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0);
  const struct {
    const char* text;
    std::vector<std::string> shown;  // separators empty
    ui::UINT chosen;                 // 0: Escape or a click outside
    const char* keyword;
  } cases[] = {
      {"|CMD|<VW|Videdud||><SEPARATOR><3|Waschtisch barierefrei||>",
       {"Videdud", "", "Waschtisch barierefrei"},
       3,
       "3"},
      {"|CMD|<VW|Videdud||><SEPARATOR><3|Waschtisch barierefrei||>",
       {"Videdud", "", "Waschtisch barierefrei"},
       1,
       "VW"},
      {"|CMD|<VW|Videdud||><SEPARATOR><3|Waschtisch barierefrei||>",
       {"Videdud", "", "Waschtisch barierefrei"},
       0,
       ""},
      // A comma list gives its first part; the menu text defaults to the translated keyword.
      {"Wählen|CMD|<RH,raumhoch|RH,Raumhoch|Raumhoch|><-|Titel|-|>", {"Raumhoch"}, 1, "RH"},
      // An item with items is a sub-menu: only its items are commands.
      {"|CMD|<M|Mehr||<x|Erstes||><y|Zweites||>>", {"Mehr"}, 3, "y"},
      {"|CMD|<M|Mehr||<x|Erstes||><y|Zweites||>>", {"Mehr"}, 1, ""},
  };
  for (const auto& c : cases) {
    videdud::CKeywordMenu menu;
    menu.SetKeywords(c.text);
    std::vector<std::string> shown;
    // The handler refers to this round's case and list, so it is set anew for each case, before
    // Show calls it.
    host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
      shown = videdudtest::MenuTexts(request.menu);
      return c.chosen;
    };
    EXPECT_EQ(menu.Show(owner.m_hWnd, 1), c.keyword) << c.text << " " << c.chosen;
    EXPECT_EQ(shown, c.shown) << c.text;
  }
  owner.DestroyWindow();
}

TEST(KeywordMenu, KeepsThePromptAndTheKeywordLine) {
  videdud::CKeywordMenu menu;
  menu.SetKeywords("Höhe wählen|CMD|<RH,raumhoch|Raum hoch,RH||><SEPARATOR><-|Titel||>");
  EXPECT_EQ(menu.Prompt(), "Höhe wählen");
  EXPECT_EQ(menu.Keywords(), (std::vector<std::string>{"RH", "raumhoch"}));
  // Signs that are no letters or digits become "-".
  EXPECT_EQ(menu.Translated(), (std::vector<std::string>{"Raum-hoch", "RH"}));
  // The line holds the translated keywords, a "_" and then the original ones, each followed by a
  // blank.
  EXPECT_EQ(menu.KeywordLine(), "Raum-hoch RH _ RH raumhoch ");
  // The title counts as an item here, although the popup above does not show it.
  ASSERT_EQ(menu.Items().size(), 3u);
  EXPECT_EQ(menu.Items()[0].keyword, "_RH");
  EXPECT_TRUE(menu.Items()[1].separator);
  EXPECT_EQ(menu.Items()[2].text, "Titel");
}

// "A,B" has two keywords and "X" is one translation, so parsing alone brings up the box, with the
// whole text quoted.
TEST(KeywordMenu, DifferingKeywordCountsAreShownAsAnError) {
  os::RecordingMessageBoxHost boxes;
  videdud::CKeywordMenu menu;
  menu.SetKeywords("|CMD|<A,B|X||>");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Error:Number of translated keywords does not match the original number!\nTranslated Keywords: "
            "|CMD|<A,B|X||>");
  EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONERROR);
  // Items without keywords count nothing.
  menu.SetKeywords("|CMD|<SEPARATOR><-|Titel||><|Leer||>");
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
