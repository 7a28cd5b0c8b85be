/*
 * Drives the DATANORM import dialog and the text file import without a user and checks what
 * reaches the records. The tests install a callback that answers for the user: while the dialog is
 * open it can read or set the panel's controls, fill in a path and return IDOK or IDCANCEL. The
 * results are then read from the panel view, the record's tables, the handle of an article number
 * or the recorded message boxes. The callback and the frame with its records outlive a single
 * import, so both have to be cleared where old state would disturb.
 */
#include "DnImport.h"
#include "MatArticles.h"
#include "MatTestUtil.h"
#include "os/CodePage.h"
#include "os/FileLock.h"
#include "os/Module.h"
#include "os/ResourceState.h"
#include "ui/Controls.h"

namespace {

// A version 4 header: date at 2-7, info at 8-87, "04" at 123-124, currency at 125-127.
std::string Header4(const std::string& date, const std::string& info, const std::string& currency) {
  // "V " fills positions 0 and 1, so a date of six characters ends at 7 and the info starts at 8.
  std::string line = "V " + date + info;
  // Pads a short info with blanks up to position 122 and would cut a longer one, so "04" lands at
  // 123 either way.
  line.resize(123, ' ');
  return line + "04" + currency;
}

// Each line gets a CR LF, the last one too. The literals are UTF-8 and are converted to the code
// page that the import assumes while the character set box is ticked.
std::string File(const std::vector<std::string>& lines, int codePage = 850) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return os::FromUtf8(text, codePage);
}

// The dialog templates live in the language module, as in the installation.
void UseGermanLanguageModule() {
  // The static is initialised once per process, so later tests reuse the loaded module, and a
  // failed load fails them as well.
  static const bool loaded = [] {
    os::HMODULE own = os::GetModuleOfAddress(reinterpret_cast<const void*>(&MatGetRecordHandle));
    std::string path = os::GetModuleFileName(own);
    // The module is looked for beside the library that contains MatGetRecordHandle. Without a
    // slash in the path, npos + 1 is 0 and the bare file name is left.
    os::HMODULE language = os::LoadLibrary(path.substr(0, path.find_last_of('/') + 1) + "ArticleDb.de");
    return language && os::SetExtensionModuleResources(own, language);
  }();
  ASSERT_TRUE(loaded);
}

// What the user saw of the panel.
struct PanelView {
  std::vector<std::string> records;
  int selected = -1;
  bool listVisible = false, labelVisible = false, listEnabled = false;
  // The values -1 here and true for progressVisible are not what an open dialog shows, so a view
  // that was never filled in fails the checks.
  int oem = -1;
  bool progressVisible = true;
};

