/*
 * Tests the owner-drawn list box and the two dialogs that choose an article from such a list. The
 * list box tests render the control into an image and compare pixels and item heights with its
 * colour members. The dialog tests fill a record with three pipes, queue steps on a
 * ui::ScriptedHost and then call MatChooseArticle or MatPickArticle, which run the steps while
 * their dialog is open. Picture files written beforehand show which preview is found for an
 * article.
 */
#include "DialogTestUtil.h"
#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "ui/Paint.h"

#include <cmath>

namespace {

// A parent window with a CDblListBox on it.
struct ListFixture {
  ListFixture() {
    top.CreateEx(0, "#32770", "Liste", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 300, 400}, nullptr, 0);
    list.Create(
        ui::WS_CHILD | ui::WS_VISIBLE | ui::LBS_OWNERDRAWVARIABLE | ui::LBS_HASSTRINGS | ui::LBS_NOTIFY,
        ui::RECT{0, 0, 200, 300}, &top, 2004);
  }
  // The destructor body runs before the members go, so the windows are destroyed while both window
  // objects still exist.
  ~ListFixture() { top.DestroyWindow(); }
  // Draws the list into an image of 200 by 300 and keeps the pixels row by row, so that x = 3, y =
  // 2 is entry 403. Pixel() reads this copy: paint first, and again after each change to the list.
  void Paint() {
    auto dc = gfx::DC::CreateImage(200, 300);
    ui::PaintWindow(list.m_hWnd, *dc);
    const gfx::Bitmap* image = dc->GetImage();
    pixels_.clear();
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 200; ++x) pixels_.push_back(image->GetPixel(x, y));
  }
  uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * 200 + x)]; }
  // Measures with the list's own font, since another font would give other heights. The result is
  // the height of one line even when the text contains line breaks.
  int TextHeight(const std::string& text) {
    ui::CClientDC dc(&list);
    if (ui::CFont* font = list.GetFont()) dc.SelectObject(font);
    return dc.GetTextExtent(text).cy;
  }
  ui::CWnd top;
  matdb::CDblListBox list;
  std::vector<uint32_t> pixels_;
};

TEST(DblListBox, ColoursFollowTheSystemColours) {
  // The colours are ready without a window, as soon as the object is constructed.
  matdb::CDblListBox list;
  ui::COLORREF window = ui::GetSysColor(ui::COLOR_WINDOW);
  ui::COLORREF highlight = ui::GetSysColor(ui::COLOR_HIGHLIGHT);
  ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
  auto channel = [](int shift, ui::COLORREF c) { return static_cast<int>((c >> shift) & 0xFF); };
  for (int shift : {0, 8, 16}) {
    SCOPED_TRACE(shift);
    // Red with the default colours: (7 * 255 + 3 * 0) / 10 = 178 in whole numbers, and 178 * 225 /
    // 255 rounds to 157. The order of rounding matters, because the colours are compared exactly.
    int mixed = (7 * channel(shift, window) + 3 * channel(shift, highlight)) / 10;
    EXPECT_EQ(channel(shift, list.selectionColor), static_cast<int>(std::lround(mixed * 225.0 / 255.0)));
    const std::pair<ui::COLORREF, int> stripes[] = {
        {list.stripe90, 90}, {list.stripe50, 50}, {list.stripe65, 65}, {list.stripe30, 30}};
    for (auto [stripe, percent] : stripes) {
      int v = channel(shift, face);
      // A stripe moves the button face towards white by its percentage: 240 + 15 * 50 / 100 = 247,
      // with the fraction cut off.
      EXPECT_EQ(channel(shift, stripe), v + (255 - v) * percent / 100) << percent;
    }
  }
  EXPECT_EQ(list.frameColor, highlight);
  // The defaults of the ui layer: white window, highlight RGB(0, 120, 215), face RGB(240, 240, 240).
  EXPECT_EQ(list.selectionColor, ui::RGB(157, 189, 214));
  EXPECT_EQ(list.stripe50, ui::RGB(247, 247, 247));
}

