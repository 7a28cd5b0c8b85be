#include "GridTestSupport.h"
#include "os/Registry.h"
#include "ui/App.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace ui;

namespace {

std::string TextOf(CGrColumn& column, int row = 0) {
  std::string text = "<unchanged>";
  column.GetCell(row)->GetText(column, text);
  return text;
}

void SetText(CGrCell* cell, const char* text) {
  cell->ClearValue();
  cell->value.text = strdup(text);
}

TEST(CellModel, NumberTexts) {
  struct Case {
    int kind;
    std::string format;
    double real;
    int integer;
    std::string text;
  } cases[] = {
      {GK_AMOUNT, "", 999.999, 0, "1.000,00"},
      {GK_AMOUNT, "", -1234567.891, 0, "-1.234.567,89"},
      {GK_AMOUNT, "", 12.5, 0, "12,50"},
      {GK_AMOUNT, "", -0.5, 0, "-0,50"},
      {GK_AMOUNT, "", 123456.0, 0, "123.456,00"},
      {GK_REAL, "", 3.14159, 0, "3.14"},
      {GK_REAL, "%.3f m", 2.0, 0, "2.000 m"},
      {GK_REAL, "%s", 2.0, 0, "2.00"},  // a format that does not fit the value is not used
      {GK_INT, "", 0, -42, "-42"},
      {GK_INT, "%04d mm", 0, 7, "0007 mm"},
      {GK_INT, "%d %d", 0, 7, "7"},
      {GK_INT, "%n", 0, 7, "7"},
      {GK_UINT, "", 0, 5, "5"},
      {GK_CHECK, "", 0, 1, "1"},
      {GK_CHECK2, "", 0, 0, "0"},
  };
  for (const Case& c : cases) {
    CGrColumn column(c.kind, "T", c.format, 10, 0, 0);
    CGrCell* cell = column.GetCell(0);
    if (c.kind == GK_REAL || c.kind == GK_AMOUNT)
      cell->value.d = c.real;
    else
      cell->value.i = c.integer;
    EXPECT_EQ(TextOf(column), c.text) << c.kind << " " << c.format;
  }
  // Kinds without display text leave the text as it was.
  for (int kind : {GK_COLORINDEX, GK_TRUECOLOR, GK_DATE, GK_HTML}) {
    CGrColumn column(kind, "T", "", 10, 0, 0);
    EXPECT_EQ(TextOf(column), "<unchanged>") << kind;
  }
}

TEST(CellModel, TextsExpandTabsAndStopAtTheBar) {
  struct Case {
    const char* value;
    std::string format;
    uint32_t flags;
    std::string text;
  } cases[] = {
      {"ab\tc", "", 0, "ab      c"},
      {"ab\ncd\tx", "", 0, "ab\ncd      x"},
      {"\tx", "", 0, "        x"},
      {"äb\tc", "", 0, "äb      c"},  // characters, not bytes
      {"x|y|z", "", 0, "x"},
      {"x|y|z", "", GF_VERBATIM, "x|y|z"},
      {"Rohr|a|b", "[%s]", 0, "[Rohr"},
      {"Rohr|a", "[%s]", GF_VERBATIM, "[Rohr|a]"},
      {"Rohr", "%d", 0, "Rohr"},
  };
  for (const Case& c : cases) {
    CGrColumn column(GK_TEXT, "T", c.format, 10, c.flags, 0);
    SetText(column.GetCell(0), c.value);
    EXPECT_EQ(TextOf(column), c.text) << c.value;
  }
  CGrColumn empty(GK_TEXTREF, "T", "", 10, 0, 0);
  EXPECT_EQ(TextOf(empty), "<unchanged>");  // no text pointer
}

TEST(CellModel, ChoiceLists) {
  struct Case {
    std::string choices;
    CListBoxItemList items;
  } cases[] = {
      {"y|z", {{"", "y", -1}, {"", "z", -1}}},
      {"<1|one|3><2|two>", {{"1", "one", 3}, {"2", "two", -1}}},
      {"<1|one|3><2||4><3|three>", {{"1", "one", 3}}},
      {"<1|one>rest", {{"1", "one", -1}}},
      {"<a|b", {{"a", "b", -1}}},
      {"<a>", {{"", "<a>", -1}}},
      {"|||", {{"", "", -1}, {"", "", -1}, {"", "", -1}}},
      {"a|", {{"", "a", -1}}},
      {"", {}},
      {"<1|one|99999999999999999999>", {{"1", "one", -1}}},
      {"<1|one|-7>", {{"1", "one", -7}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseChoiceList(c.choices), c.items) << c.choices;
}

TEST(CellModel, CellsWithChoiceListsShowTheItemText) {
  CListBoxItemList items = ParseChoiceList("<1|eins><2|zwei><b|Bogen>");
  CGrColumn numbers(GK_INT, "N", "", 10, 0, 0);
  numbers.GetCell(0)->choices = &items;
  numbers.GetCell(0)->value.i = 2;
  EXPECT_EQ(TextOf(numbers), "zwei");
  numbers.GetCell(0)->value.i = 5;
  EXPECT_EQ(TextOf(numbers), "<unchanged>");
  CGrColumn texts(GK_TEXT, "T", "", 10, 0, 0);
  texts.GetCell(0)->choices = &items;
  SetText(texts.GetCell(0), "b");
  EXPECT_EQ(TextOf(texts), "Bogen");
  CGrColumn reals(GK_REAL, "R", "", 10, 0, 0);
  reals.GetCell(0)->choices = &items;
  reals.GetCell(0)->value.d = 1.5;  // no key to read: nothing is looked up
  EXPECT_EQ(TextOf(reals), "<unchanged>");
}

TEST(CellModel, FetchedTextsSetChoiceFlagsAndTabStops) {
  GridFixture f;
  struct Case {
    const char* value;
    uint32_t columnFlags;
    uint32_t expectFlags;
    std::string stored;
    std::vector<uint16_t> tabs;
  } cases[] = {
      {"x|y|z", 0, GF_DROPDOWN, "x|y|z", {}}, {"x|y\nz", 0, GF_LISTEDITOR, "x|y\nz", {}},
      {"x|y|z", GF_VERBATIM, 0, "x|y|z", {}}, {"a<%T>|b", GF_VERBATIM, 0, "a    |b", {1}},
      {"x|y|z", GF_DISABLED, 0, "x", {}},     {"ab<%T>cd<%T>", 0, 0, "ab    cd    ", {2, 8}},
      {"plain", 0, 0, "plain", {}},
  };
  for (const Case& c : cases) {
    CGrColumn column(GK_TEXT, "T", "", 10, c.columnFlags, 0);
    CGrCell* cell = column.GetCell(0);
    cell->flags |= GF_DROPDOWN | GF_LISTEDITOR;  // left from an earlier value
    cell->tabStops = {99};
    f.owner.answer = [&](NMGRIDCELL& r) {
      static_cast<CGrCellValue*>(r.data)->text = strdup(c.value);
      r.answer = 1;
    };
    f.data.FetchValue(0, 0, cell);
    EXPECT_EQ(cell->flags & (GF_DROPDOWN | GF_LISTEDITOR), c.expectFlags) << c.value;
    EXPECT_STREQ(cell->value.text, c.stored.c_str());
    EXPECT_EQ(cell->tabStops, c.tabs) << c.value;
  }
}

TEST(CellModel, IntegerTextsStayInTheirKindsRange) {
  struct Case {
    int kind;
    const char* text;
    bool ok;
    uint32_t stored;
  } cases[] = {
      {GK_INT, "  42xyz", true, 42},
      {GK_INT, "-2147483648", true, 0x80000000u},
      {GK_INT, "2147483647", true, 0x7FFFFFFFu},
      {GK_INT, "2147483648", false, 7},
      {GK_INT, "-2147483649", false, 7},
      {GK_INT, "", true, 0},
      {GK_INT, "+5", true, 5},
      {GK_UINT, "4294967295", true, 0xFFFFFFFFu},
      {GK_UINT, "4294967296", false, 7},
      {GK_UINT, "4294967299", false, 7},
      {GK_UINT, "-1", false, 7},
      {GK_INT, "99999999999999999999999999999999999999999999", false, 7},
  };
  for (const Case& c : cases) {
    CGrColumn column(c.kind, "N", "", 10, 0, 0);
    CGrCell* cell = column.GetCell(0);
    cell->value.i = 7;
    EXPECT_EQ(cell->SetIntFromText(c.text), c.ok) << c.text;
    EXPECT_EQ(static_cast<uint32_t>(cell->value.i), c.stored) << c.text;
  }
}

TEST(CellModel, ColumnCells) {
  CGrColumn column(GK_TEXT, "T", "", 10, GF_BOLD, 0);
  int data = 0;
  column.defaultObject = &data;
  column.defaultEditorKind = 2;
  EXPECT_EQ(column.GetCell(-1), column.GetCell(0));
  CGrCell* cell = column.GetCell(3);
  EXPECT_EQ(column.cells.size(), 4u);
  EXPECT_EQ(cell->flags, GF_BOLD | GF_STALE);
  EXPECT_EQ(cell->kind, GK_TEXT);
  EXPECT_EQ(cell->object, &data);
  EXPECT_EQ(cell->editorKind, 2);
  cell->flags &= ~static_cast<uint32_t>(GF_STALE);
  CGrCell* inserted = column.InsertCell(1);
  EXPECT_EQ(column.cells[1].get(), inserted);
  EXPECT_EQ(column.cells[4].get(), cell);
  CGrCell* appended = column.InsertCell(50);
  EXPECT_EQ(appended, column.cells.back().get());
  EXPECT_EQ(column.cells.size(), 6u);
  column.MarkAllStale();
  EXPECT_TRUE(cell->flags & GF_STALE);
  column.RemoveCells(1, 2);
  EXPECT_EQ(column.cells.size(), 4u);
  column.RemoveCells(2, -1);
  EXPECT_EQ(column.cells.size(), 2u);
  column.RemoveCells(9, 1);
  column.SetCellCount(1);
  EXPECT_EQ(column.cells.size(), 1u);
}

TEST(CellModel, ClearingAndLineCounts) {
  CGrColumn column(GK_TEXT, "T", "", 10, GF_MULTILINE, 0);
  CGrCell* cell = column.GetCell(0);
  SetText(cell, "a\nb\nc");
  EXPECT_EQ(cell->GetLineCount(column), 3);
  cell->flags &= ~static_cast<uint32_t>(GF_MULTILINE);
  EXPECT_EQ(cell->GetLineCount(column), 0);
  cell->ClearValue();
  EXPECT_EQ(cell->value.text, nullptr);
  CGrColumn reals(GK_REAL, "R", "", 10, 0, 0);
  reals.GetCell(0)->value.d = 2.5;
  reals.GetCell(0)->ClearValue();
  EXPECT_EQ(reals.GetCell(0)->value.d, 0.0);
  EXPECT_TRUE(column.GetCell(0)->IsDisabled() == false);
}

TEST(CellModel, RowHeights) {
  CGridData data;
  int h = data.GetDefaultRowHeight();
  EXPECT_GT(h, 5);
  data.defaultLines = 2;
  int h2 = data.GetDefaultRowHeight();
  EXPECT_EQ(h2 - 5, 2 * (h - 5));
  data.defaultLines = 1;
  data.rowCount = 3;
  EXPECT_EQ(data.GetRowHeight(7), h);
  EXPECT_TRUE(data.rowHeights.empty());
  EXPECT_EQ(data.GetRowHeight(2), h);
  EXPECT_TRUE(data.rowHeights.empty());  // default rows cost no entries
  data.rowHeights.assign(3, h);
  data.rowHeights[1] = 40;
  EXPECT_EQ(data.GetRowHeight(1), 40);
  EXPECT_EQ(data.SumRowHeights(2), h + 40);
  EXPECT_EQ(data.SumRowHeights(100), 2 * h + 40);
  data.cellArea = {0, 0, 100, h + 40};
  data.rowCount = 10;
  EXPECT_EQ(data.LastVisibleRow(0), 1);
  data.rowCount = 2;
  EXPECT_EQ(data.LastVisibleRow(0), 1);
}

TEST(CellModel, CellFonts) {
  CGridData data;
  data.fonts[CGridData::kBold].CreatePointFont(90, "Arial");
  data.fonts[CGridData::kUnderline].CreatePointFont(80, "Arial");
  CGrColumn column(GK_TEXT, "T", "", 10, GF_BOLD, 0);
  CGrCell* cell = column.GetCell(0);
  EXPECT_EQ(data.GetCellFont(cell), data.fonts[CGridData::kBold].m_hObject);
  data.hotCell = cell;
  EXPECT_EQ(data.GetCellFont(cell), data.fonts[CGridData::kUnderline].m_hObject);
}

// Layout storage in a hive of its own.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("gridkit-layout-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = os::RegistryDirectory();
    os::SetRegistryDirectory(dir_.string());
    data.charWidth = 7;
    Add(20, 0);
    Add(10, GF_FIXEDWIDTH);
    Add(15, GF_HIDDEN);
  }
  void TearDown() override {
    os::SetRegistryDirectory(previous_);
    std::filesystem::remove_all(dir_);
  }
  CGrColumn* Add(int width, uint32_t flags) {
    CGrColumn* c = data.AppendColumn(std::make_unique<CGrColumn>(GK_INT, "C", "", width, flags, 0));
    c->pixelWidth = width * data.charWidth;
    return c;
  }
  std::optional<os::RegValue> Value(const std::string& key, const std::string& name) {
    return os::RegGetValue(os::HKEY_CURRENT_USER, key, name);
  }
  CGridData data;
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(Layout, SoftwareKeyStoresDecimalTextAndReadsDwordsToo) {
  data.settingsName = "Software\\Test\\Rohre";
  data.Column(0)->pixelWidth = 30 * 7 + 3;
  data.PersistLayout(true);
  auto v = Value("Software\\Test\\Rohre", "col1");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, os::REG_SZ);
  EXPECT_EQ(v->text, "30");
  EXPECT_EQ(Value("Software\\Test\\Rohre", "coli1")->text, "20");
  EXPECT_EQ(Value("Software\\Test\\Rohre", "colHiden3")->text, "1");
  os::RegSetValue(os::HKEY_CURRENT_USER, "Software\\Test\\Rohre", "col1", os::RegValue::Dword(12));
  os::RegSetValue(os::HKEY_CURRENT_USER, "Software\\Test\\Rohre", "colHiden3", os::RegValue::Text("0"));
  data.PersistLayout(false);
  EXPECT_EQ(data.Column(0)->width, 12);
  EXPECT_EQ(data.Column(0)->pixelWidth, 84);
  EXPECT_FALSE(data.Column(2)->flags & GF_HIDDEN);
}

TEST_F(Layout, CompanyStoresDwordsBelowTheApplication) {
  data.settingsName = "Rohre";
  data.regCompany = "Firma";
  data.regApplication = "Planer";
  data.PersistLayout(true);
  const std::string key = "software\\Firma\\Planer\\GridSetRohre";
  for (auto [name, expected] : std::vector<std::pair<std::string, uint32_t>>{
           {"col1", 20}, {"coli1", 20}, {"colHiden1", 0}, {"col2", 10}, {"colHiden3", 1}}) {
    auto v = Value(key, name);
    ASSERT_TRUE(v) << name;
    EXPECT_EQ(v->type, os::REG_DWORD) << name;
    EXPECT_EQ(v->dword, expected) << name;
  }
}

TEST_F(Layout, ProfileSectionWithoutCompany) {
  CWinApp app("Planer");
  app.SetRegistryKey("Firma");
  SetGridProfileApp(&app);
  data.settingsName = "Rohre";
  data.PersistLayout(true);
  EXPECT_EQ(app.GetProfileInt("GridSetRohre", "col1", -5), 20);
  EXPECT_EQ(app.GetProfileInt("GridSetRohre", "colHiden3", -5), 1);
  app.WriteProfileInt("GridSetRohre", "col1", 33);
  data.PersistLayout(false);
  EXPECT_EQ(data.Column(0)->width, 33);
  SetGridProfileApp(nullptr);
}

TEST_F(Layout, RestoringKeepsFixedWidthsAndTakesZeroAsOneUnit) {
  data.settingsName = "Software\\Test\\Grid";
  const std::string key = data.settingsName;
  auto put = [&](const char* name, os::RegValue v) { os::RegSetValue(os::HKEY_CURRENT_USER, key, name, v); };
  put("col1", os::RegValue::Dword(0));
  put("col2", os::RegValue::Dword(40));
  put("colHiden2", os::RegValue::Dword(1));
  put("colHiden3", os::RegValue::Dword(7));       // neither 0 nor 1: unchanged
  put("col3", os::RegValue::Binary("\x01\x02"));  // wrong type: default
  data.PersistLayout(false);
  EXPECT_EQ(data.Column(0)->width, 1);
  EXPECT_EQ(data.Column(0)->pixelWidth, 7);
  EXPECT_EQ(data.Column(1)->width, 10);
  EXPECT_TRUE(data.Column(1)->flags & GF_HIDDEN);
  EXPECT_TRUE(data.Column(2)->flags & GF_HIDDEN);
  EXPECT_EQ(data.Column(2)->width, 15);
}

TEST_F(Layout, ValuesOutOfRangeDoNotOverflow) {
  data.settingsName = "Software\\Test\\Grid";
  os::RegSetValue(os::HKEY_CURRENT_USER, data.settingsName, "col1", os::RegValue::Dword(0xFFFFFFF0));
  os::RegSetValue(os::HKEY_CURRENT_USER, data.settingsName, "coli1", os::RegValue::Dword(0x7FFFFFFF));
  os::RegSetValue(os::HKEY_CURRENT_USER, data.settingsName, "col3", os::RegValue::Text("9999999999999"));
  data.PersistLayout(false);
  EXPECT_EQ(data.Column(0)->width, 1);
  EXPECT_EQ(data.Column(0)->defaultWidth, 20);
  EXPECT_EQ(data.Column(2)->width, 15);
  os::RegSetValue(os::HKEY_CURRENT_USER, data.settingsName, "col1", os::RegValue::Dword(0x7FFFFFFF));
  data.PersistLayout(false);
  EXPECT_LE(data.Column(0)->pixelWidth, 0x7FFF * 7);
}

TEST_F(Layout, NothingHappensWithoutANameOrWhileTheLayoutIsDirty) {
  data.PersistLayout(true);
  EXPECT_TRUE(os::RegEnumKeys(os::HKEY_CURRENT_USER, "").value_or(std::vector<std::string>{}).empty());
  data.settingsName = "Software\\Test\\Dirty";
  data.layoutDirty = true;
  data.PersistLayout(true);
  EXPECT_FALSE(Value(data.settingsName, "col1"));
}

}  // namespace