// The static helpers that take a dialog work on its child controls, so they belong inside the
// callback, while the window exists.
class DnImportDialog : public MatTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    UseGermanLanguageModule();
  }
  void TearDown() override {
    // The callbacks capture locals of the test body by reference. Those are gone by now, also
    // after an early exit through ASSERT, so the callback is removed before the base class cleans
    // up.
    ui::SetFileDialogAnswerer({});
    MatTest::TearDown();
  }

  // With a null manufacturer no HERSTELLERNAME text is stored, and the dialog lists such a record
  // as "Unbenannt".
  CMatDatenSatz* Record(const char* id, const char* manufacturer) {
    CMatDatenSatz* record = NewRecord(id);
    MatEnsureArticleTables();
    if (manufacturer) {
      CMatTableBody* strings = nullptr;
      MatGetTable(strings, nullptr, "StringTable");
      EXPECT_NE(strings, nullptr);
      MatSetValue(manufacturer, strings, record->AddString("HERSTELLERNAME"), 0, 0);
    }
    return record;
  }
  // The table lookup takes no record, so the record is made current first. That stays in force
  // after the call.
  static std::string Text(CMatDatenSatz* record, const char* table, const std::string& key) {
    MatFrame::Get().MakeCurrent(record);
    CMatTableBody* body = nullptr;
    MatGetTable(body, nullptr, table);
    std::string text;
    MatGetString(text, body, MatStringToHandle(key.c_str()), 0, 0);
    return text;
  }
  static ui::HWND Item(ui::CFileDialog& d, int id) { return ui::GetDlgItem(d.m_hWnd, id); }
  static PanelView View(ui::CFileDialog& d) {
    PanelView view;
    ui::HWND list = Item(d, CDnImport::IDC_RECORDS);
    auto count = ui::SendMessage(list, ui::CB_GETCOUNT);
    for (ui::WPARAM i = 0; static_cast<ui::LRESULT>(i) < count; ++i) {
      // CB_GETLBTEXTLEN does not count the terminating null: "Alpha" reports 5 and needs 6 bytes.
      // Going through c_str() below drops the null again.
      std::string text(static_cast<size_t>(ui::SendMessage(list, ui::CB_GETLBTEXTLEN, i)) + 1, '\0');
      ui::SendMessage(list, ui::CB_GETLBTEXT, i, reinterpret_cast<ui::LPARAM>(text.data()));
      view.records.push_back(text.c_str());
    }
    view.selected = static_cast<int>(ui::SendMessage(list, ui::CB_GETCURSEL));
    view.listVisible = ui::IsWindowVisible(list);
    view.listEnabled = ui::IsWindowEnabled(list);
    view.labelVisible = ui::IsWindowVisible(Item(d, CDnImport::IDC_RECORDS_LABEL));
    view.oem = static_cast<int>(ui::SendMessage(Item(d, CDnImport::IDC_OEM), ui::BM_GETCHECK));
    view.progressVisible = ui::IsWindowVisible(Item(d, CDnImport::IDC_PROGRESS));
    return view;
  }
  static void Check(ui::CFileDialog& d, int check) {
    ui::SendMessage(Item(d, CDnImport::IDC_OEM), ui::BM_SETCHECK, static_cast<ui::WPARAM>(check));
  }
  // The index counts the entries of the list, which leaves out the user record, not the loaded
  // records.
  static void Choose(ui::CFileDialog& d, int index) {
    ui::SendMessage(Item(d, CDnImport::IDC_RECORDS), ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index));
  }
  // Three files of one set and one without a header. Articles and groups carry different
  // currencies, EUR and DEM, so the one that ends up in the record tells which file was read
  // first.
  void WriteFileSet() {
    std::vector<std::string> articles{Header4("010105", "Artikel", "EUR"),
                                      "A;N;ART1;03;Größe Kurz1;Kurz2;1;2;Stk;00012345;RG1;HWG1;;"};
    std::vector<std::string> more{Header4("020205", "Nachtrag", "EUR"),
                                  "A;N;ART9;00;Aus zwei;;0;0;St;00000100;RG1;HWG1;;"};
    std::vector<std::string> groups{Header4("311299", "Gruppen", "DEM"), "R;N;RG1;1;2550;Rabatt eins;",
                                    "S;N;HWG1;;WG1;Warengruppe eins;"};
    WriteAll(Path("DATA.001"), File(articles));
    WriteAll(Path("DATA.002"), File(more));
    WriteAll(Path("data.WRG"), File(groups));
    WriteAll(Path("OTHER.001"), "kein Kopf");
  }
};

// The callback looks five times, at the start and after each of four selections, then returns a
// name without extension. From "data" the import has to find all three files: ART1 and ART9 stand
// for the two article files, and DATANORM_INFO keeps the info of the one read last.
TEST_F(DnImportDialog, PreviewFollowsTheSelectionAndTheFileSetIsLoadedGroupsFirst) {
  CMatDatenSatz* record = Record("TEST", "Hersteller");
  WriteFileSet();
  std::vector<std::pair<std::string, std::string>> previews;
  PanelView atStart;
  std::string title, filter;
  ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& path) {
    title = d.m_title;
    filter = d.m_filter;
    atStart = View(d);
    // As the expected pairs show, 1067 displays the date and 1046 the info or the error text.
    auto look = [&] { previews.emplace_back(d.GetDlgItemText(1067), d.GetDlgItemText(1046)); };
    look();
    for (const char* name : {"DATA.001", "fehlt.001", "OTHER.001", "DATA.002"}) {
      d.SelectFile(Path(name));
      look();
    }
    path = Path("data");  // typed without extension
    return ui::IDOK;
  });
  MatImportDatanormDialog(0, nullptr);

  EXPECT_EQ(title, "DATANORM Datensatz einlesen");
  EXPECT_EQ(filter, "DATANORM Datei (*.001)|*.001|DATANORM (*.dn4)|*.dn4|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(atStart.records, std::vector<std::string>{"Hersteller"});
  EXPECT_EQ(atStart.oem, 1);
  EXPECT_FALSE(atStart.progressVisible);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"??.??.??", ""},
      {"01.01.05", "Artikel"},
      {"01.01.05", "Artikel"},  // a name that does not exist changes nothing
      {"??.??.??", "Keine DATANORM-Datei oder beschädigt"},
      {"02.02.05", "Nachtrag"},
  };
  EXPECT_EQ(previews, expected);
  // The currency is taken only while it has none: the ".wrg" file came first.
  EXPECT_EQ(Text(record, "StringTable", "WAEHRUNG"), "DEM");
  EXPECT_EQ(Text(record, "StringTable", "WG_WG1"), "Warengruppe eins");
  EXPECT_EQ(Text(record, "KurzText", "ART1"), "Größe Kurz1\r\nKurz2");
  EXPECT_EQ(Text(record, "KurzText", "ART9"), "Aus zwei");
  EXPECT_EQ(Text(record, "StringTable", "DATANORM_INFO"), "Nachtrag");
  EXPECT_EQ(MatFrame::Get().current, record);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(DnImportDialog, CharacterSetBoxDecidesTheDecoding) {
  // This is how the code page 850 bytes read when taken as 1252: ö is 0x94 and ß is 0xE1 in the
  // file, which 1252 shows as ” and á, so the text becomes "Gr”áe Kurz1".
  const std::string ansi = os::ToUtf8(os::FromUtf8("Größe Kurz1", 850), 1252);
  for (int oem : {1, 0}) {
    // Without this, the ART1 text of the first round could still be there in the second.
    MatFrame::Get().Clear();
    CMatDatenSatz* record = Record("TEST", "Hersteller");
    WriteFileSet();
    ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& path) {
      Check(d, oem);
      path = Path("DATA.001");
      return ui::IDOK;
    });
    MatImportDatanormDialog(0, nullptr);
    EXPECT_EQ(Text(record, "KurzText", "ART1"), (oem ? "Größe Kurz1" : ansi) + "\r\nKurz2") << oem;
  }
}

