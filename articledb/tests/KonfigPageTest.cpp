#include "DialogTestUtil.h"
#include "MatKonfigPage.h"

namespace {

class KonfigPage : public MatDialogTest {
 public:
  static void SetString(const char* key, const char* text) {
    CMatTableBody* strings = nullptr;
    MatGetTable(strings, nullptr, "StringTable");
    MATHANDLE handle = MatAddString(key);
    MatAddKey(strings, handle);
    MatSetValue(text, strings, handle, 0, 0);
  }
  // A page made by class, as a host's sheet makes it.
  std::unique_ptr<CKonfigPage> Page() {
    const CKonfigPageClass* type = MatGetKonfigPageClass("Datenbanken");
    std::unique_ptr<CKonfigPage> page = type->create();
    sheet_.CreateEx(0, "#32770", "Optionen", ui::WS_POPUP, ui::RECT{0, 0, 600, 500}, nullptr, 0);
    page->CreatePage(&sheet_);
    return page;
  }
  void TearDown() override {
    if (sheet_.m_hWnd) sheet_.DestroyWindow();
    MatDialogTest::TearDown();
  }
  ui::CWnd sheet_;
};

TEST_F(KonfigPage, ListsRecordsWithTheirStateAndDetailsInTableOrder) {
  CMatDatenSatz* first = CreateRecord("ABCD");
  SetString("HERSTELLERNAME", "Rohrwerk AG");
  SetString("DATANORM_DATUM", "150326");
  SetString("WAEHRUNG", "EUR");
  MatCreateTable(nullptr, "VDI-Heizkoerper", MAT_STRING, 1);
  MatCreateTable(nullptr, "Heizung", MAT_VOID, 1);
  CMatDatenSatz* second = CreateRecord("WXYZ");
  CMatTableBody* strings = nullptr;
  MatGetTable(strings, nullptr, "StringTable");
  MatDeleteTable(strings);  // keeps its name
  second->name = "Zweiter";
  auto page = Page();
  EXPECT_EQ(page->GetWindowText(), "Datenbanken");
  EXPECT_EQ(page->recordColumn, "Hersteller");
  EXPECT_EQ(page->detailColumn, "Info/Module");
  ASSERT_EQ(page->records.size(), 2u);
  EXPECT_EQ(page->records[0].text, "Rohrwerk AG");
  EXPECT_EQ(page->records[0].image, 1);
  EXPECT_EQ(page->records[1].text, "Zweiter");
  EXPECT_EQ(page->recordList.GetItemCount(), 2);
  EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(page->m_hWnd, 2019)), 0xC70000u + 2019u);
  page->SelectRecord(0);
  std::vector<std::string> lines;
  for (const auto& line : page->details) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Datanorm: 15.03.26", "Währung: EUR",
                                             "Daten für Heizungsrohrnetzberechnung", "VDI-Heizkörperdaten"}));
  EXPECT_EQ(page->GetDlgItemText(2018), first->path);
}

TEST_F(KonfigPage, TheToggleSwitchesTheRecordAndKeepsItsLineMarked) {
  CreateRecord("ABCD");
  CreateRecord("WXYZ");
  auto page = Page();
  page->SelectRecord(1);
  ClickButton(page->m_hWnd, 2019);
  ui::PumpMessages();
  ASSERT_EQ(page->records.size(), 2u);
  EXPECT_EQ(page->records[1].text, "Hersteller GmbH ungeladen (WXYZ)");
  EXPECT_EQ(page->records[1].image, 0);
  EXPECT_EQ(page->marked, 1);
  page->SelectRecord(1);
  EXPECT_TRUE(page->details.empty());
  ClickButton(page->m_hWnd, 2019);
  ui::PumpMessages();
  EXPECT_EQ(page->records[1].text, "Hersteller GmbH");
  EXPECT_EQ(page->records[1].image, 1);
}

TEST_F(KonfigPage, ALockedRecordHasImageTwo) {
  CMatDatenSatz* record = CreateRecord("ABCD");
  ASSERT_TRUE(record->Save());
  std::filesystem::permissions(record->path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  auto page = Page();
  ASSERT_EQ(page->records.size(), 1u);
  EXPECT_EQ(page->records[0].image, 2);
}

}  // namespace
