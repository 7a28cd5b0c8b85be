#include "ASDModuleExport.h"
#include "BomExportFixture.h"
#include "DialogDriving.h"
#include "ProjectAddress.h"

namespace {

class ASDExportTest : public BomExportTest {
 protected:
  // Two packages of two trades; merging, rounding to two decimals and field escapes.
  static void FillTree(CASCIIExport& e) {
    e.AddLos("Los 1");
    e.AddGewerk("G1");
    e.AddTitel("T1");
    EXPECT_EQ(e.AddPosition(1, "Stck", "ABCD", "123", "Bogen 90°", "", 0, 1), 1);
    EXPECT_EQ(e.AddPosition(3, "Stck", "ABCD", "123", "Bogen 90°", "lang", 5, 1), 1);  // merged
    EXPECT_EQ(e.AddPosition(2.5f, "m", "QUIL", "R20", "Rohr 20", "", 0, 0), 2);
    e.AddTitel("T2");
    e.AddPosition(1.0f / 3, "m", "QUIL", "R20", "Rohr 20", "", 0, 0);  // another title: its own line
    e.AddGewerk("G2");
    e.AddTitel("T3");
    e.AddLos("Los 2");
    e.AddGewerk("G3");
    e.AddTitel("T4:a");
    e.AddPosition(-1, "Stck", "", "12:34", "a\nb\rc€ ÿ", "", 0, 0);
    e.AddGewerk("G4");
  }
};

}  // namespace

TEST_F(ASDExportTest, TreeGivesTheGoldenFile) {
  CASDModuleExport asd(nullptr);
  FillTree(asd);
  EXPECT_EQ(asd.Export(dir / "a.asd"), 4);
  EXPECT_EQ(Bytes(dir / "a.asd"), Golden("tree.asd"));
  EXPECT_EQ(asd.fileName, dir / "a.asd");
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ASDExportTest, ProjectAddressGivesTheGoldenFile) {
  mvkProjectAddress address;
  const std::pair<const char*, const char*> fields[] = {
      {"PR_NR", "P-1"},    {"GEZ_DAT", "07.03.2024"},  {"PR_1", "Neubau"},
      {"PR_2", ""},        {"PR_STR", "Hauptstr. 1"},  {"PR_LKZ", ""},
      {"PR_PLZ", "12345"}, {"PR_ORT", "Stadt"},        {"PR_TEL", "0123"},
      {"PR_FAX", ""},      {"BH_1", "Bauherr: Meier"}, {"BH_STR", "Weg 2"},
      {"BH_LKZ", "D"},     {"BH_PLZ", "12345"},        {"BH_ORT", "Stadt"},
      {"BH_TEL", "01"},    {"BH_FAX", "02"},
  };
  for (std::string& field : address.fields) field.clear();
  for (const auto& [key, value] : fields) *address.field(key) = value;
  CASDModuleExport asd(nullptr);
  asd.projectAddress = &address;
  EXPECT_EQ(asd.Export(dir / "b.asd"), 0);  // no packages
  EXPECT_EQ(Bytes(dir / "b.asd"), Golden("address.asd"));
}

TEST_F(ASDExportTest, AskedNameAndReplacement) {
  dialogdriving::LoadGermanResources();
  const std::string path = dir / "old.asd";
  Write(path, "alt");
  struct Case {
    const char* name;
    std::string chosen;
    int answer;
    int result;
    const char* content;
  } cases[] = {
      {"cancelled dialog", "", 0, -1, "alt"},
      {"replacement refused", path, os::IDNO, -1, "alt"},
      {"replacement cancelled", path, os::IDCANCEL, -1, "alt"},
      {"replaced", path, os::IDYES, 0, nullptr},
  };
  for (const Case& c : cases) {
    boxes.boxes.clear();
    chosen = c.chosen;
    if (c.answer) boxes.Answer(c.answer);
    CASDModuleExport asd(nullptr);
    EXPECT_EQ(asd.Export(""), c.result) << c.name;
    EXPECT_EQ(offered, "Stueckliste.ASD") << c.name;
    EXPECT_EQ(offeredFilter, "Angebot Stückliste (*.ASD)|*.ASD|Alle Dateien (*.*)|*.*||");
    if (c.content) {
      EXPECT_EQ(Bytes(path), c.content) << c.name;
    }
    if (c.answer) {
      ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes.boxes[0].text, "Die Datei " + path + " existiert bereits. Soll sie ersetzt werden?");
      EXPECT_EQ(boxes.boxes[0].Buttons(), unsigned{os::MB_YESNOCANCEL});
    }
  }
  EXPECT_EQ(Bytes(path).substr(0, 13), "VERSION 2.0\r\n");
}

TEST_F(ASDExportTest, UnwritableTargetShowsFileErrorAndKeepsNothingHalf) {
  CASDModuleExport asd(nullptr);
  FillTree(asd);
  EXPECT_EQ(asd.Export(dir / "fehlt/a.asd"), -1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Dateifehler !");
  EXPECT_FALSE(os::FileExists(dir / "fehlt"));
}

TEST_F(ASDExportTest, LongTextsAndHugeQuantitiesStayOneLine) {
  CASDModuleExport asd(nullptr);
  OneTitle(asd);
  const std::string longText(10000, 'x');
  asd.AddPosition(3e38f, "m", "M", "A", longText + "\n:", "", 0, 0);
  int positions = 0;
  const std::vector<std::string> lines = asd.Lines(positions);
  EXPECT_EQ(positions, 1);
  const std::string& line = lines.at(lines.size() - 5);
  EXPECT_EQ(line.substr(0, 5), ":3000");
  EXPECT_NE(line.find(":" + longText + "|®:m"), std::string::npos);
  EXPECT_EQ(line.find('\n'), std::string::npos);
}
