/*
 * Checks translation through word book files and the filling of numbered placeholders. The tests
 * write books named by a stem and a language ending, register them with scanMiniWordBooks and pick
 * a language with setLanguage; either call may come first. translate looks in the books of the
 * active language and otherwise returns the text itself without its @key@ prefix. Languages form a
 * stack that resetLanguage takes down again. FormatText works without any of this state.
 */
#include "CtrString.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using testutil::TempDir;

class Translation : public ::testing::Test {
 protected:
  // Books and languages are static in CtrString and would leak into the next test. The reset in
  // TearDown also comes before the folder is removed, since members are destroyed later.
  void SetUp() override { CtrString::Reset(); }
  void TearDown() override { CtrString::Reset(); }
  TempDir dir;
};

TEST_F(Translation, WithoutWordBooks) {
  struct Case {
    const char* text;
    // The part between two @ is a key and is dropped. Without a second @ nothing is left to show,
    // so "@x" gives an empty text.
    const char* expected;
  } cases[] = {{"@Stückliste_Menge@Stck", "Stck"}, {"Rohr", "Rohr"}, {"@x", ""}, {"@@", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_STREQ(CtrString::translate(c.text), c.expected) << c.text;
  EXPECT_STREQ(CtrString::translate(nullptr), "");
  CtrString::setLanguage("fr");  // only pushed
  EXPECT_STREQ(CtrString::translate("Rohr"), "Rohr");
}

TEST_F(Translation, StemFallsBackToWordbookAndLoadsOnlyTheActiveLanguage) {
  testutil::WriteBytes(dir / "wordbook.de", "Rohr <*> Rohr (de)\r\n");
  testutil::WriteBytes(dir / "wordbook.fr", "Rohr <*> Tuyau\r\n");
  CtrString::setLanguage("fr");
  // No book has the stem Mod, so the scan takes the wordbook files of the same folder. The
  // backslash has to work as a path separator on every platform.
  CtrString::scanMiniWordBooks((dir.path() + "\\Mod").c_str());
  EXPECT_STREQ(CtrString::translate("Rohr"), "Tuyau");
  // The German book was registered but not read: changing it now still shows in German later.
  testutil::WriteBytes(dir / "wordbook.de", "\xEF\xBB\xBFRohr <*> Rohr (spät gelesen)\r\n");
  // This switch reads the German book for the first time. The byte order mark has to be skipped,
  // or it would become part of the key Rohr.
  CtrString::setLanguage("de");
  EXPECT_STREQ(CtrString::translate("Rohr"), "Rohr (spät gelesen)");
  CtrString::resetLanguage();
  EXPECT_STREQ(CtrString::translate("Rohr"), "Tuyau");
  CtrString::resetLanguage();  // one language left: stays
  EXPECT_STREQ(CtrString::translate("Rohr"), "Tuyau");
}

TEST_F(Translation, UnknownLanguageActivatesTheNeutralBook) {
  testutil::WriteBytes(dir / "Mod.de", "Rohr <*> Rohr (de)\r\n");
  testutil::WriteBytes(dir / "Mod.fr", "Rohr <*> Tuyau\r\n");
  testutil::WriteBytes(dir / "Mod.xx", "Ventil <*> [Ventil]\r\n");
  testutil::WriteBytes(dir / "Mod.db", "Rohr <*> falsch\r\n");
  CtrString::scanMiniWordBooks((dir.path() + "/Mod").c_str());
  CtrString::setLanguage("de");
  EXPECT_STREQ(CtrString::translate("Rohr"), "Rohr (de)");
  // No book ends in it, so the neutral Mod.xx answers. Rohr is missing there and comes back
  // unchanged, not in the German left below on the stack.
  CtrString::setLanguage("it");
  EXPECT_STREQ(CtrString::translate("Rohr"), "Rohr");
  EXPECT_STREQ(CtrString::translate("Ventil"), "[Ventil]");
  EXPECT_STREQ(CtrString::translate("@K@Standard"), "Standard");
  CtrString::resetLanguage();
  EXPECT_STREQ(CtrString::translate("Rohr"), "Rohr (de)");
  // The language matches the file ending regardless of case.
  CtrString::setLanguage("FR");
  EXPECT_STREQ(CtrString::translate("Rohr"), "Tuyau");
}

TEST_F(Translation, FirstBookWinsAndLinesDecode) {
  // In a translation \n, &r and \" are decoded, while unknown pairs such as \x and &y and a
  // backslash at the end stay. An empty translation or a line without the separator adds no entry,
  // so the text itself returns. The key with its @Sek@ prefix is looked up whole.
  testutil::WriteBytes(dir / "A.de",
                       "Rohr <*> Erstes\r\n"
                       "Zeile <*> eins\\nzwei&rdrei\\\"q\\x&y\r\n"
                       "Leer <*> \r\n"
                       "Ohne Trenner\r\n"
                       "@Sek@Text <*> @bleibt\r\n"
                       "Ende <*> a\\\r\n");
  testutil::WriteBytes(dir / "B.de", "Rohr <*> Zweites\r\nNeu <*> neu\r\n");
  CtrString::setLanguage("de");
  // The order of the scans matters: A is registered before B, so its entry for Rohr stays in
  // force.
  CtrString::scanMiniWordBooks((dir / "A").c_str());
  CtrString::scanMiniWordBooks((dir / "B").c_str());
  CtrString::scanMiniWordBooks((dir / "A").c_str());  // again: ignored
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"Rohr", "Erstes"},
               {"Zeile", "eins\nzwei\rdrei\"q\\x&y"},
               {"Leer", "Leer"},
               {"Ohne Trenner", "Ohne Trenner"},
               {"@Sek@Text", "@bleibt"},
               {"Ende", "a\\"},
               {"Neu", "neu"}};
  for (const Case& c : cases) EXPECT_STREQ(CtrString::translate(c.text), c.expected) << c.text;

  // Lookup is by content: a reused buffer is translated by what it holds now.
  char buffer[16] = "Rohr";
  EXPECT_STREQ(CtrString::translate(buffer), "Erstes");
  std::strcpy(buffer, "Neu");
  EXPECT_STREQ(CtrString::translate(buffer), "neu");
}

