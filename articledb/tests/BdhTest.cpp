/*
 * Tests the import of radiator catalogues in the BDH text format and the radiators made from them.
 * Lines of fields parted by "|" are written to a file, MatImportBdhFile turns them into a tree of
 * tables in the current record, and CHeizkKatalog reads that tree to build series and radiators.
 * The catalogue is one shared object to which loading a series adds, so the fixture empties it
 * around each test. Further tests cover the file preview, damaged files, the output formula, the
 * lengths and the order numbers.
 */
#include "HeizkKatalog.h"
#include "MatArticles.h"
#include "MatTestUtil.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

const std::vector<std::string> kCatalogue = {
    "5|Firma.|24.06.98|2.1|Kommentar",
    "10|Serie A|0|P|Firma.|X|1.5|2.5|3.5|4.5|t1|t2|t3|t4|t5|t6|t7|t8",
    "30|300|600|100",
    "50|0|5|3|1|@BL@",
    "60|1|2|50|El1|s2|1000|1.3|0.1|0.2|0.3|0.4|0|0|9|HK-0000000|x",
    "75|1|Daten eins",
    "75|2|Daten zwei",
    "60|1|1|50|El2|s2|1000|1.0|0|0|0|0|0|0|0|HK-1111111|y",
    "46|nichts",
    "99|nichts",
    "10|Serie B|0|Q|Firma.|E|0|0|0|0|a|b|c|d|e|f|g|h",
    "60|3|3|50|El3|s2|500|1.3|0|0|0|0|0|0|0||z",
};

class Bdh : public MatTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    // The catalogue's series refer to tables of the record, so they are dropped before the base
    // fixture cleans up.
    MatTest::TearDown();
  }
  static void Reset() {
    CHeizkKatalog& k = MatGetHeizkKatalog();
    k.radiators.clear();
    k.seriesList.clear();
  }

  // Starts a new record so that tables of an earlier import cannot be mistaken for this one's. The
  // import has to report success even for empty or damaged content; bad lines are dropped, not
  // reported.
  CMatDatenSatz* Import(const std::string& bytes) {
    CMatDatenSatz* record = NewRecord();
    WriteAll(Path("HK.DAT"), bytes);
    EXPECT_TRUE(MatImportBdhFile(Path("HK.DAT").c_str()));
    return record;
  }
  // Walks a path such as "BDH2/Firma" from the top table down and returns null at the first part
  // not found. A path ending in a slash looks for a table with an empty name, which one test uses
  // to show that none was made.
  static CMatTableBody* At(const std::string& path) {
    CMatTableBody* table = nullptr;
    size_t start = 0;
    while (true) {
      size_t slash = path.find('/', start);
      std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      table = table ? table->FindSub(name) : MatFrame::Get().current->FindTop(name);
      if (!table || slash == std::string::npos) return table;
      start = slash + 1;
    }
  }
  static std::string Cell(CMatTableBody* t, const char* key, int row, int column) {
    std::string text;
    return t && MatGetString(text, t, MatStringToHandle(key), row, column) == MAT_OK ? text : "<none>";
  }
  // Reads row 0 only; -1 stands for a missing table or cell.
  static int32_t IntCell(CMatTableBody* t, const char* key, int column) {
    uint32_t v = 0;
    return t && MatGetValue(v, t, MatStringToHandle(key), 0, column) == MAT_OK ? static_cast<int32_t>(v) : -1;
  }
};

