/*
 * Tests the value-line writer alone and then the accessories text built with it. The writer cases
 * cover escaping, separators and long lines. The round trip writes a list, checks parts of the
 * text and reads it into a second list, while the last test gives hand-written trees to the reader
 * and compares the names and item counts it keeps.
 */
#include "LeafValueWriter.h"
#include "ProNode.h"
#include "ZusArtikelHersteller.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// Takes the items as plain values, since a vector of unique_ptr cannot be filled from a braced
// list, and copies each into its own allocation.
std::unique_ptr<sZusArtikelHersteller> maker(const std::string& name, const std::string& key,
                                             std::vector<sZusArtikel> items = {}) {
  auto record = std::make_unique<sZusArtikelHersteller>();
  record->firstField = name;
  record->secondField = key;
  for (const sZusArtikel& item : items) record->entries.push_back(std::make_unique<sZusArtikel>(item));
  return record;
}

TEST(LeafValueWriter, EscapesAndEndsEveryValueWithTheSeparator) {
  struct Case {
    std::vector<const char*> texts;
    std::vector<double> reals;
    const char* line;
  } cases[] = {
      {{"a:b"},
       {},
       "a\xC2\xAE"
       "b:"},
      {{"a\r\nb"}, {}, "a&r&nb:"},
      {{nullptr, ""}, {}, "::"},
      {{"x"}, {2.5, 3, 0}, "x:2.5:3:0:"},
      {{}, {}, ""},
  };
  for (const Case& c : cases) {
    beginValues();
    for (const char* text : c.texts) addTextValue(text);
    for (double value : c.reals) addRealValue(value);
    // The old value shows in the case without values that the leaf is overwritten with an empty
    // line and not left alone.
    CProAttBase leaf("L", "old");
    endValues(leaf);
    EXPECT_EQ(leaf.value, c.line);
  }
}

TEST(LeafValueWriter, ALongLineIsKeptWhole) {
  // Two such values and their separators make a line of 14002 characters.
  const std::string text(7000, 'x');
  beginValues();
  addTextValue(text);
  addTextValue(text);
  std::string line;
  endValues(line);
  EXPECT_EQ(line, text + ":" + text + ":");
}

TEST(ZusArtikelHersteller, TheTextRoundTrips) {
  ZusArtikelListe list;
  // The name holds a colon, a CR and an LF, which the joiner replaces, so getting it back
  // unchanged proves the unescaping too.
  list.push_back(maker("Her:st\r\nel", "K1", {{2.5f, "A-1", 1}, {3.0f, "B:2", 0}}));
  list.push_back(maker("Ohne", "K2"));
  list.push_back(maker(std::string(10000, 'n'), "K3", {{1.0f, "C", 7}}));
  const std::string text = zubehoerToText(list);
  EXPECT_NE(text.find("DAT:2.5:A-1:1:"), std::string::npos);
  EXPECT_NE(text.find("DAT:3:B\xC2\xAE"
                      "2:0:"),
            std::string::npos);
  // A manufacturer without items still gets its node, holding the HST leaf alone.
  EXPECT_NE(text.find("[HERST]\r\nHST:Ohne:K2:\r\n[ENDE_HERST]"), std::string::npos);
  EXPECT_NE(text.find("VERSION:1"), std::string::npos);

  ZusArtikelListe read;
  textToZubehoer(text, read);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0]->firstField, "Her:st\r\nel");
  EXPECT_EQ(read[0]->secondField, "K1");
  ASSERT_EQ(read[0]->entries.size(), 2u);
  EXPECT_EQ(read[0]->entries[0]->value, 2.5f);
  EXPECT_EQ(read[0]->entries[1]->text, "B:2");
  EXPECT_EQ(read[0]->entries[0]->number, 1);
  EXPECT_TRUE(read[1]->entries.empty());
  EXPECT_EQ(read[2]->firstField, std::string(10000, 'n'));
  EXPECT_EQ(read[2]->entries[0]->number, 7);
  clearZubehoer(read);
  EXPECT_TRUE(read.empty());

  // An empty list gives the root node with its version, not an empty text.
  ZusArtikelListe none;
  EXPECT_EQ(zubehoerToText(none), "[ANLAGENZUBEHOER]\r\nVERSION:1\r\n[ENDE_ANLAGENZUBEHOER]\r\n");
}

TEST(ZusArtikelHersteller, BrokenRecordsAreSkippedAsTheReaderDefines) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, size_t>> expected;  // name, item count
  } cases[] = {
      {"HST with an empty field",
       "[Z]\n[HERST]\nHST:A:K:\nDAT:1:a:0:\n[ENDE_HERST]\n[HERST]\nHST::K2:\nDAT:1:b:0:\n[ENDE_HERST]\n[ENDE_"
       "Z]\n",
       {{"A", 2}}},
      {"DAT before the first valid HST",
       "[Z]\n[HERST]\nDAT:1:a:0:\nHST:A:K:\n[ENDE_HERST]\n[HERST]\nHST:B:K:\n[ENDE_HERST]\n[ENDE_Z]\n",
       {{"B", 0}}},
      {"another leaf ends the node",
       "[Z]\n[HERST]\nHST:A:K:\nX:1\nDAT:1:a:0:\n[ENDE_HERST]\n[ENDE_Z]\n",
       {{"A", 0}}},
      {"no HERST node", "[Z]\nVERSION:1\n[ENDE_Z]\n", {}},
      {"empty", "", {}},
      {"cut off", "[Z]\n[HERST]\nHST:A:K:\n", {}},
  };
  os::RecordingMessageBoxHost boxes;
  // In the first case the second HST has no name and starts no record, so its DAT goes to A, which
  // ends with 2 items. In the second the leading DAT ends the first node before HST:A is reached,
  // so B alone remains.
  for (const Case& c : cases) {
    // The reader appends, so each case needs a fresh list.
    ZusArtikelListe list;
    textToZubehoer(c.text, list);
    std::vector<std::pair<std::string, size_t>> got;
    for (const auto& record : list) got.emplace_back(record->firstField, record->entries.size());
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
