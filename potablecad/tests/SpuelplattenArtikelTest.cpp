// The flush-plate article file of the module: the shipped one and what the reader makes of odd ones.
#include "../../platform/os/tests/TestSupport.h"
#include "SpuelplattenArtikel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text may run over several lines, so just the part before the first line break is compared.
// For a one-line text find gives npos and substr returns the whole text.
TEST(SpuelplattenArtikel, ShippedFileNamesAnArticleWithItsDescription) {
  SpuelplattenArtikel plate;
  ASSERT_TRUE(plate.load(MVK_DATA_DIR "/PotableCad/Support/Spuelplatte.txt"));
  EXPECT_EQ(plate.number, "SP-0001");
  EXPECT_EQ(plate.text.substr(0, plate.text.find('\n')), "Hygiene-Spülplatte für WC");
}

TEST(SpuelplattenArtikel, ReadsNumberAndTextLinesOnly) {
  ostest::TempDir dir;
  const std::string path = dir.path() + "/Spuelplatte.txt";
  struct Case {
    const char* content;
    bool ok;
    const char* number;
    const char* text;
  } cases[] = {
      {"\xEF\xBB\xBF#ANR Q-1\r\n#TXT eins\r\n; Kommentar\r\n#XYZ nein\r\n#TXT zwei\r\n", true, "Q-1",
       "eins\nzwei"},
      {"#TXT ohne Nummer\n", false, "", "ohne Nummer"},
      {"#ANR\n", false, "", ""},
      {"", false, "", ""},
  };
  // The first case covers a byte order mark, CRLF ends, a comment line and an unknown key in one
  // file. Without a number load() returns false but still hands over the text it found, as in the
  // second case.
  for (const Case& c : cases) {
    ostest::Touch(path, c.content);
    SpuelplattenArtikel plate;
    EXPECT_EQ(plate.load(path), c.ok) << c.content;
    EXPECT_EQ(plate.number, c.number) << c.content;
    EXPECT_EQ(plate.text, c.text) << c.content;
  }
  SpuelplattenArtikel missing;
  EXPECT_FALSE(missing.load(dir.path() + "/fehlt.txt"));
}

}  // namespace
