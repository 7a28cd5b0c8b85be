/*
 * Checks the export of a bill of quantities to a GAEB file with records of fixed width. A test
 * fills a CGAEBExport with lot, trade, title and positions, runs Export while a scripted user
 * operates the header dialog, and takes the written file apart into records. Export returns the
 * number of positions, or -1 when it was cancelled or failed. The structure mode and the character
 * conversion are remembered by the dialog class between exports, so they are state shared by all
 * tests here.
 */
#include "ArticleDb.h"
#include "BomExportFixture.h"
#include "DialogDriving.h"
#include "GAEBExport.h"
#include "GaebhDlg.h"
#include "MatRecordList.h"
#include "ProjectAddress.h"
#include "ui/Host.h"

#include <functional>

namespace {

class GAEBExportTest : public BomExportTest {
 protected:
  // Both settings outlive a test and some tests change them. Setting them here keeps the results
  // independent of the order in which tests run.
  void SetUp() override {
    BomExportTest::SetUp();
    dialogdriving::LoadGermanResources();
    CGaebhDlg::RememberedStructureMode() = 2;
    CGaebhDlg::RememberedConvertCharset() = true;
  }
  // Covers the special cases in one tender: a short text of three lines, a position with the unit
  // "_VT", a very small quantity, and characters that the file's code page lacks or places
  // elsewhere.
  static void FillTender(CASCIIExport& e) {
    e.AddLos("Tinkwasser");
    e.AddGewerk("Sanitär");
    e.AddTitel("Rohre");
    e.AddPosition(12.5f, "m", "QUIL", "R20", "Rohr 20\nKupfer\nDritte Zeile", "", 0, 0);
    e.AddPosition(1, "_VT", "", "", "Hinweis", "", 0, 0);
    e.AddPosition(0.0004f, "Stck", "", "B90", "Bogen 90° Ä[€", "Lang 'x'", 0, 0);
  }
  // The records of an export through the header dialog, which the user confirms after act.
  int Run(CGAEBExport& gaeb, const std::string& path, std::function<void(ui::HWND)> act = {}) {
    // The dialog is modal and blocks Export, so the step that operates it is queued beforehand,
    // and the host has to live until Export returns. act runs first and sees the dialog as the
    // user would; the click on OK then ends it.
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      // act may be left out, and calling an empty std::function would throw.
      if (act) act(modal);
      dialogdriving::ClickButton(modal, ui::IDOK);
    });
    return gaeb.Export(path);
  }
  // The records of a file, each checked to be 80 characters, a line end and its running number.
  static std::vector<std::string> RecordsOf(const std::string& bytes) {
    // 82 bytes are 74 of content, 6 digits of running number and the line end. The number is
    // checked and cut off here, so the tests see content alone: the record type in columns 0 and
    // 1, its fields from column 2.
    std::vector<std::string> records;
    EXPECT_EQ(bytes.size() % 82, 0u);
    for (size_t at = 0; at + 82 <= bytes.size(); at += 82) {
      std::string record = bytes.substr(at, 82);
      char number[8];
      std::snprintf(number, sizeof number, "%06zu", records.size() + 1);
      EXPECT_EQ(record.substr(74, 8), std::string(number) + "\r\n");
      records.push_back(record.substr(0, 74));
    }
    return records;
  }
  // Joins the two-digit record types with a blank after each, which lets a test compare the
  // structure of a whole file in one text.
  static std::string Types(const std::vector<std::string>& records) {
    std::string types;
    for (const std::string& r : records) types += r.substr(0, 2) + " ";
    return types;
  }
};

}  // namespace