TEST(DblListBox, ItemHeightsCountLinesOrUseTheFixedCount) {
  struct Case {
    int lineCount;
    const char* text;
    int lines;
  };
  // A count of 0 takes the lines from the text; any other count applies to each item, whether its
  // text has more lines or fewer.
  const Case cases[] = {
      {0, "eins\nzwei\ndrei", 3}, {2, "eins\nzwei\ndrei", 2}, {0, "eins", 1}, {2, "eins", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ListFixture f;
    // Has to come before AddString, because a list with variable item heights measures an item
    // when it is added.
    f.list.SetLineCount(c.lineCount);
    f.list.AddString(c.text);
    EXPECT_EQ(f.list.GetItemHeight(0), static_cast<int>(f.TextHeight(c.text) * c.lines * 1.1));
  }
}

TEST(DblListBox, AnItemWithAPictureIsAtLeastThePictureHigh) {
  ListFixture f;
  f.list.SetLineCount(1);
  // The picture belongs to an index and is set before the item exists, so that its height counts
  // when the item is measured.
  f.list.SetPicture(0, std::make_unique<gfx::Bitmap>(10, 60, ui::RGB(255, 0, 0)));
  f.list.AddString("Bild");
  // The 60 rows of the picture plus a margin of 2 above and below.
  EXPECT_EQ(f.list.GetItemHeight(0), 64);
  f.Paint();
  EXPECT_EQ(f.Pixel(3, 3), ui::RGB(255, 0, 0));   // unscaled at 2, 2
  EXPECT_NE(f.Pixel(13, 3), ui::RGB(255, 0, 0));  // ten pixels wide only
  f.list.ResetContent();
  EXPECT_EQ(f.list.GetCount(), 0);
  f.list.AddString("Ohne");
  EXPECT_LT(f.list.GetItemHeight(0), 64);  // the picture went with the reset
}

TEST(DblListBox, StripesBelowTheItemsFollowTheCount) {
  for (int count : {3, 4}) {
    SCOPED_TRACE(count);
    ListFixture f;
    f.list.SetLineCount(1);
    for (int i = 0; i < count; ++i) f.list.AddString("Zeile");
    f.list.SetCurSel(1);
    f.Paint();
    // The area below continues the alternation. After three items the next index would be 3, which
    // is odd and gets stripe90; after four it would be 4, which gets stripe50.
    EXPECT_EQ(f.Pixel(100, 290), count % 2 ? f.list.stripe90 : f.list.stripe50);
    ui::RECT r0, r1, r2;
    f.list.GetItemRect(0, &r0);
    f.list.GetItemRect(1, &r1);
    f.list.GetItemRect(2, &r2);
    // x = 195 lies to the right of the text, so the pixel shows the background.
    EXPECT_EQ(f.Pixel(195, r0.top + 1), f.list.stripe50);        // even index
    EXPECT_EQ(f.Pixel(195, r1.top + 1), f.list.selectionColor);  // selected, inside its frame
    EXPECT_EQ(f.Pixel(0, r1.top + 1), f.list.frameColor);
    EXPECT_EQ(f.Pixel(195, r2.top + 1), f.list.stripe50);
  }
}

TEST(DblListBox, ADisabledListDrawsGreyTextOnPaleStripes) {
  ListFixture f;
  f.list.SetLineCount(1);
  f.list.AddString("WWWWWWWW");
  f.list.AddString("WWWWWWWW");
  f.list.EnableWindow(ui::FALSE);
  f.Paint();
  ui::RECT r1;
  f.list.GetItemRect(1, &r1);
  EXPECT_EQ(f.Pixel(195, 2), f.list.stripe30);
  EXPECT_EQ(f.Pixel(195, r1.top + 1), f.list.stripe65);
  EXPECT_EQ(f.Pixel(100, 290), ui::GetSysColor(ui::COLOR_BTNFACE));
  // Looks through the left part of the first item for both colours: the grey must occur somewhere,
  // black nowhere.
  bool grey = false, black = false;
  for (int y = 0; y < r1.top; ++y)
    for (int x = 0; x < 100; ++x) {
      grey |= f.Pixel(x, y) == ui::RGB(0xB4, 0xB4, 0xB4);
      black |= f.Pixel(x, y) == ui::RGB(0, 0, 0);
    }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(black);
}

TEST(DblListBox, ADisabledEmptyListGetsOneEmptyItemWhenErased) {
  ListFixture f;
  f.list.EnableWindow(ui::FALSE);
  // Painting changes the content here: erasing the background of a disabled empty list inserts the
  // item, so the count differs before and after.
  f.Paint();
  EXPECT_EQ(f.list.GetCount(), 1);
  EXPECT_EQ(f.list.GetText(0), "");
}

TEST(DblListBox, ItemsKeepInsertionOrder) {
  ListFixture f;
  for (const char* text : {"Zebra", "Apfel", "Mitte"}) f.list.AddString(text);
  EXPECT_EQ(f.list.GetText(0), "Zebra");
  EXPECT_EQ(f.list.GetText(1), "Apfel");
  EXPECT_EQ(f.list.GetText(2), "Mitte");
  ui::COMPAREITEMSTRUCT compare;
  // The comparison yields a positive result even for an empty structure, so it never moves a new
  // item ahead of an older one.
  EXPECT_GT(f.list.CompareItem(&compare), 0);
}

class ChooseArticle : public MatDialogTest {
 public:
  void SetUp() override {
    MatDialogTest::SetUp();
    ASSERT_NE(CreateRecord(), nullptr);
    table_ = MatCreateTable(nullptr, "Rohre", MAT_STRING, 1);
    ASSERT_NE(table_, nullptr);
    // The handles are stored in this order, so articles_[0] to articles_[2] are R15, R18 and R22.
    // Each key also gets a value of its own in the table, which the list must not show in place of
    // the short text.
    for (auto [number, text] : {std::pair{"R15", "Rohr 15"}, {"R18", "Rohr 18"}, {"R22", "Rohr 22"}}) {
      MATHANDLE article = Article(number, text);
      MatAddKey(table_, article);
      MatSetValue("eigener Wert", table_, article, 0, 0);
      articles_.push_back(article);
    }
  }
  CMatTableBody* table_ = nullptr;
  std::vector<MATHANDLE> articles_;
};

TEST_F(ChooseArticle, ListsTheFirstEntryThenTheKeysByShortText) {
  ui::ScriptedHost host;
  std::vector<std::pair<std::string, uintptr_t>> entries;
  std::string caption;
  host.Then([&](ui::HWND modal) {
    caption = ui::GetWindowText(modal);
    ui::CListBox* list = static_cast<ui::CListBox*>(ui::CWnd::FromHandle(ui::GetDlgItem(modal, 2004)));
    for (int i = 0; i < list->GetCount(); ++i) entries.emplace_back(list->GetText(i), list->GetItemData(i));
    // The preset is articles_[1], but the "(keines)" entry in front moves it to index 2.
    EXPECT_EQ(list->GetCurSel(), 2);  // the preset article
    EXPECT_EQ(ui::GetWindowContextHelpId(modal), 0u);
    // This dialog uses the bare control id for help, without a dialog part.
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 2004)), 2004u);
    ClickButton(modal, ui::IDOK);
  });
  MATHANDLE handle = articles_[1];
  EXPECT_EQ(MatChooseArticle(handle, nullptr, "Rohre", "Rohr wählen", "(keines)"), ui::IDOK);
  EXPECT_EQ(caption, "Rohr wählen");
  // Each entry carries its article's handle as item data; the entry in front carries 0, which
  // stands for no article.
  std::vector<std::pair<std::string, uintptr_t>> expected{
      {"(keines)", 0}, {"Rohr 15", articles_[0]}, {"Rohr 18", articles_[1]}, {"Rohr 22", articles_[2]}};
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(handle, articles_[1]);
}