namespace {

gfx::Bitmap Solid(COLORREF color) {
  return gfx::Bitmap(4, 4, color);
}

TEST(CellModel, ImageCellsPickListAndImageFromTheValue) {
  CGridImageList first(4, 4), second(4, 4);
  for (int i = 0; i < 3; ++i) first.Add(Solid(RGB(10 * i, 0, 0)));
  for (int i = 0; i < 3; ++i) second.Add(Solid(RGB(0, 10 * i + 100, 0)));
  CGridImageList* lists[] = {&first, &second};
  CGrColumn column(GK_INT, "B", "", 4, 0, 0);
  CGrCell* cell = column.GetCell(0);
  cell->object = lists;
  cell->editorKind = 2;
  struct Case {
    int value;
    COLORREF centre;
  } cases[] = {{0x12, RGB(0, 120, 0)}, {0x01, RGB(10, 0, 0)}, {0x52, RGB(0, 120, 0)}};  // list index capped
  for (const Case& c : cases) {
    auto image = gfx::DC::CreateImage(20, 20);
    CDC dc(image.get());
    cell->value.i = c.value;
    cell->DrawImage(&dc, {0, 0, 20, 20});
    EXPECT_EQ(image->GetPixel(10, 10), c.centre) << c.value;
  }
  // Check boxes: image 1 for unchecked, 0 for checked.
  CGrColumn checks(GK_CHECK, "C", "", 4, 0, 0);
  CGrCell* check = checks.GetCell(0);
  check->object = lists;
  check->editorKind = 1;
  for (auto [value, expected] : {std::pair{0, RGB(10, 0, 0)}, std::pair{1, RGB(0, 0, 0)}}) {
    auto image = gfx::DC::CreateImage(20, 20, RGB(255, 255, 255));
    CDC dc(image.get());
    check->value.i = value;
    check->DrawCheck(&dc, {0, 0, 20, 20}, false, RGB(0, 0, 255), RGB(128, 128, 128));
    EXPECT_EQ(image->GetPixel(10, 10), expected) << value;
  }
  // Without image lists a checked box is a tick in the text colour; focus adds the frame.
  check->object = nullptr;
  auto image = gfx::DC::CreateImage(20, 20, RGB(255, 255, 255));
  CDC dc(image.get());
  check->value.i = 1;
  check->DrawCheck(&dc, {0, 0, 20, 20}, true, RGB(0, 0, 255), RGB(128, 128, 128));
  EXPECT_EQ(image->GetPixel(8, 11), RGB(0, 0, 255));
  EXPECT_EQ(image->GetPixel(0, 0), RGB(128, 128, 128));
}

}  // namespace