TEST_F(GAEBExportTest, DefaultsGiveTheGoldenFile) {
  CGAEBExport gaeb(nullptr);
  FillTender(gaeb);
  std::string shown;
  EXPECT_EQ(Run(gaeb, dir / "a.d81",
                [&](ui::HWND modal) {
                  auto& d = dialogdriving::DialogOf<CGaebhDlg>(modal);
                  // Read before OK is pressed, so these are the values the dialog offers by
                  // itself. The lot's name appears as the first of them, and the closing "11"
                  // means that both buttons are checked.
                  shown =
                      d.GetDlgItemText(1076) + "|" + d.GetDlgItemText(1077) + "|" + d.GetDlgItemText(1078) +
                      "|" + d.GetDlgItemText(1087) + "|" + d.GetDlgItemText(1088) + "|" +
                      std::to_string(ui::SendMessage(ui::GetDlgItem(modal, 1456), ui::BM_GETCHECK, 0, 0)) +
                      std::to_string(ui::SendMessage(ui::GetDlgItem(modal, 1394), ui::BM_GETCHECK, 0, 0));
                }),
            3);
  EXPECT_EQ(shown, "Tinkwasser|Undefiniert||EUR|Euro|11");
  // The file is compared byte by byte with the stored one; the call after it adds the check of
  // length and running numbers.
  EXPECT_EQ(Bytes(dir / "a.d81"), Golden("tender.d81"));
  RecordsOf(Bytes(dir / "a.d81"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GAEBExportTest, ModesShapeTheRanges) {
  // The same tender in each mode. Mode 2 writes one range, an 11 with its name in a 12; mode 1
  // nests two ranges and closes each with a 31. Mode 0 adds a lot, opened by 10 and closed by 33,
  // and has a single 31. The number mask in the first record changes with the mode as well.
  struct Case {
    int mode;
    const char* types;
    const char* firstRecord;
  } cases[] = {
      {0, "00 01 02 03 08 10 11 12 11 12 21 25 26 31 33 99 ", "1122PPPPI90X"},
      {1, "00 01 02 03 08 11 12 11 12 21 25 26 31 31 99 ", "1122PPPPI90 "},
      {2, "00 01 02 03 08 11 12 21 25 26 31 99 ", "1111PPPPI90 "},
  };
  for (const Case& c : cases) {
    CGaebhDlg::RememberedStructureMode() = c.mode;
    CGAEBExport gaeb(nullptr);
    OneTitle(gaeb);
    gaeb.AddPosition(1, "m", "", "A", "Text", "", 0, 0);
    ASSERT_EQ(Run(gaeb, dir / "m.d81"), 1);
    const std::vector<std::string> records = RecordsOf(Bytes(dir / "m.d81"));
    EXPECT_EQ(Types(records), c.types) << c.mode;
    EXPECT_EQ(records[0].substr(62, 12), c.firstRecord) << c.mode;
    if (c.mode == 0) {
      // Five header records come first, so index 5 is the first of the structure: the lot here,
      // followed by the outer range with the number 01.
      EXPECT_EQ(records[5].substr(0, 5), "10 1L");
      EXPECT_EQ(records[6].substr(2, 9), "01       ");
      EXPECT_EQ(records[14].substr(0, 16), "33 1000000000000");
    }
    if (c.mode == 1) {
      // Record 12 closes the inner range and record 13 the outer one, which is why only the outer
      // number 01 is left, followed by blanks.
      EXPECT_EQ(records[13].substr(0, 11), "3101       ");
    }
  }
}

TEST_F(GAEBExportTest, NamesTextsAndDate) {
  CGAEBExport gaeb(nullptr);
  // 85 characters. A name is split after every 40, so it takes three 12 records with 40, 40 and 5
  // characters.
  OneTitle(gaeb, std::string(40, 'a') + std::string(40, 'b') + "ccccc");
  // Only the first two of the three lines fit into 25 records. As there is no long text, the 26
  // records repeat the short text in full, beginning with "eins" again.
  gaeb.AddPosition(1, "m", "", "A", "eins\nzwei\ndrei", "", 0, 0);
  gaeb.AddTitel("");
  // The first line wraps after 70 characters into 70 and 5, its trailing white space is dropped,
  // and so is the control character before the y. The long text ends at its blank line, so "nie"
  // is not written.
  gaeb.AddPosition(1, "m", "", "B", std::string(75, 'x') + " \t\r\n" + "\x01y", "lang\n\nnie", 0, 0);
  ASSERT_EQ(Run(gaeb, dir / "n.d81"), 2);
  const std::vector<std::string> r = RecordsOf(Bytes(dir / "n.d81"));
  // The same date of eight characters stands here twice without a gap.
  EXPECT_EQ(r[1].substr(42, 16), "07.03.2407.03.24");
  EXPECT_EQ(Types(r), "00 01 02 03 08 11 12 12 12 21 25 25 26 26 26 31 11 12 21 25 25 25 26 31 99 ");
  EXPECT_EQ(r[6].substr(2), std::string(40, 'a') + std::string(32, ' '));
  EXPECT_EQ(r[7].substr(2, 41), std::string(40, 'b') + " ");
  EXPECT_EQ(r[8].substr(2, 6), "ccccc ");
  EXPECT_EQ(r[12].substr(2, 8), "   eins ");
  EXPECT_EQ(r[17].substr(2), std::string(72, ' '));  // an empty name: one blank record
  EXPECT_EQ(r[19].substr(2), std::string(70, 'x') + "  ");
  EXPECT_EQ(r[20].substr(2, 6), "xxxxx ");
  EXPECT_EQ(r[21].substr(2, 2), "y ");
  EXPECT_EQ(r[22].substr(2, 8), "   lang ");
  // The last record carries the number of positions in five digits.
  EXPECT_EQ(r[24].substr(69, 5), "00002");
}

// Each character is written as its byte in the file's code page where that has it: the DOS character
// set with the conversion on, the ANSI code page without.
TEST_F(GAEBExportTest, CharactersTakeTheirCodePagesBytes) {
  // Where a code page lacks a character, a question mark is written. With the conversion on this
  // also applies to brackets, backslash, braces, tilde and the tab, while the vertical bar stays.
  const struct {
    const char* text;
    const char* dos;
    const char* ansi;
  } cases[] = {
      {"Lang 'x'", "Lang 'x'", "Lang 'x'"},
      {"[\\]{}~|", "??????|", "[\\]{}~|"},
      {"Ä", "\x8E", "\xC4"},
      {"é", "\x82", "\xE9"},
      {"€", "?", "\x80"},
      {"°²½", "\xF8\xFD\xAB", "\xB0\xB2\xBD"},
      {"©", "?", "\xA9"},
      {"Ω┤", "\xEA\xB4", "??"},
      {"\t", "?", "\t"},
  };
  for (bool convert : {true, false}) {
    CGaebhDlg::RememberedConvertCharset() = convert;
    std::string text, expected;
    // All samples together are 25 characters, fewer than the 40 that one name record takes, so
    // they can be compared in record 6 alone.
    for (const auto& c : cases) text += c.text, expected += convert ? c.dos : c.ansi;
    CGAEBExport gaeb(nullptr);
    OneTitle(gaeb, text);
    // An export without positions succeeds and returns 0, which differs from the -1 of a failure.
    ASSERT_EQ(Run(gaeb, dir / "z.d81"), 0);
    EXPECT_EQ(RecordsOf(Bytes(dir / "z.d81"))[6].substr(2, expected.size()), expected) << convert;
    for (const auto& c : cases)
      EXPECT_EQ(gaebexport::FieldBytes(c.text, convert), convert ? c.dos : c.ansi) << c.text << convert;
  }
}

TEST_F(GAEBExportTest, ConversionSwitchOff) {
  CGaebhDlg::RememberedConvertCharset() = false;
  CGAEBExport gaeb(nullptr);
  OneTitle(gaeb, "Ä[");
  ASSERT_EQ(Run(gaeb, dir / "c.d81"), 0);
  EXPECT_EQ(RecordsOf(Bytes(dir / "c.d81"))[6].substr(2, 3), "\xC4[ ");
  EXPECT_EQ(CGaebhDlg::RememberedConvertCharset(), false);
  // The dialog's choice is remembered for the next export.
  Run(gaeb, dir / "c.d81", [](ui::HWND modal) {
    // The first click turns the conversion back on and the second selects structure mode 0, as the
    // remembered values show afterwards.
    dialogdriving::ClickButton(modal, 1394);
    dialogdriving::ClickButton(modal, 1454);
  });
  EXPECT_EQ(CGaebhDlg::RememberedConvertCharset(), true);
  EXPECT_EQ(CGaebhDlg::RememberedStructureMode(), 0);
  // In mode 0 the lot record and the outer range's two records come before the title, so its name
  // moves from record 6 to record 9.
  EXPECT_EQ(RecordsOf(Bytes(dir / "c.d81"))[9].substr(2, 3), "\x8E? ");
}

TEST_F(GAEBExportTest, ArticleTextsFromTheMaterialDatabase) {
  // The material database is shared by the whole process. It is emptied before and after the test,
  // so that neither older records nor these influence a result.
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("ABCD", "Hersteller GmbH", nullptr), 0);
  MatCreateTable(nullptr, "KurzText", MAT_STRING, 1);
  MatCreateTable(nullptr, "GesammtText", MAT_STRING, 1);
  const MATHANDLE article = MatAddString("4711");
  MatSetKurzText("Kurz 1\r\nKurz 2", article);
  MatSetFullText("Voll", article);
  // The manufacturer can be given by its short code or by its full name; both have to lead to the
  // same article.
  for (const char* manufacturer : {"ABCD", "Hersteller GmbH"}) {
    CGAEBExport gaeb(nullptr);
    OneTitle(gaeb);
    // Article 4711 is in the database, so its texts replace "alt": two lines of short text give
    // two 25 records and the full text one 26. Article 0815 is not, and keeps the text passed in.
    gaeb.AddPosition(1, "Stck", manufacturer, "4711", "alt", "", 0, 0);
    gaeb.AddPosition(1, "Stck", manufacturer, "0815", "eigen", "", 0, 0);
    ASSERT_EQ(Run(gaeb, dir / "t.d81"), 2);
    const std::vector<std::string> r = RecordsOf(Bytes(dir / "t.d81"));
    EXPECT_EQ(Types(r), "00 01 02 03 08 11 12 21 25 25 26 21 25 26 31 99 ") << manufacturer;
    // The text of a 26 record is indented by three blanks, hence column 5 instead of 2.
    EXPECT_EQ(r[8].substr(2, 7) + r[9].substr(2, 7) + r[10].substr(5, 5) + r[12].substr(2, 6),
              "Kurz 1 Kurz 2 Voll eigen ")
        << manufacturer;
  }
  MatReleaseAll();
}

TEST_F(GAEBExportTest, AddressNamesAndNonNumericQuantities) {
  mvkProjectAddress address;
  *address.field("PR_1") = "Neubau";
  *address.field("PR_2") = "Haus 2";
  *address.field("BH_1") = std::string(70, 'b');
  *address.field("BH_2") = "";
  CGAEBExport gaeb(nullptr);
  // The export holds just a pointer, so the address is declared first and outlives it.
  gaeb.projectAddress = &address;
  OneTitle(gaeb);
  gaeb.AddPosition(-2.5f, "Stck", "", "A", "neg", "", 0, 0);
  ASSERT_EQ(Run(gaeb, dir / "q.d81"), 1);
  const std::vector<std::string> r = RecordsOf(Bytes(dir / "q.d81"));
  // The two project fields are joined with a blank. The other name has 70 characters and is cut to
  // 60, with blanks up to the end of the record.
  EXPECT_EQ(r[2].substr(2, 15), "Neubau Haus 2  ");
  EXPECT_EQ(r[3].substr(2), std::string(60, 'b') + std::string(12, ' '));
  // A negative quantity is replaced by a marker and reported in a message box, but the position is
  // still written and counted, so the export returns 1.
  EXPECT_EQ(r[7].substr(11, 27), "NNN0000" + std::string(16, ' ') + "Stck");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Kein numerischer Wert");
  EXPECT_EQ(boxes.boxes[0].Icon(), unsigned{os::MB_ICONINFORMATION});
}

TEST_F(GAEBExportTest, CancelsAndFailuresWriteNothing) {
  const std::string old = dir / "alt.d81";
  // A file that already exists at the target; its content shows after each failure whether the
  // export touched it.
  Write(old, "alt");
  // Puts the positions straight into the current title's children instead of going through
  // AddPosition, which allows counts far beyond a normal tender. Each call starts a lot of its
  // own.
  auto tree = [](CGAEBExport& g, int trades, int titles, int positions, float quantity) {
    g.AddLos("L");
    for (int t = 0; t < trades; ++t) {
      g.AddGewerk("G");
      for (int i = 0; i < titles; ++i) {
        g.AddTitel("T");
        for (int p = 0; p < positions; ++p) {
          auto position = std::make_unique<exportPosition>();
          position->quantity = quantity;
          position->unit = "m";
          g.currentLos->current->current->children.push_back(std::move(position));
        }
      }
    }
  };
  // Each case goes just beyond a limit while the other counts stay within theirs: 100 trades or
  // titles need a third digit and 10000 positions in a title a fifth.
  struct Case {
    const char* name;
    int mode, trades, titles, positions;
    float quantity;
  } cases[] = {
      {"quantity of 1e8", 2, 1, 1, 1, 1e8f},
      {"100 trades", 1, 100, 1, 1, 1},
      {"100 titles", 2, 1, 100, 1, 1},
      {"10000 positions in a title", 2, 1, 1, 10000, 1},
      {"100000 positions in all", 2, 1, 10, 10000 - 1, 1},
  };
  for (const Case& c : cases) {
    boxes.boxes.clear();
    CGaebhDlg::RememberedStructureMode() = c.mode;
    CGAEBExport gaeb(nullptr);
    tree(gaeb, c.trades, c.titles, c.positions, c.quantity);
    // 10 titles with 9999 positions are 99990, and 10 more in a second lot make 100000, one more
    // than five digits can hold. No single title reaches 10000, so only the total can be the
    // reason.
    if (c.positions == 9999) tree(gaeb, 1, 1, 10, 1);
    EXPECT_EQ(Run(gaeb, old), -1) << c.name;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.boxes[0].text, "very big number, check precision");
    EXPECT_EQ(Bytes(old), "alt") << c.name;
  }
  boxes.boxes.clear();
  CGAEBExport gaeb(nullptr);
  tree(gaeb, 1, 1, 1, 99999.999f);
  EXPECT_EQ(Run(gaeb, old), 1) << "the largest quantity that fits";

  // A cancelled header dialog, a cancelled file dialog, a file that cannot be made.
  ui::ScriptedHost host;
  // This one step serves the first export; Run brings a host of its own for the last one.
  host.Then([](ui::HWND modal) { dialogdriving::ClickButton(modal, ui::IDCANCEL); });
  EXPECT_EQ(gaeb.Export(dir / "neu.d81"), -1);
  EXPECT_FALSE(os::FileExists(dir / "neu.d81"));
  EXPECT_EQ(gaeb.Export(""), -1);
  EXPECT_EQ(offered, "Stueckliste.D81");
  EXPECT_EQ(Run(gaeb, dir / "fehlt/x.d81"), -1);
  // The list was cleared before the successful export, so a single box means that neither of the
  // two cancellations showed a message.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Fehler: Datei konnte nicht erzeugt werden!");
}

