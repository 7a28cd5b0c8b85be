#include "MainWnd.h"
#include "ModuleShell.h"
#include "NetObject.h"
#include "ReportUtil.h"
#include "WaitMessage.h"

#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

class PaintAnswer : public ui::CWnd {
 public:
  int paints = 0;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_PAINT) {
      ++paints;
      return 42;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

TEST(ReportUtil, LevelsAreClamped) {
  struct Case {
    bool hint;
    int level;
    int stored;
  };
  const Case cases[] = {{false, 0, 1},       {false, -7, 1},  {false, 1, 1},   {false, 1000, 1000},
                        {false, 5000, 1000}, {true, 0, 1001}, {true, 1, 1001}, {true, 500, 1500},
                        {true, 5000, 2000},  {true, -3, 1001}};
  for (const Case& c : cases) {
    mvkReportUtil list;
    c.hint ? list.addHint(c.level, "T", "x") : list.addError(c.level, "T", "x");
    ASSERT_EQ(list.getCount(), 1u);
    EXPECT_EQ(list.getAt(0).level, c.stored) << c.hint << " " << c.level;
  }
}

TEST(ReportUtil, TextJoinsTitleAndDropsBlanksAfterLineBreaks) {
  struct Case {
    const char* title;
    const char* text;
    const char* joined;
  };
  const Case cases[] = {{"T", "a\n b", "T:\na\nb"},
                        {"T", "a\nb", "T:\na\nb"},
                        {"T", "a\n  b", "T:\na\n b"},
                        {"", "", ":\n"},
                        {"Fehler", " a\n b\n c", "Fehler:\na\nb\nc"}};
  for (const Case& c : cases) {
    mvkReportUtil list;
    list.addError(1, c.title, c.text);
    EXPECT_EQ(list.getAt(0).text, c.joined);
  }
}

TEST(ReportUtil, MergeKeepsOneEntryWithTheHigherLevel) {
  mvkNetObject first, second;
  mvkReportUtil list;
  list.addError(3, "T", "gleich", 1, 2, &first, 1, 2, 3, true);
  list.addError(7, "T", "gleich", 5, 6, &second, 4, 5, 6, true);
  ASSERT_EQ(list.getCount(), 1u);
  const mvkReportUtil::report& r = list.getAt(0);
  EXPECT_EQ(r.level, 7);
  EXPECT_EQ(r.number1, 5);
  EXPECT_EQ(r.number2, 6);
  EXPECT_EQ(r.object, &second);
  EXPECT_EQ(r.x, 4);
  EXPECT_EQ(r.z, 6);
  // A lower level changes nothing.
  list.addError(2, "T", "gleich", 9, 9, &first, 9, 9, 9, true);
  EXPECT_EQ(list.getAt(0).level, 7);
  EXPECT_EQ(list.getAt(0).object, &second);
  // Case counts; without merge every call adds.
  list.addError(1, "T", "Gleich", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  list.addError(7, "T", "gleich");
  EXPECT_EQ(list.getCount(), 3u);
  EXPECT_EQ(list.getAt(2).x, HUGE_VAL);
  EXPECT_EQ(list.getAt(2).object, nullptr);
}

// Merging always meets the first entry with the text, whether added merged or not, moved in or cleared.
TEST(ReportUtil, MergeMeetsTheFirstEntryWithTheText) {
  mvkReportUtil list;
  list.addError(2, "T", "a");
  list.addError(1, "T", "a");
  list.addError(5, "T", "a", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  ASSERT_EQ(list.getCount(), 2u);
  EXPECT_EQ(list.getAt(0).level, 5);
  EXPECT_EQ(list.getAt(1).level, 1);

  mvkReportUtil other;
  other.addError(3, "T", "b");
  other.addError(4, "T", "a");
  list.takeFrom(other);
  EXPECT_EQ(other.getCount(), 0u);
  other.addError(1, "T", "b", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  EXPECT_EQ(other.getCount(), 1u);  // the moved entries left the other list's merging too
  list.addError(9, "T", "b", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  list.addError(9, "T", "a", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  ASSERT_EQ(list.getCount(), 4u);
  EXPECT_EQ(list.getAt(0).level, 9);
  EXPECT_EQ(list.getAt(2).level, 9);
  EXPECT_EQ(list.getAt(3).level, 4);

  list.clear();
  list.addError(1, "T", "a", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  list.addError(2, "T", "a", 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  ASSERT_EQ(list.getCount(), 1u);
  EXPECT_EQ(list.getAt(0).level, 2);
}

TEST(ReportUtil, State) {
  mvkReportUtil list;
  EXPECT_EQ(list.getState(), 0);
  EXPECT_FALSE(list.hasErrors());
  list.addHint(1, "H", "a");
  list.addHint(1000, "H", "b");
  EXPECT_EQ(list.getState(), 2);
  EXPECT_FALSE(list.hasErrors());
  list.addError(1000, "E", "c");
  EXPECT_EQ(list.getState(), 1);
  EXPECT_TRUE(list.hasErrors());
  list.clear();
  EXPECT_EQ(list.getState(), 0);
  EXPECT_EQ(list.getCount(), 0u);
}

TEST(ModuleMessageBox, Captions) {
  struct Case {
    const char* name;
    const char* title;  // null: the module supplies none
    const char* caption;
    std::string shown;
  };
  ui::CWinApp app("Anwendung");
  const std::vector<Case> cases = {
      {"given caption", "Marvek Trinkwasserberechnung", "Frage", "Frage"},
      {"report title", "Marvek Trinkwasserberechnung", "", "Marvek Trinkwasserberechnung"},
      {"both empty", "", "", ui::AfxGetAppName()},
      {"no title service", nullptr, "", ui::AfxGetAppName()},
  };
  for (const Case& c : cases) {
    mvkModuleShell shell;
    if (c.title) shell.reportTitle = [t = std::string(c.title)] { return t; };
    setModuleShell(shell);
    os::RecordingMessageBoxHost boxes;
    boxes.Answer(os::IDNO);
    EXPECT_EQ(mvkMessageBox("Text", os::MB_YESNO, c.caption), os::IDNO) << c.name;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.boxes[0].caption, c.shown) << c.name;
    EXPECT_EQ(boxes.boxes[0].text, "Text");
    EXPECT_EQ(boxes.boxes[0].style, os::MB_YESNO | os::MB_TOPMOST) << c.name;
  }
  setModuleShell({});
}

// The caption is chosen without a window or an application.
TEST(ModuleMessageBox, CaptionWithoutWindows) {
  const struct {
    const char* title;  // null: the module supplies none
    const char* caption;
    const char* shown;
  } cases[] = {
      {"Titel", "Frage", "Frage"}, {"Titel", "", "Titel"},      {"", "", ""},
      {nullptr, "", ""},           {nullptr, "Frage", "Frage"},
  };
  for (const auto& c : cases) {
    mvkModuleShell shell;
    if (c.title) shell.reportTitle = [t = std::string(c.title)] { return t; };
    setModuleShell(shell);
    EXPECT_EQ(mvkMessageBoxCaption(c.caption), c.shown) << (c.title ? c.title : "none") << " " << c.caption;
  }
  setModuleShell({});
}

TEST(ModuleMessageBox, OwnedByTheMainWindow) {
  ui::CWinApp app("Anwendung");
  ui::CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, "Frame", "Haupt", ui::WS_OVERLAPPEDWINDOW, ui::RECT{0, 0, 400, 300}, nullptr, 0));
  app.m_pMainWnd = &main;
  setModuleShell({[] { return std::string("Titel"); }, {}});
  os::RecordingMessageBoxHost boxes;
  mvkMessageBox("Text");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].owner, main.m_hWnd);
  setModuleShell({});
  app.m_pMainWnd = nullptr;
}

TEST(MainWindow, NoneWithoutMainWindow) {
  EXPECT_EQ(getMainWnd(), nullptr);
  EXPECT_EQ(redrawDrawing(), 0);
  ui::CWinApp app("Anwendung");
  EXPECT_EQ(getMainWnd(), nullptr);
}

TEST(MainWindow, RedrawReturnsThePaintAnswer) {
  ui::CWinApp app("Anwendung");
  PaintAnswer main;
  ASSERT_TRUE(
      main.CreateEx(0, "Frame", "Haupt", ui::WS_OVERLAPPEDWINDOW, ui::RECT{0, 0, 400, 300}, nullptr, 0));
  app.m_pMainWnd = &main;
  EXPECT_EQ(getMainWnd(), main.m_hWnd);
  EXPECT_EQ(redrawDrawing(), 42);
  EXPECT_EQ(main.paints, 1);
  app.m_pMainWnd = nullptr;
}

TEST(WaitMessageHolder, OneHolderForTheModule) {
  mvkWaitMessageHolder* holder = mvkWaitMessageHolder::getInstance();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(mvkWaitMessageHolder::getInstance(), holder);
  ASSERT_NE(holder->get(), nullptr);
  EXPECT_EQ(holder->get(), mvkWaitMessageHolder::getInstance()->get());
  holder->hide();
}
