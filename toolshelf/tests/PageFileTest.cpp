/*
 * Checks the temporary page files of CPrintEngine in both directions: the UTF-16 text that
 * startPageFile, writeObjectRecord and closePageFile produce, and the objects that loadPage reads
 * back from it. The fixture points TMPDIR at a folder of its own, fixes the page width and gives
 * each test a new engine with a minimal mask. Text builds a sample object whose fields differ
 * enough to spot a mix-up, and PageText decodes a finished file for comparison. The tests start a
 * page before writing records and close it before reading the file directly.
 */
#include "PrintEngine.h"
#include "ReportTestUtil.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

class PageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    saved_ = old ? old : "";
    // Keeps an unset TMPDIR apart from an empty one, so that TearDown can restore either.
    hadTmp_ = old != nullptr;
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    CPrintEngine::SetPageWidth(10931);
    std::ofstream(dir / "mask.txt") << "VER(2.0)\r\n";
    engine = CPrintEngine::newInstance();
    ASSERT_EQ(engine->SetMaskFilePath(dir / "mask.txt"), 1);
  }
  void TearDown() override {
    // The engine goes first, while TMPDIR still names the folder its page files were made in; the
    // page width is static and would otherwise carry over into later tests.
    engine.reset();
    hadTmp_ ? ::setenv("TMPDIR", saved_.c_str(), 1) : ::unsetenv("TMPDIR");
    CPrintEngine::SetPageWidth(0);
  }

  std::string PageText(int index) {
    std::string bytes;
    EXPECT_TRUE(os::ReadFile(engine->GetPageFiles().at(static_cast<size_t>(index)), bytes));
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      // Low byte first: AC 20 becomes 0x20AC. The casts to unsigned char keep a byte such as 0xFC
      // from being sign-extended over the high byte.
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return os::Utf16ToUtf8(units);
  }

  report_test::TempDir dir;
  std::unique_ptr<CPrintEngine> engine;

 private:
  std::string saved_;
  bool hadTmp_ = false;
};

PRINTOBJ Text(const std::string& text) {
  PRINTOBJ o;
  o.text = text;
  o.face = "Arial";
  o.size = 137;
  o.left = 10;
  o.x1 = 11;
  o.x2 = 12;
  o.top = 20;
  o.y1 = 21;
  o.y2 = 22;
  o.right = 110;
  o.bottom = 70;
  o.variable = "Name";
  o.bold = true;
  o.color = gfx::RGB(1, 2, 3);
  return o;
}