TEST_F(Bdh, ImportBuildsTheTableTree) {
  Import(Lines(kCatalogue));
  // The header keeps the manufacturer's name as written, "Firma.", while the table below is named
  // without the full stop.
  EXPECT_EQ(Cell(At("BDH2"), "Herstellername", 0, 0), "Firma.");
  EXPECT_EQ(Cell(At("BDH2"), "Erstellungsdatum", 0, 0), "24.06.98");
  EXPECT_EQ(Cell(At("BDH2"), "Versionsnummer", 0, 0), "2.1");
  ASSERT_TRUE(At("BDH2/Firma")) << "the trailing full stop goes";
  CMatTableBody* row = At("BDH2/Firma/Serie A/DA-HK-10");
  ASSERT_TRUE(row);
  EXPECT_EQ(IntCell(row, "DA-HK-10", 0), 'P');
  EXPECT_EQ(IntCell(row, "DA-HK-10", 1), 'X');
  double v = 0;
  // Columns count from the field after the series name's number: 0 and 1 are the letters P and X,
  // 2 to 5 the four numbers, 6 to 13 the texts t1 to t8.
  EXPECT_EQ(MatGetValueDouble(v, row, MatStringToHandle("DA-HK-10"), 0, 5), MAT_OK);
  EXPECT_DOUBLE_EQ(v, 4.5);
  EXPECT_EQ(Cell(row, "DA-HK-10", 0, 13), "t8");
  EXPECT_EQ(Cell(At("BDH2/Firma"), "DA-HK-30", 0, 0), "300|600|100");
  EXPECT_EQ(Cell(At("BDH2/Firma"), "Bestellg2", 0, 0), "0|5|3|1|@BL@");

  CMatTableBody* eld1 = At("BDH2/Firma/Serie A/DA-HK-10/ELD1");
  EXPECT_EQ(Cell(eld1, "ELD1", 0, 3), "El1");
  EXPECT_EQ(Cell(eld1, "ELD1", 0, 13), "HK-0000000");
  EXPECT_EQ(IntCell(eld1, "ELD1", 12), 9);
  // The number in a 75 line counts from 1 and the rows from 0, so "75|2" is found in row 1.
  EXPECT_EQ(Cell(At("BDH2/Firma/Serie A/DA-HK-10/ELD1/Elementdaten"), "DA-HK-75", 1, 0), "Daten zwei");
  EXPECT_TRUE(At("BDH2/Firma/Serie A/DA-HK-10/ELD2"));
  EXPECT_TRUE(At("BDH2/Firma/Serie B/DA-HK-10/ELD3")) << "element numbers run on across series";
  EXPECT_FALSE(At("BDH2/Firma/Serie B/DA-HK-10/ELD1"));
  EXPECT_EQ(MatGetEntryCount(At("BDH2/Firma"), false), 2) << "kinds 46 and 99 store nothing";
}

TEST_F(Bdh, LinesWithoutTheirRecordsOrWithBadNumbersAreRejected) {
  // The lines cover records before their parent, a series line lacking a letter or the
  // manufacturer, and element data without an element. Each path names the table that must not
  // come into being.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"20|1|vor der Serie", "75|1|vor dem Element"}, "BDH2/Firma"},
      {{"10|S|0||Firma|X", "20|1|x"}, "BDH2/Firma"},
      {{"10|S|0|P|Firma|", "20|1|x"}, "BDH2/Firma"},
      {{"10|S|0|P||X"}, "BDH2/"},
      {{"10|S|0|P|Firma|X", "75|1|ohne Element"}, "BDH2/Firma/S/DA-HK-10/ELD1"},
  };
  for (const auto& [lines, path] : cases) {
    Import(Lines(lines));
    EXPECT_FALSE(At(path)) << lines[0];
  }
  // Row numbers below 1 are dropped. "20|2" fills row 1 and leaves row 0 in existence but empty,
  // hence two rows.
  Import(Lines({"10|S|0|P|Firma|X", "20|0|null", "20|-3|negativ", "20|2|zwei"}));
  CMatTableBody* maker = At("BDH2/Firma");
  ASSERT_TRUE(maker);
  EXPECT_EQ(MatGetRowCount(maker, MatStringToHandle("DA-HK-20")), 2);
  EXPECT_EQ(Cell(maker, "DA-HK-20", 0, 0), "");
  EXPECT_EQ(Cell(maker, "DA-HK-20", 1, 0), "zwei");
}

