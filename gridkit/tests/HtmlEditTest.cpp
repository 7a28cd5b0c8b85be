#include "GridHtmlEdit.h"
#include "GridTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(HtmlEditor, DocumentComesBackByteEqualWhenNotEdited) {
  RecordingOwner owner;
  CWnd grid;
  grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &owner, 1);
  CGridHtmlEditCtrl& editor = GridHtmlEditor();
  EXPECT_EQ(&editor, &GridHtmlEditor());
  std::string out = "x";
  EXPECT_FALSE(editor.GetDocumentHTML(out));
  EXPECT_EQ(out, "");
  ASSERT_TRUE(editor.CreateOverCell(&grid, {10, 20, 110, 40}));
  RECT r;
  editor.GetWindowRect(&r);
  grid.ScreenToClient(&r);
  EXPECT_EQ(r, (RECT{10, 19, 110, 42}));
  EXPECT_EQ(editor.GetDlgCtrlID(), 999);
  EXPECT_EQ(GetFocus(), editor.m_hWnd);
  const std::string documents[] = {
      MakeHtmlCellDocument("Rohr DN 20"),
      "<html>\r\n<body>\tÄÖÜ &amp; <b>fett</b>\n</body></html>\r\n",
      "a\rb\n\nc",
      "",
  };
  for (const std::string& doc : documents) {
    editor.SetDocumentHTML(doc);
    ASSERT_TRUE(editor.GetDocumentHTML(out));
    EXPECT_EQ(out, doc);
  }
  editor.SetDocumentHTML("<p>a</p>");
  editor.SetSel(4, 4);
  editor.SendMessage(WM_CHAR, 'b', 1);
  editor.GetDocumentHTML(out);
  EXPECT_EQ(out, "<p>ab</p>");
  editor.DestroyWindow();
  EXPECT_FALSE(editor.GetDocumentHTML(out));
}

TEST(HtmlEditor, NewCellsGetTheDocumentFrame) {
  EXPECT_EQ(
      MakeHtmlCellDocument("Text"),
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><HTML><HEAD><META "
      "http-equiv=Content-Type "
      "content=\"text/html; charset=unicode\"><META content=\"MSHTML 6.00.6001.18183\" name=GENERATOR></HEAD>"
      "<BODY><FONT size=2>Text</FONT></BODY></HTML>");
}

}  // namespace
