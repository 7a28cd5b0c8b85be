#include "PrintEngine.h"
#include "ReportTestUtil.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <utility>

namespace {

using report_test::Obj;
using report_test::ObjSpec;

// Page width is process-wide: every test sets what it needs and leaves 0 behind.
class PrintMask : public ::testing::Test {
 protected:
  void SetUp() override { CPrintEngine::SetPageWidth(0); }
  void TearDown() override { CPrintEngine::SetPageWidth(0); }

  std::unique_ptr<CPrintEngine> Load(const std::string& name, const std::vector<std::string>& lines) {
    EXPECT_TRUE(writeMaskFile(dir / name, lines));
    auto engine = CPrintEngine::newInstance();
    EXPECT_EQ(engine->SetMaskFilePath(dir / name), 1);
    return engine;
  }

  report_test::TempDir dir;
};

std::vector<std::string> FourBands() {
  ObjSpec low{.text = "low", .top = 50};
  ObjSpec high{.text = "high", .top = 5};
  return {"VER(2.0)", "DOC(0,794)",       "PAG(Liste,1)",     "FRM(Kopf,40,0)",         Obj(low),
          Obj(high),  "FRM(Gruppe,20,1)", "FRM(Fuss G,20,0)", "FRM(Seitenfuss,30,0,1)", Obj(low),
          Obj(high),  "PAG(%EOF,0)"};
}

TEST_F(PrintMask, ReadsBandsObjectsAndLevels) {
  auto engine = Load("list.txt", FourBands());
  EXPECT_EQ(engine->readMaskTemplate(0), 0);
  const auto& bands = engine->GetBandTemplates();
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_TRUE(engine->HasTemplate());
  EXPECT_EQ(engine->GetTemplateMode(), 1);
  EXPECT_EQ(engine->GetContinueFlag(), 0);
  EXPECT_EQ(bands[0].name, "Kopf");
  EXPECT_EQ(bands[1].repeat, 1);
  EXPECT_EQ(bands[3].split, 1);
  EXPECT_EQ(bands[0].split, 0);
  std::vector<int> levels;
  for (const auto& band : bands) levels.push_back(band.level);
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0}));
  // Bands are sorted by their tops, except the last one, which keeps the file's order.
  EXPECT_EQ(bands[0].objects[0].text, "high");
  EXPECT_EQ(bands[3].objects[0].text, "low");

  std::vector<std::string> five = FourBands();
  five.insert(five.end() - 1, "FRM(Extra,10,0)");
  auto odd = Load("five.txt", five);
  odd->readMaskTemplate(0);
  levels.clear();
  for (const auto& band : odd->GetBandTemplates()) levels.push_back(band.level);
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0, 0}));
}

TEST_F(PrintMask, CommentsAndShortLinesChangeNothing) {
  std::vector<std::string> noisy = FourBands();
  noisy.insert(noisy.begin() + 3, "; FRM(Kommentar,99,0)");
  noisy.insert(noisy.begin() + 1, "xy");
  noisy.insert(noisy.begin() + 5, "");
  noisy.insert(noisy.begin() + 6, "ZZZ(unknown,1)");
  auto plain = Load("plain.txt", FourBands());
  auto commented = Load("noisy.txt", noisy);
  plain->readMaskTemplate(0);
  commented->readMaskTemplate(0);
  ASSERT_EQ(plain->GetBandTemplates().size(), commented->GetBandTemplates().size());
  for (size_t i = 0; i < plain->GetBandTemplates().size(); ++i) {
    const CPagePart& a = plain->GetBandTemplates()[i];
    const CPagePart& b = commented->GetBandTemplates()[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.objects.size(), b.objects.size());
  }
}

TEST_F(PrintMask, ScalesFromTheMaskWidthToThePageWidth) {
  CPrintEngine::SetPageWidth(10931);
  ObjSpec spec{.text = "Netto<*K*> gesamt", .size = 10, .left = 10, .top = 20, .width = 100, .height = 30};
  auto engine = Load("scaled.txt", {"VER(2.000000)", "DOC(0,794)", "PAG(x,0)", Obj(spec), "PAG(%EOF,0)"});
  engine->readMaskTemplate(0);
  EXPECT_EQ(engine->GetPageHeight(), 15459);
  EXPECT_NEAR(engine->GetScale(), 13.77, 0.005);
  const PRINTOBJ& o = engine->GetBandTemplates()[0].objects.at(0);
  EXPECT_EQ(o.text, "Netto, gesamt");
  EXPECT_EQ(o.left, static_cast<int>(10 * engine->GetScale()));
  EXPECT_EQ(o.right, static_cast<int>(110 * engine->GetScale()));
  EXPECT_EQ(o.bottom, static_cast<int>(50 * engine->GetScale()));
  EXPECT_EQ(o.size, 137);

  // Landscape and a screen (no page width): the mask width becomes the page width, scale 1.
  CPrintEngine::SetPageWidth(0);
  auto screen = Load("screen.txt", {"VER(2.0)", "DOC(1,700)", "PAG(x,0)", Obj(spec), "PAG(%EOF,0)"});
  screen->readMaskTemplate(0);
  EXPECT_EQ(CPrintEngine::GetPageWidth(), 700);
  EXPECT_EQ(CPrintEngine::GetOrientation(), 1);
  EXPECT_EQ(screen->GetPageHeight(), 494);
  EXPECT_EQ(screen->GetScale(), 1.0);
}