// The handle is updated with each selection, so a caller has to look at the return value and not
// at the handle to recognise a cancelled choice.
TEST_F(ChooseArticle, CancelAfterASelectionHandsBackTheLastSelection) {
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 2); });
  host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  MATHANDLE handle = articles_[0];
  EXPECT_EQ(MatChooseArticle(handle, nullptr, "Rohre", "", ""), ui::IDCANCEL);
  // The text for the first entry is empty, so no such entry is made and index 2 is the third
  // article.
  EXPECT_EQ(handle, articles_[2]);
}

TEST_F(ChooseArticle, AMissingTableLeavesOnlyTheFirstEntry) {
  ui::ScriptedHost host;
  int count = -1;
  host.Then([&](ui::HWND modal) {
    count = static_cast<int>(ui::SendMessage(ui::GetDlgItem(modal, 2004), ui::LB_GETCOUNT));
    ui::PressKey(ui::VK_ESCAPE);
  });
  MATHANDLE handle = 0;
  // A table that cannot be found still opens the dialog, with nothing but "(keines)" to choose.
  MatChooseArticle(handle, nullptr, "Fehlt", "", "(keines)");
  EXPECT_EQ(count, 1);
}

TEST_F(ChooseArticle, ThePreviewFallsBackToEightCharactersThenDefault) {
  WriteBmp(Path("BMP/LANGNAME.BMP"), 4, 3, ui::RGB(10, 20, 30));
  WriteBmp(Path("BMP/default.bmp"), 5, 5, ui::RGB(1, 2, 3));
  WriteBmp(Path("BMP/Exakt.BMP"), 6, 2, ui::RGB(4, 5, 6));
  std::filesystem::create_directories(Path("anderswo"));
  WriteBmp(Path("anderswo/voll.bmp"), 7, 7, ui::RGB(7, 8, 9));
  WriteAll(Path("BMP/KAPUTT.BMP"), "BM kein Bild");
  struct Case {
    std::string name;
    std::string file;
    int width;
  };
  // The full name is tried first, then its first eight characters, LANGNAME1234 becoming LANGNAME,
  // and last default.bmp. An unreadable picture and an empty name also end at the default, while a
  // full path is used as it is. Each file has its own width, so the width proves which picture was
  // loaded.
  const Case cases[] = {
      {"Exakt", "BMP/Exakt.BMP", 6},       {"LANGNAME1234", "BMP/LANGNAME.BMP", 4},
      {"unbekannt", "BMP/default.bmp", 5}, {"KAPUTT", "BMP/default.bmp", 5},
      {"", "BMP/default.bmp", 5},          {Path("anderswo/voll.bmp"), "anderswo/voll.bmp", 7},
  };
  CChooseMatDlg dialog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.LoadPreview(c.name);
    ASSERT_NE(dialog.GetPreview(), nullptr);
    EXPECT_EQ(dialog.GetPreviewPath(), Path(c.file));
    EXPECT_EQ(dialog.GetPreview()->Width(), c.width);
  }
  std::filesystem::remove(Path("BMP/default.bmp"));
  // With the default gone as well, the preview has to become null; the picture from the last case
  // must not remain.
  dialog.LoadPreview("unbekannt");
  EXPECT_EQ(dialog.GetPreview(), nullptr);
}