TEST_F(Translation, FolderScanAndUnicodeBooks) {
  std::string utf16 = "\xFF\xFE";
  // The braces build a string of two characters, the letter and a zero byte, which is UTF-16 in
  // little-endian order. Parentheses would give a run of zero bytes instead.
  for (char c : std::string("Rohr <*> Tuyau\r\n")) utf16 += std::string{c, '\0'};
  testutil::WriteBytes(dir / "x.fr", utf16);
  // The literal is split after \xDF because the e that follows is a hexadecimal digit and would be
  // drawn into the escape.
  testutil::WriteBytes(dir / "y.de",
                       "Gr\xF6\xDF"
                       "e <*> Gr\xF6\xDF"
                       "e (1252)\r\n");  // code page 1252
  testutil::WriteBytes(dir / "z.txt", "Rohr <*> nie\r\n");
  std::filesystem::create_directory(dir / "folder.it");
  // A path ending in a slash has no stem, so books of any stem in the folder are taken.
  CtrString::scanMiniWordBooks((dir.path() + "/").c_str());
  CtrString::setLanguage("fr");
  EXPECT_STREQ(CtrString::translate("Rohr"), "Tuyau");
  CtrString::setLanguage("de");
  EXPECT_STREQ(CtrString::translate("Größe"), "Größe (1252)");
}

TEST_F(Translation, BrokenWordBooksAddNothing) {
  // The length is given because the text contains zero bytes. Its 23 bytes end with half a
  // surrogate pair and one odd byte; the odd byte does not show in the translation.
  testutil::WriteBytes(dir / "M.de", std::string("\xFF\xFE"
                                                 "R\0o\0h\0r\0 \0<\0*\0>\0 \0\x00\xD8x",
                                                 23));
  testutil::WriteBytes(dir / "N.de", "");
  testutil::WriteBytes(dir / "O.de", " <*> ");
  CtrString::setLanguage("de");
  CtrString::scanMiniWordBooks((dir / "M").c_str());
  CtrString::scanMiniWordBooks((dir / "N").c_str());
  CtrString::scanMiniWordBooks((dir / "O").c_str());
  // The folder does not exist, and the scan has to return without disturbing the books already
  // registered.
  CtrString::scanMiniWordBooks((dir / "missing/P").c_str());
  EXPECT_STREQ(CtrString::translate("Rohr"), "\xEF\xBF\xBD");  // a lone surrogate shows as U+FFFD
  EXPECT_STREQ(CtrString::translate(""), "");
}

TEST(FormatText, Placeholders) {
  struct Case {
    const char* format;
    std::vector<FmtPar> params;
    std::string expected;
  } cases[] = {
      {"Leitung 2!%s: 1!%.1f", {FmtPar(2.5), FmtPar("TS 3")}, "Leitung TS 3: 2.5"},
      {"%d Stück", {FmtPar(7)}, "7 Stück"},
      {"%d Stück", {FmtPar()}, ""},
      {"ohne", {FmtPar()}, ""},
      {"ohne", {FmtPar(1)}, "ohne"},
      {"%d und %d", {FmtPar(1), FmtPar(2)}, "1 und "},
      {"%n%d%%", {FmtPar(5)}, "5%"},
      {"%5.2f|%-4s|%x", {FmtPar(3.14159)}, " 3.14||"},
      {"%s", {FmtPar("Größe")}, "Größe"},
      {"%*d", {FmtPar(3)}, ""},
      {"%.3s", {FmtPar("Größe")}, "Grö"},
      {"1!%d 1!%d", {FmtPar(4)}, "4 4"},
      {"1!%05d", {FmtPar(42)}, "00042"},
      {"1!%s", {FmtPar(42)}, ""},
      {"1!%d", {FmtPar(2.5)}, ""},
      {"1!%x", {FmtPar(2.5f)}, "40200000"},
      {"1!%c", {FmtPar(0x1E4)}, "ä"},
      {"1!%u", {FmtPar(static_cast<short>(-1))}, "4294967295"},
      {"1!%u", {FmtPar(static_cast<unsigned short>(65535))}, "65535"},
      {"1!%d", {FmtPar(static_cast<signed char>(3))}, ""},
      {"1!%g 9!%d", {FmtPar(0.5), FmtPar(1)}, "0.5 9!%d"},
      {"1!%q", {FmtPar(1)}, "1!%q"},
      {"1!%999999999d", {FmtPar(1)}, std::string(999, ' ') + "1"},
      {"%lld %I64d", {FmtPar(8)}, "8 "},
  };
  // A value of the wrong kind prints nothing, but %x shows the raw bits of a float: 2.5f is
  // 40200000. %.3s counts characters, so "Grö" keeps its four bytes. %c takes the low byte E4 of
  // 0x1E4, and a short of -1 is widened with its sign before %u. An excessive width ends at 1000
  // columns.
  for (const Case& c : cases) {
    FmtPar p[8];
    // Unused places keep the default FmtPar. If the first one is such a default, the whole result
    // is empty, even for a format without placeholders.
    for (size_t i = 0; i < c.params.size(); ++i) p[i] = c.params[i];
    EXPECT_EQ(FormatText(c.format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), c.expected) << c.format;
  }
  EXPECT_EQ(FormatText(nullptr, FmtPar(1)), "");
}

}  // namespace