TEST_F(PrintMask, TemplatesFollowOneAnother) {
  ObjSpec wrap{.variable = "PAGE_WRAP"};
  ObjSpec sum{.variable = "SUM(Len;2)"};
  auto engine = Load("two.txt", {"VER(2.0)", "DOC(0,794)", "PAG(erste,0)", Obj(sum), Obj(wrap),
                                 "PAG(zweite,1,1)", "FRM(a,10,0)", "FRM(b,10,0)", "PAG(%EOF,0)"});
  int next = engine->readMaskTemplate(0);
  EXPECT_EQ(next, 5);
  EXPECT_EQ(engine->GetBandTemplates().size(), 1u);
  EXPECT_EQ(engine->GetBandTemplates()[0].wrapAfter, 1);
  ASSERT_EQ(engine->GetSums().size(), 1u);
  EXPECT_EQ(engine->GetSums()[0].name, "Len");
  EXPECT_EQ(engine->GetSums()[0].decimals, 2);
  EXPECT_EQ(engine->readMaskTemplate(next), 0);
  EXPECT_EQ(engine->GetBandTemplates().size(), 2u);
  EXPECT_EQ(engine->GetContinueFlag(), 1);
  EXPECT_TRUE(engine->GetSums().empty());
}

TEST_F(PrintMask, ScrambledMasksByTheirExtension) {
  std::vector<std::string> lines = FourBands();
  EXPECT_EQ(scrambleMaskLine(scrambleMaskLine("Wärme, Öl", false), true), "Wärme, Öl");
  EXPECT_NE(scrambleMaskLine("VER(2.0)", false), "VER(2.0)");
  auto scrambled = Load("Layout.PRX", lines);
  std::string raw;
  std::ifstream(dir / "Layout.PRX") >> raw;
  EXPECT_NE(raw.rfind("VER(", 0), 0u);  // not readable as it is
  scrambled->readMaskTemplate(0);
  EXPECT_TRUE(scrambled->IsScrambled());
  EXPECT_EQ(scrambled->GetBandTemplates().size(), 4u);

  // The same scrambled bytes under a ".txt" name are read as they are, and hold nothing.
  std::filesystem::copy_file(dir / "Layout.PRX", dir / "Layout.txt");
  auto plain = CPrintEngine::newInstance();
  ASSERT_EQ(plain->SetMaskFilePath(dir / "Layout.txt"), 1);
  plain->readMaskTemplate(0);
  EXPECT_FALSE(plain->HasTemplate());
}

// Every printable character of code page 1252 survives a scrambled mask, and the bytes on disk are
// not the plain text; a character the code page lacks refuses the mask, as before.
TEST_F(PrintMask, ScrambledMasksKeepEveryCharacterOfTheCodePage) {
  std::string every = "x";
  for (int b = 0x21; b <= 0xFF; ++b) {
    bool ok = false;
    const std::string c = os::ToUtf8(std::string(1, static_cast<char>(b)), 1252, &ok);
    if (ok && c != ",") every += c;
  }
  every += "x";
  for (const std::string& text : {std::string("€ – — „Wärme“ ‚Öl‘ ÿþý"), every}) {
    auto engine =
        Load("zeichen.prx", {"VER(2.0)", "DOC(0,794)", "PAG(x,0)", Obj({.text = text}), "PAG(%EOF,0)"});
    engine->readMaskTemplate(0);
    ASSERT_EQ(engine->GetBandTemplates().size(), 1u);
    EXPECT_EQ(engine->GetBandTemplates()[0].objects.at(0).text, text);
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(dir / "zeichen.prx", bytes));
    EXPECT_EQ(bytes.find(os::FromUtf8(text, 1252)), std::string::npos);
  }
  for (const char* missing : {"ẞ", "Ω"})
    EXPECT_FALSE(writeMaskFile(dir / "fehlt.prx", {"VER(2.0)", Obj({.text = missing})})) << missing;
}

// A mask scrambled the earlier way (each character's code raised, no marker line) reads as it did.
TEST_F(PrintMask, EarlierScrambledMasksReadAsBefore) {
  auto earlier = [](const std::string& line) {
    std::u32string chars = os::Utf8ToUtf32(line);
    uint32_t state = static_cast<uint32_t>(chars.size()) + kMaskScrambleConstant;
    for (char32_t& c : chars) {
      state = state * 214013u + 2531011u;
      c += ((state >> 16) & 0x7FFF) % 3 + 1;
    }
    return os::Utf32ToUtf8(chars);
  };
  std::vector<std::string> lines = FourBands();
  lines.insert(lines.end() - 1, Obj({.text = "Wärme Öl Straße ÄÜ"}));
  std::string bytes;
  for (const std::string& line : lines) {
    bool ok = false;
    bytes += os::FromUtf8(earlier(line), 1252, &ok) + "\r\n";
    ASSERT_TRUE(ok) << line;
  }
  ASSERT_TRUE(os::WriteFileAtomic(dir / "Alt.prx", bytes));
  auto engine = CPrintEngine::newInstance();
  ASSERT_EQ(engine->SetMaskFilePath(dir / "Alt.prx"), 1);
  engine->readMaskTemplate(0);
  const auto& bands = engine->GetBandTemplates();
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_EQ(bands[3].objects.back().text, "Wärme Öl Straße ÄÜ");
  EXPECT_EQ(unscrambleEarlierMaskLine(earlier("DOC(0,794)")), "DOC(0,794)");
}