TEST_F(Bdh, SecondSeriesRecordReusesTablesAndOverwritesTheRow) {
  Import(Lines({"10|S|0|P|Firma|X|1|1|1|1|a", "10|S|0|Q|Firma|X|2|2|2|2|b"}));
  // The count of 1 shows that both lines share one series table; a repeated series does not get a
  // table of its own.
  EXPECT_EQ(MatGetEntryCount(At("BDH2/Firma"), true), 1);
  EXPECT_EQ(IntCell(At("BDH2/Firma/S/DA-HK-10"), "DA-HK-10", 0), 'Q');
  EXPECT_EQ(Cell(At("BDH2/Firma/S/DA-HK-10"), "DA-HK-10", 0, 6), "b");
}

TEST_F(Bdh, PreviewShowsManufacturerAndDate) {
  const std::string header = "5|F/i.r?m@a|24.06.98|1|x\r\n";
  // The cases cover UTF-16, plain bytes, a UTF-8 byte order mark and an umlaut as a single byte.
  // The literal with the mark is split in two because the digit 5 after \xBF would otherwise be
  // read as part of the hex escape. Of the date only month and year remain, with the century
  // filled in: 98 becomes 1998, 03 becomes 2003.
  const struct {
    std::string bytes;
    const char* name;
    const char* date;
  } cases[] = {
      {Utf16(header), "F_i_r_m_a", "06-1998"},
      {header, "F_i_r_m_a", "06-1998"},
      {"\xEF\xBB\xBF"
       "5|Firma|01.02.03|",
       "Firma", "02-2003"},
      {"5|W\xE4rme|24.06.98|", "Wärme", "06-1998"},
      {"5 ohne Trenner", "", ""},
      {"5|Firma", "Firma", ""},
      {std::string(200, 'x') + "|Firma|24.06.98|", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    WriteAll(Path("HK.DAT"), c.bytes);
    // Filled beforehand so that the cases expecting "" prove that the preview clears both outputs.
    std::string name = "old", date = "old";
    MatPreviewBdh(Path("HK.DAT").c_str(), name, date);
    EXPECT_EQ(name, c.name) << c.bytes;
    EXPECT_EQ(date, c.date) << c.bytes;
  }
}

TEST_F(Bdh, GarbledFilesNeverCrash) {
  std::string whole = Lines(kCatalogue);
  // Includes row numbers beyond and at the limit of 32 bits. The last string is given its length
  // of 20, since it contains a zero byte at which the constructor would otherwise stop.
  std::vector<std::string> files = {"",
                                    "|||",
                                    "10",
                                    "60",
                                    "10|" + std::string(5000, 'x') + "|0|P|F|X",
                                    "10|S|0|P|F|X\n20|99999999999|x\n20|2147483647|x\n75|5|x",
                                    std::string("10|S\0|0|P|F|X\n60|\xFF\xFE|", 20)};
  // Cuts the catalogue after every fifth and before every ninth byte, so that lines end or begin
  // in the middle of a field or lack their parent record.
  for (size_t n = 0; n < whole.size(); n += 5) files.push_back(whole.substr(0, n));
  for (size_t n = 0; n < whole.size(); n += 9) files.push_back(whole.substr(n));
  for (const std::string& file : files) {
    CMatDatenSatz* record = Import(file);
    CHeizkKatalog& k = MatGetHeizkKatalog();
    k.LoadSeriesList(record->RecordHandle());
    // Loading is part of the test, because tables from a damaged file may be incomplete when the
    // catalogue reads them.
    for (const auto& series : k.seriesList) k.LoadSeries(series->table);
    Reset();
  }
}

TEST_F(Bdh, RadiatorOutputs) {
  struct Case {
    int kind;
    double nominal, exponent;
    int length, elementLength, reduced, reduction;
    int output;
  };
  // E keeps the nominal output; the others are converted, 1000 to 708 with exponent 1.0. M counts
  // per metre, so 500 gives half, 354. S multiplies by the number of elements: 600 / 60 = 10 times
  // 100. An element length of 0 gives 0 instead of a division by zero. A reduction of 50 percent
  // on 100 of 1000 takes off 5 percent, leaving 672.
  const Case cases[] = {
      {'X', 1000, 1.3, 600, 50, 0, 0, 638},     {'X', 1000, 1.0, 600, 50, 0, 0, 708},
      {'E', 1000, 1.3, 600, 50, 0, 0, 1000},    {'M', 1000, 1.0, 500, 50, 0, 0, 354},
      {'S', 100, 1.0, 600, 60, 0, 0, 708},      {'S', 100, 1.0, 600, 0, 0, 0, 0},
      {'X', 1000, 1.0, 1000, 50, 100, 50, 672}, {'X', 1000, 1.0, 0, 50, 100, 50, 708},
  };
  for (const Case& c : cases) {
    CmvkHeizkoerper r;
    r.kindLetter = c.kind;
    r.nominalOutput = c.nominal;
    r.exponent = c.exponent;
    r.length = c.length;
    r.elementLength = c.elementLength;
    r.reducedLength = c.reduced;
    r.reduction = c.reduction;
    r.ComputeOutput();
    EXPECT_EQ(r.output, c.output) << char(c.kind) << " " << c.exponent;
    EXPECT_DOUBLE_EQ(r.returnTemperature, 55);
    // The return is at 55 and the spread is 15 K, so the water's specific heat is taken at the
    // mean, 55 + 7.5 = 62.5 degrees.
    EXPECT_NEAR(r.massFlow, c.output * 3600.0 / (15 * GetWaterSpecificHeat(62.5)), 1e-9) << "at 15 K";
  }
}

TEST_F(Bdh, SeriesBecomeRadiators) {
  CMatDatenSatz* record = Import(Lines(kCatalogue));
  CHeizkKatalog& k = MatGetHeizkKatalog();
  k.LoadSeriesList(record->RecordHandle());
  ASSERT_EQ(k.seriesList.size(), 2u);
  EXPECT_EQ(k.seriesList[0]->name, "Serie A");
  EXPECT_EQ(k.seriesList[0]->kindLetter, 'X');
  EXPECT_EQ(k.seriesList[1]->kindLetter, 'E');
  EXPECT_EQ(k.seriesList[1]->texts[7], "h");

  EXPECT_EQ(k.LoadSeries(At("BDH2/Firma/Serie A")), &k);
  EXPECT_EQ(k.lengths, (std::vector<int16_t>{300, 600, 100}));
  // Two elements times the four lengths 300, 400, 500 and 600 from the "30|300|600|100" line.
  ASSERT_EQ(k.radiators.size(), 8u);
  std::vector<int> lengths;
  for (int n = 0; n < 4; ++n) lengths.push_back(k.GetHeizkoerper(n)->GetLength());
  EXPECT_EQ(lengths, (std::vector<int>{300, 400, 500, 600})) << "sorted by value 1, then length";
  CmvkHeizkoerper* first = k.GetHeizkoerper(0);
  EXPECT_EQ(first->GetValue1(), 1);
  EXPECT_EQ(first->output, 708);
  // El2 comes first because its value 1 is 1, while El1 has 2. Its number HK-1111111 gets the
  // length from the 50 line: 300 without its last digit, padded to three places, is 030 and
  // replaces the characters 5 to 7.
  EXPECT_EQ(first->orderNumber, "HK-1030111");
  EXPECT_EQ(k.GetHeizkoerper(4)->output, 638);
  EXPECT_EQ(k.GetHeizkoerper(7)->orderNumber, "HK-0060000");
  EXPECT_EQ(k.GetHeizkoerper(8), nullptr);
  EXPECT_EQ(k.GetHeizkoerper(-1), nullptr);

  k.LoadSeries(At("BDH2/Firma/Serie B"));
  // Loading adds to the list and sorts it again, so an index is only good until the next
  // LoadSeries.
  ASSERT_EQ(k.radiators.size(), 12u) << "the first series' radiators stay";
  std::string name;
  EXPECT_EQ(k.GetHeizkoerper(0)->GetName(name), "Serie A, El2");
  for (int n = 0; n < 12; ++n) {
    CmvkHeizkoerper* r = k.GetHeizkoerper(n);
    EXPECT_EQ(r->kindLetter, r->seriesName == "Serie A" ? 'X' : 'E') << "each keeps its own series";
  }
  EXPECT_EQ(k.GetHeizkoerper(11)->GetName(name), "Serie B, El3");
  EXPECT_EQ(k.GetHeizkoerper(11)->output, 500);
  EXPECT_EQ(k.GetHeizkoerper(11)->GetReserved(), 0.0);
}

TEST_F(Bdh, LengthsAndOrderNumbers) {
  struct Case {
    std::vector<std::string> maker;  // manufacturer records
    std::string base;
    std::vector<int> lengths;
    const char* order;  // of the first radiator
  };
  // 30 lines hold start, end and step; triples with the start above the end or a step of 0 or less
  // are skipped. 25 lines list single lengths, which come out sorted. In a 50 line @BL@ stands for
  // the length and @SE@ for the number of elements, 1200 / 50 = 24, so "HK" becomes "H24" from
  // position 2. Longer texts are cut to the width, ABCDE to ABC. Positions or widths too large
  // leave the number as it is, and an empty number stays empty.
  const Case cases[] = {
      {{"30|300|600|100"}, "HK-0000000", {300, 400, 500, 600}, "HK-0000000"},
      {{"30|300|600|100", "50|0|5|3|1|@BL@"}, "HK-0000000", {300, 400, 500, 600}, "HK-0030000"},
      {{"25|1|1200", "50|0|5|3|1|@BL@"}, "HK-0000000", {1200}, "HK-0120000"},
      {{"25|1|1200|900|", "25|2|300"}, "B", {300, 900, 1200}, "B"},
      {{"25|1|1200", "50|0|2|2|0|@SE@"}, "HK", {1200}, "H24"},
      {{"25|1|1200", "50|0|3|3|0|ABCDE"}, "HK", {1200}, "HKABC"},
      {{"25|1|1200", "50|0|3|9|0|@BL@"}, "HK", {1200}, "HK"},
      {{"25|1|1200", "50|0|259|3|0|@BL@"}, "HK", {1200}, "HK"},
      {{"25|1|1200", "50|0|1|9|0|AB"}, "HK", {1200}, "HK"},
      {{"25|1|1200", "50|0|1|2|0|AB"}, "", {1200}, ""},
      {{"30|600|300|100|300|400|0|300|400|-5|700|800|100"}, "X", {700, 800}, "X"},
      {{"25|1|1200", "43|1|2|ABC|0|0|0|4|1|Z|0|0|0|0|0|0|0|0|6|2|QR"}, "1234567", {1200}, "AB3Z5QR"},
      {{"25|1|1200", "43|300|2|ABC"}, "1234", {1200}, "1234"},
  };
  for (const Case& c : cases) {
    // The series line has to come first, as the manufacturer's lines are attached to the
    // manufacturer it names.
    std::vector<std::string> lines = {"10|S|0|P|F|X"};
    lines.insert(lines.end(), c.maker.begin(), c.maker.end());
    lines.push_back("60|1|1|50|El|s|1000|1|0|0|0|0|0|0|0|" + c.base + "|x");
    Import(Lines(lines));
    Reset();
    CHeizkKatalog& k = MatGetHeizkKatalog();
    k.LoadSeries(At("BDH2/F/S"));
    std::vector<int> lengths;
    for (const auto& r : k.radiators) lengths.push_back(r->length);
    EXPECT_EQ(lengths, c.lengths) << c.maker.back();
    // Stops the test here, since the next line reads the first radiator.
    ASSERT_FALSE(k.radiators.empty()) << c.maker.back();
    EXPECT_EQ(k.radiators[0]->orderNumber, c.order) << c.maker.back();
  }
}

}  // namespace
