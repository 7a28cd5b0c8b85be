/*
 * Drives the settings page that lists the records, shows details of the chosen one and switches
 * records off and on. The records are set up first; RunSheet then makes the page through its class
 * entry, adds it to a sheet and plays the steps while DoModal runs. What lasts, such as the
 * record's state and the registry entry, is checked after the sheet has closed. In the record
 * list, image 0 stands for switched off, 1 for in use and 2 for locked.
 */
#include "DialogTestUtil.h"
#include "MatKonfigPage.h"
#include "os/Registry.h"
#include "ui/PropertySheet.h"

#include <functional>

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
  // A host's settings sheet with a page of its own and the page made by class; the steps act as the
  // user at the open sheet. Returns the sheet's result.
  intptr_t RunSheet(const std::vector<std::function<void(CKonfigPage&)>>& steps) {
    const CKonfigPageClass* type = MatGetKonfigPageClass("Datenbanken");
    EXPECT_STREQ(type->className, "CKonfigPage");
    // This pointer owns the page and the sheet gets only a raw pointer, so it is declared before
    // the sheet and outlives it.
    std::unique_ptr<ui::CMFCPropertyPage> made = type->create();
    // The steps need the page's own lists. The cast gives null if the class entry makes a page of
    // another type.
    auto* page = dynamic_cast<CKonfigPage*>(made.get());
    EXPECT_NE(page, nullptr);
    ui::CMFCPropertySheet sheet("Optionen");
    sheet.SetLook(ui::CMFCPropertySheet::PropSheetLook_List, 100);
    sheet.AddPage(made.get());
    EXPECT_EQ(made->m_strCaption, "Datenbanken");  // the sheet's navigation before the page is made
    ui::ScriptedHost host;
    for (const auto& step : steps)
      host.Then([page, step](ui::HWND) {
        step(*page);
        // Messages that a step has posted are handled before the next step looks at the page.
        ui::PumpMessages();
      });
    return sheet.DoModal();
  }
  static std::vector<std::string> Lines(const ui::CListCtrl& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetItemCount(); ++i) lines.push_back(list.GetItemText(i, 0));
    return lines;
  }
  static int Image(const ui::CListCtrl& list, int index) {
    ui::LVITEM item;
    item.mask = ui::LVIF_IMAGE;
    item.iItem = index;
    // The start value is no valid image, so a GetItem that fills nothing in cannot pass for image
    // 0.
    item.iImage = -1;
    list.GetItem(&item);
    return item.iImage;
  }
  static void ClickLine(ui::CListCtrl& list, int index) {
    ui::RECT r;
    ASSERT_TRUE(list.GetItemRect(index, &r, ui::LVIR_LABEL));
    // A point just inside the label's corner, so the click lands on the line's text.
    ui::ClickAt(list.m_hWnd, ui::POINT{r.left + 4, r.top + 3});
  }
  static std::string HeadingOf(const ui::CListCtrl& list) {
    ui::LVCOLUMN column;
    column.mask = ui::LVCF_TEXT;
    return list.GetColumn(0, &column) && column.pszText ? column.pszText : "";
  }
  static void PressOk(CKonfigPage& page) {
    // OK belongs to the sheet, so the command goes to the page's parent.
    ui::SendMessage(ui::GetParent(page.m_hWnd), ui::WM_COMMAND, ui::IDOK, 0);
  }
};

TEST_F(KonfigPage, ListsRecordsWithTheirStateAndDetailsInTableOrder) {
  CMatDatenSatz* first = CreateRecord("ABCD");
  SetString("HERSTELLERNAME", "Rohrwerk AG");
  // Six digits for day, month and year; the details show them as 15.03.26.
  SetString("DATANORM_DATUM", "150326");
  SetString("WAEHRUNG", "EUR");
  // This table is created before Heizung, yet its detail line comes after the one for Heizung: the
  // order does not follow creation.
  MatCreateTable(nullptr, "VDI-Heizkoerper", MAT_STRING, 1);
  MatCreateTable(nullptr, "Heizung", MAT_VOID, 1);
  CMatDatenSatz* second = CreateRecord("WXYZ");
  CMatTableBody* strings = nullptr;
  MatGetTable(strings, nullptr, "StringTable");
  MatDeleteTable(strings);  // keeps its name
  // With the string table gone, the list shows this name instead of a manufacturer name.
  second->name = "Zweiter";
  intptr_t result = RunSheet({
      [](CKonfigPage& page) {
        EXPECT_EQ(page.GetWindowText(), "Datenbanken");
        EXPECT_EQ(HeadingOf(page.recordList), "Hersteller");
        EXPECT_EQ(HeadingOf(page.detailList), "Info/Module");
        ui::RECT client;
        page.recordList.GetClientRect(&client);
        EXPECT_EQ(page.recordList.GetColumnWidth(0), client.right);  // no scroll bar with two lines
        EXPECT_EQ(Lines(page.recordList), (std::vector<std::string>{"Rohrwerk AG", "Zweiter"}));
        EXPECT_EQ(Image(page.recordList, 0), 1);
        EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(page.m_hWnd, 2019)), 0xC70000u + 2019u);
        EXPECT_TRUE(Lines(page.detailList).empty());
        ClickLine(page.recordList, 0);
      },
      [first](CKonfigPage& page) {
        EXPECT_EQ(Lines(page.detailList),
                  (std::vector<std::string>{"Datanorm: 15.03.26", "Währung: EUR",
                                            "Daten für Heizungsrohrnetzberechnung", "VDI-Heizkörperdaten"}));
        for (int i = 0; i < page.detailList.GetItemCount(); ++i) EXPECT_EQ(Image(page.detailList, i), 1);
        EXPECT_EQ(page.GetDlgItemText(2018), first->path);
        PressOk(page);
      },
  });
  EXPECT_EQ(result, ui::IDOK);
}