// The callback cancels, so just the panel is checked. The user record is not listed, which makes
// made[2], the one without a name, entry 1. Passing a record hides list and label. If a name is
// given too, the name decides: made[1] is "Alpha", yet "Gamma" selects entry 2. A single entry
// stays visible but disabled.
TEST_F(DnImportDialog, RecordListOffersTheManufacturers) {
  struct Case {
    const char* name;
    int passed;                // index into the records made below, -1 for none
    const char* manufacturer;  // to preselect
    int records;               // how many of the records below are loaded
    PanelView view;
  };
  // Loaded in this order: a user record, "Alpha", one without a name, "Gamma".
  const Case cases[] = {
      {"first entry", -1, nullptr, 4, {{"Alpha", "Unbenannt", "Gamma"}, 0, true, true, true, 1, false}},
      {"named one", -1, "Gamma", 4, {{"Alpha", "Unbenannt", "Gamma"}, 2, true, true, true, 1, false}},
      {"name wins", 1, "Gamma", 4, {{"Alpha", "Unbenannt", "Gamma"}, 2, false, false, true, 1, false}},
      {"passed in", 2, nullptr, 4, {{"Alpha", "Unbenannt", "Gamma"}, 1, false, false, true, 1, false}},
      {"too few", -1, nullptr, 2, {{"Alpha"}, 0, true, true, false, 1, false}},
  };
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    std::vector<CMatDatenSatz*> made;
    const char* ids[] = {"USER", "ALFA", "NONE", "GAMM"};
    const char* names[] = {"Benutzer", "Alpha", nullptr, "Gamma"};
    for (int i = 0; i < c.records; ++i) made.push_back(Record(ids[i], names[i]));
    PanelView view;
    ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string&) {
      view = View(d);
      return ui::IDCANCEL;
    });
    // Handle 0 stands for no record passed in, which leaves the choice to the list.
    MatImportDatanormDialog(c.passed >= 0 ? made[static_cast<size_t>(c.passed)]->RecordHandle() : 0,
                            c.manufacturer);
    EXPECT_EQ(view.records, c.view.records) << c.name;
    EXPECT_EQ(view.selected, c.view.selected) << c.name;
    EXPECT_EQ(view.listVisible, c.view.listVisible) << c.name;
    EXPECT_EQ(view.labelVisible, c.view.labelVisible) << c.name;
    EXPECT_EQ(view.listEnabled, c.view.listEnabled) << c.name;
    EXPECT_EQ(view.oem, 1) << c.name;
  }
}