TEST_F(PageFile, StartsWithMarkVersionDocumentAndPage) {
  engine->startPageFile();
  // The two numbers shift the object right and down: top 20, y1 21 and y2 22 are written as 520,
  // 521 and 522. Right and bottom go out as width and height, 110 - 10 = 100 and 70 - 20 = 50.
  engine->writeObjectRecord(Text("a,b\r\nc"), 0, 500);
  PRINTOBJ empty = Text("");
  empty.variable = "A,B";
  engine->writeObjectRecord(empty, 5, 0);
  engine->closePageFile();
  const std::string& name = engine->GetPageFiles().at(0);
  EXPECT_EQ(name.rfind(dir.path() + "/MVK", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
  std::string text = PageText(0);
  EXPECT_EQ(text.rfind("VER(2.000000)\r\nDOC(10931,", 0), 0u) << text;
  EXPECT_NE(text.find(")\r\n\r\nPAG(1,"), std::string::npos) << text;
  // Comma, carriage return and line feed are escaped within the text, since commas part the fields
  // and line ends part the records.
  EXPECT_NE(text.find("OBJ(0,a<*K*>b<*R*><*N*>c,Arial,137,10,11,12,520,521,522,100,50,0,0,2,0,1,0,0,0,0,Name,"
                      "1,2,3,255,255,255,0,0,-1,-1,0,0)\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("OBJ(0,<*E*>,Arial,137,15,16,17,20,"), std::string::npos);
  EXPECT_NE(text.find(",A<*K*>B,"), std::string::npos);

  engine->startPageFile();
  engine->closePageFile();
  EXPECT_NE(PageText(1).find("PAG(2,"), std::string::npos);
  EXPECT_NE(engine->GetPageFiles()[0], engine->GetPageFiles()[1]);
}

// The page file holds the UTF-16 of the record whatever the text: umlauts, characters beyond the
// basic plane and broken sequences (each broken byte one U+FFFD) next to ASCII or at the end.
TEST_F(PageFile, WritesTheUtf16OfEveryText) {
  const std::string texts[] = {"Maß Ü € 😀x", "a\xC3",
                               "\xC3"
                               "b\xE2\x82",
                               "\xFF\xFE,\x80", "\xF0\x9F\x98"};
  for (const std::string& t : texts) {
    engine->startPageFile();
    engine->writeObjectRecord(Text(t), 0, 0);
    engine->closePageFile();
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(engine->GetPageFiles().back(), bytes));
    std::string escaped = t;
    // Ends because the replacement holds no comma itself.
    for (size_t at; (at = escaped.find(',')) != std::string::npos;) escaped.replace(at, 1, "<*K*>");
    EXPECT_NE(bytes.find(os::FromUtf8("\r\nOBJ(0," + escaped + ",Arial,", os::CP_UTF16LE)), std::string::npos)
        << t;
  }
}

TEST_F(PageFile, ReadsBackWhatItWrote) {
  engine->startPageFile();
  PRINTOBJ object = Text("a,b\r\nc €");
  object.align = 2;
  object.singleLine = true;
  object.frame = true;
  object.angle = 90;
  object.fillColor = gfx::RGB(200, 100, 50);
  object.richText = true;
  object.borderWidth = 4;
  object.corner = 9;
  engine->writeObjectRecord(object, 0, 500);
  engine->writeObjectRecord(Text(""), 0, 0);
  engine->loadPage(0);  // closes the open page first
  ASSERT_EQ(engine->GetPageObjects().size(), 2u);
  const PRINTOBJ& o = engine->GetPageObjects()[0];
  EXPECT_EQ(o.text, "a,b\r\nc €");
  EXPECT_EQ(o.top, 520);
  EXPECT_EQ(o.bottom, 570);
  EXPECT_EQ(o.y2, 522);
  EXPECT_EQ(o.align, 2);
  EXPECT_TRUE(o.singleLine && o.frame && o.bold && o.richText);
  EXPECT_EQ(o.angle, 90);
  EXPECT_EQ(o.fillColor, gfx::RGB(200, 100, 50));
  EXPECT_EQ(o.borderWidth, 4);
  EXPECT_EQ(o.corner, 9);
  EXPECT_EQ(engine->GetPageObjects()[1].text, "");
  EXPECT_EQ(engine->GetCurrentPage(), 1);
  EXPECT_EQ(engine->GetPageDocWidth(), 10931);
  EXPECT_EQ(engine->GetPageLabel(), "1");

  // An index past the end gives an empty page, yet the current page still moves to index + 1, here
  // 6.
  engine->loadPage(5);
  EXPECT_TRUE(engine->GetPageObjects().empty());
  EXPECT_EQ(engine->GetCurrentPage(), 6);

  // A copy, because reset() empties the list that holds the name.
  std::string file = engine->GetPageFiles()[0];
  engine->reset();
  EXPECT_FALSE(os::FileExists(file));
  EXPECT_TRUE(engine->GetPageFiles().empty());
}

TEST_F(PageFile, PicturePathsResolveAgainstTheMaskFolder) {
  engine->startPageFile();
  for (const char* path : {"logo.bmp", "/x.bmp", "//server/x.bmp", "C:\\x.bmp", "\\\\server\\x.bmp", ""}) {
    PRINTOBJ picture = Text(path);
    picture.kind = OBJ_PICTURE;
    engine->writeObjectRecord(picture, 0, 0);
  }
  engine->loadPage(0);
  std::vector<std::string> paths;
  for (const PRINTOBJ& o : engine->GetPageObjects()) paths.push_back(o.text);
  // Six records were written but five come back: the one with the empty path is dropped. Only the
  // bare file name gets the mask's folder in front; rooted, server and drive paths stay as they
  // are.
  EXPECT_EQ(paths, (std::vector<std::string>{dir.path() + "/logo.bmp", "/x.bmp", "//server/x.bmp",
                                             "C:\\x.bmp", "\\\\server\\x.bmp"}));
  for (const PRINTOBJ& o : engine->GetPageObjects()) EXPECT_EQ(o.picture, nullptr);  // none loads
}

TEST_F(PageFile, DamagedPagesKeepWhatCanBeRead) {
  engine->startPageFile();
  engine->writeObjectRecord(Text("first"), 0, 0);
  engine->closePageFile();
  std::string name = engine->GetPageFiles()[0];
  std::string bytes;
  os::ReadFile(name, bytes);
  // None of these records may become an object: one has too few fields, others lack the closing
  // bracket, and a version line stands in the middle of the page.
  std::string tail = "OBJ(1,2,3)\r\nOBJ(garbage\r\nVER(1.0)\r\n" + std::string("OBJ(0,late,Arial") + "\r\n";
  for (char c : tail) {
    bytes += c;
    bytes += '\0';
  }
  bytes += "\x01";  // a torn last code unit
  ASSERT_TRUE(os::WriteFileAtomic(name, bytes));
  engine->loadPage(0);
  ASSERT_EQ(engine->GetPageObjects().size(), 1u);
  EXPECT_EQ(engine->GetPageObjects()[0].text, "first");

  ASSERT_TRUE(os::WriteFileAtomic(name, "\xFF\xFE"));
  engine->loadPage(0);
  EXPECT_TRUE(engine->GetPageObjects().empty());
  std::remove(name.c_str());
  engine->loadPage(0);
  EXPECT_TRUE(engine->GetPageObjects().empty());
}

}  // namespace