// The button is pressed three times, for off, on and off again, so the record is switched off when
// OK closes the sheet.
TEST_F(KonfigPage, TheToggleSwitchesTheRecordAndKeepsItsLineMarked) {
  CreateRecord("ABCD");
  CMatDatenSatz* second = CreateRecord("WXYZ");
  intptr_t result = RunSheet({
      [](CKonfigPage& page) { ClickLine(page.recordList, 1); },
      [](CKonfigPage& page) {
        EXPECT_EQ(page.detailList.GetItemCount(), 2);
        ClickButton(page.m_hWnd, 2019);
      },
      [](CKonfigPage& page) {
        EXPECT_EQ(Lines(page.recordList),
                  (std::vector<std::string>{"Hersteller GmbH", "Hersteller GmbH ungeladen (WXYZ)"}));
        EXPECT_EQ(Image(page.recordList, 1), 0);
        EXPECT_EQ(page.recordList.GetSelectionMark(), 1);
        EXPECT_EQ(page.recordList.GetNextItem(-1, ui::LVNI_SELECTED), 1);
        EXPECT_TRUE(Lines(page.detailList).empty());  // a switched-off record shows no details
        ClickButton(page.m_hWnd, 2019);
      },
      [](CKonfigPage& page) {
        EXPECT_EQ(Lines(page.recordList)[1], "Hersteller GmbH");
        EXPECT_EQ(Image(page.recordList, 1), 1);
        EXPECT_EQ(page.detailList.GetItemCount(), 2);
        ClickButton(page.m_hWnd, 2019);  // off again, then OK
      },
      PressOk,
  });
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(second->active, 0);
  // Just one record is off, so it is stored under number 1 although it is the second record. The
  // value joins its name and path with a semicolon.
  auto switchedOff = os::RegGetValue(os::HKEY_CURRENT_USER, kMatSwitchedOffKey, "Datensatz1");
  ASSERT_TRUE(switchedOff);
  EXPECT_EQ(switchedOff->text, "Hersteller GmbH;" + second->path);
}

TEST_F(KonfigPage, ALockedRecordHasImageTwoAndTheImagesComeFromTheLanguageModule) {
  CMatDatenSatz* record = CreateRecord("ABCD");
  // Saving comes first because the write permission can only be taken from a file that exists.
  ASSERT_TRUE(record->Save());
  std::filesystem::permissions(record->path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  bool shown = false;
  RunSheet({[&shown](CKonfigPage& page) {
    shown = true;
    EXPECT_EQ(Image(page.recordList, 0), 2);
    ASSERT_EQ(page.images.GetImageCount(), 3);
    EXPECT_EQ(page.images.GetImageSize().cx, 15);
    EXPECT_EQ(page.images.GetImageSize().cy, 15);
    EXPECT_EQ(page.recordList.GetImageList(ui::LVSIL_SMALL), page.images.GetSafeHandle());
    EXPECT_EQ(page.detailList.GetImageList(ui::LVSIL_SMALL), page.images.GetSafeHandle());
    // The corner pixel of all three images has no colour, which means it is transparent.
    for (int image = 0; image < 3; ++image) EXPECT_EQ(page.images.GetPixel(image, 0, 0), ui::CLR_NONE);
    // Only the locked state carries the padlock.
    EXPECT_NE(page.images.GetPixel(2, 11, 12), page.images.GetPixel(1, 11, 12));
    // Two points of the switched-off image share one colour, and the next check makes sure it
    // differs from the image for a record in use.
    EXPECT_EQ(page.images.GetPixel(0, 7, 7), page.images.GetPixel(0, 5, 8));  // one grey body
    EXPECT_NE(page.images.GetPixel(0, 7, 7), page.images.GetPixel(1, 7, 7));
  }});
  EXPECT_TRUE(shown);
}

}  // namespace