TEST_F(DnImportDialog, ChosenRecordReceivesTheImport) {
  Record("USER", "Benutzer");
  CMatDatenSatz* alpha = Record("ALFA", "Alpha");
  CMatDatenSatz* gamma = Record("GAMM", "Gamma");
  WriteFileSet();
  ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& path) {
    // "Alpha" is preselected as entry 0. Entry 1 is "Gamma", and this choice has to override the
    // name given by the caller.
    Choose(d, 1);
    path = Path("DATA.001");
    return ui::IDOK;
  });
  MatImportDatanormDialog(0, "Alpha");
  // Checked before Text(), which switches the current record itself.
  EXPECT_EQ(MatFrame::Get().current, gamma);
  EXPECT_EQ(Text(gamma, "KurzText", "ART1"), "Größe Kurz1\r\nKurz2");
  EXPECT_EQ(Text(alpha, "KurzText", "ART1"), "");
}

TEST_F(DnImportDialog, CancelImportsNothing) {
  CMatDatenSatz* record = Record("TEST", "Hersteller");
  WriteFileSet();
  // The first round fills in a valid path and still cancels, the second has no callback at all.
  // Handle 0 shows that the article number was not even added as a string.
  for (bool user : {true, false}) {
    if (user)
      ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& path) {
        d.SelectFile(Path("DATA.001"));
        path = Path("DATA.001");
        return ui::IDCANCEL;
      });
    else
      ui::SetFileDialogAnswerer({});
    MatImportDatanormDialog(record->RecordHandle(), nullptr);
    EXPECT_EQ(MatStringToHandle("ART1"), 0u);
  }
}

// The first OK is refused with a message box and the dialog asks again, so the callback runs a
// second time and has to cancel to end the loop.
TEST_F(DnImportDialog, ReadOnlyRecordKeepsTheDialogOpenAndImportsNothing) {
  CMatDatenSatz* record = NewRecord("TEST", "prot.mmd");
  MatEnsureArticleTables();
  WriteFileSet();
  // The file must exist on disk before its write permission can be taken away.
  WriteAll(record->path, "");
  std::filesystem::permissions(record->path, std::filesystem::perms::owner_read);
  std::vector<PanelView> views;
  int calls = 0;
  ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& path) {
    views.push_back(View(d));
    path = Path("DATA.001");
    return ++calls == 1 ? ui::IDOK : ui::IDCANCEL;
  });
  MatImportDatanormDialog(record->RecordHandle(), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Aktueller Datensatz ist schreibgeschützt");
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_FALSE(views[1].progressVisible);
  EXPECT_EQ(MatStringToHandle("ART1"), 0u);
}

TEST_F(DnImportDialog, TextFileIsAskedForAndLoaded) {
  CMatDatenSatz* record = Record("TEST", nullptr);
  WriteAll(Path("daten.txt"), "[MMD1]\r\n");
  std::string filter;
  ui::SetFileDialogAnswerer([&](const ui::CFileDialog& d, std::string& path) {
    filter = d.m_filter;
    path = Path("daten.txt");
    return ui::IDOK;
  });
  // A file with nothing after its [MMD1] line is enough to store the update date and to mark the
  // record as modified.
  MatImportTextFile(record->RecordHandle());
  EXPECT_EQ(filter, "ASCII VozIroveze Datei (*.txt)|*.txt|Alle Dateien (*.*)|*.*||");
  EXPECT_NE(MatStringToHandle("LASTUPDATE_DATUM"), 0u);
  EXPECT_TRUE(record->modified);
  EXPECT_TRUE(boxes_.boxes.empty());
}

// The write protection is tested before the file dialog opens, so the callback must not run. The
// message has a capital S here, unlike the one of the DATANORM import.
TEST_F(DnImportDialog, TextFileIntoReadOnlyRecordAsksNothing) {
  WriteAll(Path("prot.mmd"), "x");
  CMatDatenSatz* record = NewRecord("TEST", "prot.mmd");
  WriteAll(Path("daten.txt"), "[MMD1]\r\n");
  ASSERT_TRUE(os::SetWriteProtected(Path("prot.mmd"), true));
  bool asked = false;
  ui::SetFileDialogAnswerer([&](const ui::CFileDialog&, std::string& path) {
    asked = true;
    path = Path("daten.txt");
    return ui::IDOK;
  });
  MatImportTextFile(record->RecordHandle());
  // Lifted before the ASSERT below, which could leave the test and skip this step.
  os::SetWriteProtected(Path("prot.mmd"), false);
  EXPECT_FALSE(asked);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Aktueller Datensatz ist Schreibgeschützt");
  EXPECT_EQ(MatStringToHandle("LASTUPDATE_DATUM"), 0u);
}

}  // namespace