TEST_F(PrintMask, BadMasksAreSkippedPiecewise) {
  ObjSpec good{.text = "gut"};
  std::string thirtyFields = Obj(good);
  for (int k = 0; k < 4; ++k) thirtyFields = thirtyFields.substr(0, thirtyFields.rfind(','));
  thirtyFields += ")";
  auto engine =
      Load("bad.txt", {"VER(2.0)", "OBJ(0,before,Arial)", "FRM(early,10,0)", "PAG(x,0)", "DOC(0)",
                       "OBJ(0,kurz,Arial,1,2)", thirtyFields,
                       "OBJ(abc,x,,zz,99999999999999,1,1,1,1,1,1,1,1,TRUE,0,false,1,1,1,1,0,V,300,-4,"
                       "7,1,1,1)",
                       Obj(good), "PAG(%EOF,0)"});
  engine->readMaskTemplate(0);
  const auto& objects = engine->GetBandTemplates().at(0).objects;
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, 0);  // "abc" reads as 0
  EXPECT_EQ(objects[0].size, 0);
  EXPECT_LE(objects[0].left, 100'000'000);
  EXPECT_TRUE(objects[0].singleLine);
  EXPECT_FALSE(objects[0].grows);
  EXPECT_EQ(objects[0].color, gfx::RGB(255, 0, 7));
  EXPECT_EQ(objects[1].text, "gut");

  auto old = Load("old.txt", {"VER(1.5)", "PAG(x,0)", Obj(good), "PAG(%EOF,0)"});
  EXPECT_EQ(old->readMaskTemplate(0), 0);
  EXPECT_FALSE(old->HasTemplate());

  auto missing = CPrintEngine::newInstance();
  EXPECT_EQ(missing->SetMaskFilePath(dir / "none.prx"), 0);
  EXPECT_EQ(missing->readMaskTemplate(0), 0);
}

TEST_F(PrintMask, ShortRecordsOfShapesTakeBorderAndCornerFromSizeAndAngle) {
  auto engine =
      Load("shape.txt", {"VER(2.0)", "PAG(x,0)",
                         "OBJ(2,<*E*>,<*E*>,3,0,0,0,0,0,0,50,50,0,0,0,0,0,0,0,1,8,STATIC,0,0,0,255,255,255)",
                         "PAG(%EOF,0)"});
  engine->readMaskTemplate(0);
  const PRINTOBJ& o = engine->GetBandTemplates()[0].objects.at(0);
  EXPECT_EQ(o.text, "");
  EXPECT_EQ(o.face, "");
  EXPECT_EQ(o.borderWidth, 3);
  EXPECT_EQ(o.corner, 8);
  EXPECT_EQ(o.richBlock, 0);
  EXPECT_EQ(o.blockStart, -1);
  EXPECT_FALSE(o.richText);
}

TEST(StringParser, SplitsIntoFieldsAndGuardsItsIndex) {
  CStringParser parser;
  EXPECT_EQ(parser.split("a,,b,", ','), 4);
  EXPECT_EQ(parser[1], "");
  EXPECT_EQ(parser[3], "");
  EXPECT_THROW(parser[4], std::invalid_argument);
  EXPECT_EQ(parser.split("", ','), 0);
  EXPECT_THROW(parser[0], std::invalid_argument);
  EXPECT_EQ(parser.split("a,,b,", ','), 4);
  EXPECT_EQ(parser.split("x,y", ','), 2);  // fewer fields than before: the old ones are gone
  EXPECT_EQ(parser[1], "y");
  EXPECT_THROW(parser[2], std::invalid_argument);
  EXPECT_TRUE(readRecordBool("true"));
  EXPECT_TRUE(readRecordBool("TRUEX"));
  EXPECT_FALSE(readRecordBool("False"));
  EXPECT_TRUE(readRecordBool("7abc"));
  EXPECT_FALSE(readRecordBool("x"));
  EXPECT_EQ(readRecordInt("-12x"), -12);
  const std::pair<const char*, int> numbers[] = {{" \t42", 42},
                                                 {"-0", 0},
                                                 {"+5", 5},
                                                 {"\n7", 7},
                                                 {"-", 0},
                                                 {"", 0},
                                                 {"123456789012345678901", 100000000},
                                                 {"-99999999999", -100000000},
                                                 {"2147483647", 100000000},
                                                 {"99999999", 99999999}};
  for (const auto& [field, value] : numbers) EXPECT_EQ(readRecordInt(field), value) << field;
}

}  // namespace