TEST_F(ChooseArticle, ASelectionShowsTheArticlePicture) {
  WriteBmp(Path("BMP/default.bmp"), 5, 5, ui::RGB(1, 2, 3));
  WriteBmp(Path("BMP/Default.BMP"), 5, 5, ui::RGB(1, 2, 3));
  ui::ScriptedHost host;
  std::string shown;
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 0); });
  host.Then([&](ui::HWND modal) {
    auto* dialog = static_cast<CChooseMatDlg*>(ui::CWnd::FromHandlePermanent(modal));
    shown = dialog->GetPreviewPath();
    ui::PressKey(ui::VK_ESCAPE);
  });
  MATHANDLE handle = articles_[0];
  MatChooseArticle(handle, nullptr, "Rohre", "", "(keines)");
  // Index 0 is the "(keines)" entry, so the handle drops from the preset article to 0 although
  // Escape closes the dialog.
  EXPECT_EQ(handle, 0u);
  EXPECT_FALSE(shown.empty());
}

TEST_F(ChooseArticle, ThePickerListsArticlesWithShortTextAndReturnsTheLastSelection) {
  MATHANDLE without = Article("OHNE", nullptr);
  // The article without short text sits in the middle, so list and vector indexes part ways: entry
  // 1 is the third element, articles_[0]. The list keeps the order given and does not sort.
  std::vector<MATHANDLE> offered{articles_[2], without, articles_[0]};
  {
    ui::ScriptedHost host;
    std::vector<std::string> texts;
    bool okBefore = true, okAfter = false;
    host.Then([&](ui::HWND modal) {
      ui::HWND list = ui::GetDlgItem(modal, 2004);
      auto* box = static_cast<ui::CListBox*>(ui::CWnd::FromHandle(list));
      for (int i = 0; i < box->GetCount(); ++i) texts.push_back(box->GetText(i));
      okBefore = ui::IsWindowEnabled(ui::GetDlgItem(modal, ui::IDOK));
      EXPECT_EQ(ui::GetWindowContextHelpId(list), 0x083E0000u + 2004u);
      ClickEntry(list, 1);
    });
    host.Then([&](ui::HWND modal) {
      okAfter = ui::IsWindowEnabled(ui::GetDlgItem(modal, ui::IDOK));
      ui::PressKey(ui::VK_ESCAPE);
    });
    // Escape does not discard the choice: the article last selected is returned.
    EXPECT_EQ(MatPickArticle(7, &offered), articles_[0]);
    EXPECT_EQ(texts, (std::vector<std::string>{"Rohr 22", "Rohr 15"}));
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
  }
  {
    ui::ScriptedHost host;
    host.Then([](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
    // Only when nothing was ever selected does the picker return 0; the same holds below when it
    // is given no articles at all.
    EXPECT_EQ(MatPickArticle(0, &offered), 0u);
  }
  ui::ScriptedHost host;
  host.Then([](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  EXPECT_EQ(MatPickArticle(0, nullptr), 0u);
}

TEST_F(ChooseArticle, ThePickerLoadsTheSamePictureFileOnce) {
  // Both articles fall back to the record's default picture.
  WriteBmp(Path("BMP/default.bmp"), 5, 5, ui::RGB(1, 2, 3));
  std::vector<MATHANDLE> offered{articles_[0], articles_[1]};
  // The counter runs on across calls, so only its growth during this test is compared.
  int before = MatPickArticleLoadCount();
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 0); });
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 1); });
  host.Then([&](ui::HWND) { ui::PressKey(ui::VK_RETURN); });
  // The second selection changes the article but leads to the same file path, so the picture
  // already loaded is kept and the counter grows by 1.
  EXPECT_EQ(MatPickArticle(0, &offered), articles_[1]);
  EXPECT_EQ(MatPickArticleLastFile(), Path("BMP/default.bmp"));
  EXPECT_EQ(MatPickArticleLoadCount() - before, 1);
}

}  // namespace