TEST_F(GAEBExportTest, HugeTextsAndLineBreaksStayInTheirRecords) {
  CGAEBExport gaeb(nullptr);
  gaeb.AddLos("Los\nmit\rUmbruch");
  gaeb.AddGewerk("G");
  gaeb.AddTitel(std::string(10000, 'n'));
  gaeb.AddPosition(1, "m\nx", "", "A", std::string(10000, 't'), std::string(10000, 'l'), 0, 0);
  ASSERT_EQ(Run(gaeb, dir / "h.d81"), 1);
  const std::vector<std::string> r = RecordsOf(Bytes(dir / "h.d81"));  // 82 bytes each, numbered
  // A line break inside a name would split the record, so each becomes a blank.
  EXPECT_EQ(r[1].substr(2, 17), "Los mit Umbruch  ");
  EXPECT_EQ(Types(r).size() / 3, r.size());
  // The 10000 characters of the title at 40 per record make 250.
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& s) { return s.starts_with("12"); }), 250);
  // 70 characters per record: 142 full ones and a rest of 60, so 143.
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& s) { return s.starts_with("25"); }), 143);
  // The 182 records fit 55 characters each: 181 full ones hold 9955, and the last takes 45.
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& s) { return s.starts_with("26"); }), 182);
  // Five header records, one 11 and 250 name records come before it, so index 256 is the
  // position's 21. Its unit begins at column 34, again with a blank in place of the line break.
  EXPECT_EQ(r[256].substr(34, 4), "m x ");
}
