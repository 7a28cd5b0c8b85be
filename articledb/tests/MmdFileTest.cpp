/*
 * Checks how material records reach disk and come back: the bytes a save writes, what a later read
 * returns, how damage is reported, and how an edit lock keeps two processes apart. The usual path
 * fills the current record through the Mat calls, saves it, empties the shared MatFrame with Clear
 * and reopens the file through a new record. Table pointers have to be looked up again after
 * Clear. BuildRichRecord supplies broad content, Fixture writes files without using the writer,
 * and TouchRecord forces the reading that opening puts off. An empty list in boxes_ means nothing
 * was reported to the user.
 */
#include "../../platform/os/tests/TestSupport.h"
#include "MatRecordList.h"
#include "MatTestUtil.h"
#include "ui/FileDialog.h"

#include <cstring>
#include <functional>

namespace {

namespace fs = std::filesystem;

// A record with every table type, nested and text-line tables, comments and default items.
void BuildRichRecord(bool newer) {
  // Everything below goes into the current record, so the caller must have made one current. The
  // result feeds fixed expectations: the sizes and digests of the big-file test and the stored
  // rich-mmd2 and rich-mmd3 files. A value, table or text added here changes those bytes, and they
  // have to be renewed with it.
  CMatDatenSatz* record = MatFrame::Get().current;
  record->newerFormat = newer;
  record->extraText = "Zusatz";
  MATHANDLE k1 = MatAddString("Artikel 1");
  MATHANDLE k2 = MatAddString("Artikel 2");
  MATHANDLE ref = MatAddString("Ziel");

  CMatTableBody* handles = MatCreateTable(nullptr, "Handles", MAT_HANDLE, 2);
  MatSetValue(ref, handles, k1, 1, 0);
  CMatTableBody* strings = MatCreateTable(nullptr, "Strings", MAT_STRING, 1);
  MatSetValue("Kupferrohr größer", strings, k1, 0, 0);
  MatSetValue("Bogen", strings, k2, 0, 0);
  MatSetTableComment(strings, "Spalten: Text");
  CMatTableBody* en = MatCreateTable(strings, "EN", MAT_STRING, 1);
  MatSetValue("Copper pipe", en, k1, 0, 0);
  CMatTableBody* ints = MatCreateTable(nullptr, "Ints", MAT_INT, 1);
  MatSetValue(-5, ints, k1, 0, 0);
  CMatTableBody* floats = MatCreateTable(nullptr, "Floats", MAT_FLOAT, 1);
  MatSetValueFloat(2.5, floats, k2, 0, 0);
  CMatTableBody* structs = MatCreateTable(nullptr, "Structs", MAT_STRUCT, 1);
  // The first number is the count of column types that follow, here four for columns 0 to 3. Row 0
  // of k1 gets columns 0 and 1, row 1 gets columns 2 and 3. Row 1, column 0 therefore stays empty,
  // and the round trip expects MAT_EMPTY_CELL there.
  const uint32_t def[] = {4, MAT_COL_HANDLE, MAT_COL_TEXT, MAT_COL_INT, MAT_COL_FLOAT};
  MatSetStructDef(structs, def);
  MatSetValue(ref, structs, k1, 0, 0);
  MatSetValue("Zelle", structs, k1, 0, 1);
  MatSetValue(3, structs, k1, 1, 2);
  MatSetValue(0x40490fdbu, structs, k1, 1, 3);
  CMatTableBody* bits = MatCreateTable(nullptr, "Bits", MAT_BIT, 1);
  MatSetValue(1, bits, k1, 0, 0);
  MatSetValue(1, bits, k2, 0, 0);
  CMatTableBody* voids = MatCreateTable(nullptr, "Voids", MAT_VOID, 1);
  MatSetValue(0, voids, k2, 0, 0);
  CMatTableBody* stringArray = MatCreateTable(nullptr, "StringArray", MAT_STRINGARRAY, 1);
  // Array tables are addressed by index with key 0. Index 1 here and index 0 of the number array
  // are left unset, so a save also has to carry gaps.
  MatSetValue("null", stringArray, 0, 0, 0);
  MatSetValue("zwei", stringArray, 0, 2, 0);
  CMatTableBody* numberArray = MatCreateTable(nullptr, "NumberArray", MAT_DWORDARRAY, 1);
  MatSetValue(77u, numberArray, 0, 1, 0);
  CMatTableBody* line = MatCreateTable(nullptr, "Zeile", MAT_STRLINE, 1);
  MatSetValue("Eine Zeile mit Ä", line, 0, 0, 0);
  CMatTableBody* lineSub = MatCreateTable(line, "Unter", MAT_INT, 1);
  MatSetValue(12, lineSub, k1, 0, 0);
  // Third level of nesting, and a text-line table again, reached later by the dotted name
  // Zeile.Unter.Tiefer.
  MatCreateTable(lineSub, "Tiefer", MAT_STRLINE, 1);
  CMatTableBody* uni = MatCreateTable(nullptr, "Uni", MAT_UNISTRING, 1);
  MatSetValue("Unicode", uni, k2, 0, 0);
  CMatTableBody* group = MatCreateTable(nullptr, "Gruppe", MAT_VOID, 1);
  MatCreateTable(group, "Eins", MAT_INT, 1);
  MatCreateTable(group, "Zwei", MAT_INT, 1);
  // The handle is looked up after the table Zwei was created, because the lookup has to find a
  // text the record already knows. The fields of CMatTable are written directly here, without a
  // setter.
  static_cast<CMatTable*>(group)->defaultItem = MatStringToHandle("Zwei");
  static_cast<CMatTable*>(group)->text1 = "RegStr";
  static_cast<CMatTable*>(group)->text4 = "Vier";
  CMatTableBody* small = MatCreateTable(nullptr, "Klein", MAT_INT, 1);
  CMatTableBody* big = MatCreateTable(nullptr, "Gross", MAT_INT, 1);
  // Two tables on either side of a limit: i runs from 0 to 128, so Klein takes 128 keys and Gross
  // 129. The round trip expects the first as a list and the second hashed. Key names count down
  // from 1000 to 872, so the order of insertion differs from a sorted one and a lost order shows.
  for (int i = 0; i < 129; ++i) {
    MATHANDLE key = MatAddString(("Schluessel " + std::to_string(1000 - i)).c_str());
    if (i < 128) MatSetValue(i, small, key, 0, 0);
    MatSetValue(i, big, key, 0, 0);
  }
}

// Reads everything of every table through the interface.
void TouchAll(CMatTableBody* table) {
  MatGetEntryCount(table, false);
  // The type decides how values are addressed: arrays by index with key 0, a text line as the
  // single cell at key 0, other tables by walking their keys.
  int type = MatGetTableType(table);
  std::string text;
  uint32_t value;
  if (type == MAT_STRINGARRAY || type == MAT_DWORDARRAY) {
    for (int i = 0; i < MatGetEntryCount(table, false); ++i) MatGetValue(value, table, 0, i, 0);
  } else if (type == MAT_STRLINE) {
    MatGetString(text, table, 0, 0, 0);
  } else {
    // MatGetNextKey moves pos on, which is why the loop has no step of its own; a position of zero
    // ends it.
    for (MATPOS pos = MatGetFirstKeyPos(table); pos;) {
      MATHANDLE key = MatGetNextKey(table, pos);
      // Counts below one are raised to one, so that even a key without rows or columns of its own
      // is read once through both getters.
      for (int row = 0; row < std::max(1, MatGetRowCount(table, key)); ++row)
        for (int column = 0; column < std::max(1, MatGetColumnCount(table, 0)); ++column) {
          MatGetValue(value, table, key, row, column);
          MatGetString(text, table, key, row, column);
        }
    }
  }
  // Goes depth first into nested tables. pos is already on the next sibling when the recursive
  // call starts, so the nested walk cannot disturb this one.
  for (MATPOS pos = MatGetSubTablePos(table); pos;) TouchAll(MatGetNextSubTable(pos, table));
}

void TouchRecord() {
  // Null as the parent selects the top level of the current record; TouchAll reaches the nested
  // tables from there.
  for (MATPOS pos = MatGetFirstTablePos(nullptr); pos;) TouchAll(MatGetNextTable(pos, nullptr));
}

using MmdFile = MatTest;

// Saves, reopens and saves again in both formats, then compares the two files byte for byte. A
// difference means that reading lost something or that writing depends on more than the content,
// such as the order in which things were created in memory.
TEST_F(MmdFile, RoundTripIsByteIdentical) {
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "MMD3" : "MMD2");
    MatFrame::Get().Clear();
    CMatDatenSatz* record = NewRecord("ABCD", "rich.mmd");
    BuildRichRecord(newer);
    ASSERT_TRUE(record->Save());
    std::string first = ReadAll(Path("rich.mmd"));
    // The file starts with four bytes for the format, followed directly by the four characters of
    // the record's id.
    ASSERT_EQ(first.substr(0, 8), newer ? "MMD3ABCD" : "MMD2ABCD");

    MatFrame::Get().Clear();
    // Made without an id, so the ABCD expected below can come only from the file.
    CMatDatenSatz* again = NewRecord(nullptr, "rich.mmd");
    ASSERT_TRUE(again->Load());
    EXPECT_STREQ(again->id, "ABCD");
    ASSERT_TRUE(again->Save());
    // The second save turns the first file into the backup, so both names must now hold the same
    // bytes.
    EXPECT_EQ(ReadAll(Path("rich.bak")), first);
    EXPECT_EQ(ReadAll(Path("rich.mmd")), first);
    EXPECT_TRUE(boxes_.boxes.empty());

    // What came back.
    CMatTableBody* table = nullptr;
    // Handles are looked up again in the reopened record instead of being carried over from the
    // one that was built.
    MATHANDLE k1 = MatStringToHandle("Artikel 1"), k2 = MatStringToHandle("Artikel 2");
    std::string text;
    ASSERT_EQ(MatGetTable(table, nullptr, "Strings"), MAT_OK);
    EXPECT_EQ(MatGetString(text, table, k1, 0, 0), MAT_OK);
    EXPECT_EQ(text, "Kupferrohr größer");
    EXPECT_STREQ(MatGetTableComment(table), "Spalten: Text");
    ASSERT_EQ(MatGetTable(table, nullptr, "Bits"), MAT_OK);
    // Starts at 9 so that the 0 expected below proves the call wrote a value. The table was filled
    // with 1, but for a bit table the presence of the key is what lasts, hence the MatHasKey check
    // for k2.
    uint32_t value = 9;
    EXPECT_EQ(MatGetValue(value, table, k1, 0, 0), MAT_OK);
    EXPECT_EQ(value, 0u) << "a bit table reads back its keys with value 0";
    EXPECT_EQ(MatHasKey(table, k2), MAT_OK);
    ASSERT_EQ(MatGetTable(table, nullptr, "Structs"), MAT_OK);
    EXPECT_EQ(MatGetValue(value, table, k1, 0, 0), MAT_OK);
    EXPECT_EQ(value, MatStringToHandle("Ziel"));
    EXPECT_EQ(MatGetValue(value, table, k1, 1, 0), MAT_EMPTY_CELL);
    EXPECT_EQ(MatGetString(text, table, k1, 0, 1), MAT_OK);
    EXPECT_EQ(text, "Zelle");
    ASSERT_EQ(MatGetTable(table, nullptr, "Zeile.Unter.Tiefer"), MAT_OK);
    ASSERT_EQ(MatGetTable(table, nullptr, "Zeile"), MAT_OK);
    EXPECT_EQ(MatGetString(text, table, 0, 0, 0), MAT_OK);
    EXPECT_EQ(text, "Eine Zeile mit Ä");
    ASSERT_EQ(MatGetTable(table, nullptr, "Gruppe"), MAT_OK);
    CMatTableBody* sub = nullptr;
    // The default item was stored as the handle of the name Zwei; this resolves it back to the
    // nested table of that name.
    EXPECT_EQ(MatGetDefaultSubTable(sub, table), MAT_OK);
    EXPECT_STREQ(MatGetTableNameStr(sub), "Zwei");
    std::string t1, t2, t3;
    int* carried = nullptr;
    EXPECT_EQ(MatGetTableTexts(t1, t2, t3, table, &carried), MAT_OK);
    EXPECT_EQ(t1, "RegStr");
    ASSERT_EQ(MatGetTable(table, nullptr, "Klein"), MAT_OK);
    EXPECT_TRUE(static_cast<CMatTable*>(table)->listMode) << "128 keys are a list";
    ASSERT_EQ(MatGetTable(table, nullptr, "Gross"), MAT_OK);
    MatGetEntryCount(table, false);
    EXPECT_FALSE(static_cast<CMatTable*>(table)->listMode) << "129 keys are hashed";
    std::vector<std::string> order;
    // Walks the hashed table to show that keys still come in the order they were added, from 1000
    // down to 872, and not in an order given by the hash.
    for (MATPOS pos = MatGetFirstKeyPos(table); pos;)
      order.push_back(MatHandleToString(MatGetNextKey(table, pos)));
    ASSERT_EQ(order.size(), 129u);
    EXPECT_EQ(order.front(), "Schluessel 1000");
    EXPECT_EQ(order.back(), "Schluessel 872");
    EXPECT_EQ(MatGetFileFormat(k1), newer ? 3 : 2);
  }
}

// A file far bigger than what the writer holds in memory at once: its pool and a table of 200,000
// texts end long after their counts and sizes were written. The bytes are those of the writer that
// made the whole file in memory first (their digest), and read back as they were saved.
TEST_F(MmdFile, ABigFileIsSavedAsTheWholeFileInMemoryWasAndReadsBack) {
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "MMD3" : "MMD2");
    MatFrame::Get().Clear();
    CMatDatenSatz* record = NewRecord("ABCD", "big.mmd");
    BuildRichRecord(newer);
    CMatTableBody* outer = MatCreateTable(nullptr, "Aussen", MAT_INT, 1);
    CMatTableBody* texts = MatCreateTable(outer, "Texte", MAT_STRING, 1);
    // Gives each of the 200,000 keys a text and every thousandth one also a number in the outer
    // table, 200 in all. For i = 199998 the number in the text is 199998 * 7 = 1399986, and since
    // 199998 is divisible by 3 the ending is " Bogen größer"; this is the text looked up after
    // reopening.
    for (int i = 0; i < 200000; ++i) {
      MATHANDLE key = MatAddString(("Artikelnummer " + std::to_string(i)).c_str());
      MatSetValue(("Wert " + std::to_string(i * 7) + (i % 3 ? " Rohr DN 20" : " Bogen größer")).c_str(),
                  texts, key, 0, 0);
      if (i % 1000 == 0) MatSetValue(i, outer, key, 0, 0);
    }
    ASSERT_TRUE(record->Save());
    const std::string bytes = ReadAll(Path("big.mmd"));
    uint64_t digest = 14695981039346656037ull;
    // Folds in one byte by xor and then multiplies, as 64-bit FNV-1a does; overflow wraps, which
    // unsigned arithmetic defines. Without the cast to unsigned char, a byte above 0x7F would be
    // sign-extended where char is signed, and would flip the upper bits too.
    for (char c : bytes) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    EXPECT_EQ(bytes.size(), newer ? 11004693u : 10871306u);
    EXPECT_EQ(digest, newer ? 124760494959383244ull : 2666448109866763787ull);

    MatFrame::Get().Clear();
    CMatDatenSatz* again = NewRecord(nullptr, "big.mmd");
    ASSERT_TRUE(again->Load());
    std::string text;
    // texts still points to the table built before Clear, so it has to be set again before it is
    // used.
    ASSERT_EQ(MatGetTable(texts, nullptr, "Aussen.Texte"), MAT_OK);
    EXPECT_EQ(MatGetString(text, texts, MatStringToHandle("Artikelnummer 199998"), 0, 0), MAT_OK);
    EXPECT_EQ(text, "Wert 1399986 Bogen größer");
    // Saves after a single text was looked up. The result must still equal the first file, so
    // tables nobody has asked for have to be carried over in full.
    ASSERT_TRUE(again->Save());
    EXPECT_EQ(ReadAll(Path("big.mmd")), bytes);
    EXPECT_TRUE(boxes_.boxes.empty());

    // A text found too long behind megabytes already written stops the save as before: its message,
    // the file and its backup as they were, no temporary file left.
    CMatTableBody* last = MatCreateTable(nullptr, "Zuletzt", MAT_INT, 1);
    // Written straight into the field, one byte over the limit, so that the writer itself has to
    // find it. The table is the last one created, which puts the text behind the big table.
    static_cast<CMatTable*>(last)->comment = std::string(kMatMaxTextBytes + 1, 'x');
    EXPECT_FALSE(again->Save());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("enthält einen zu langen Text und wurde nicht gespeichert"),
              std::string::npos);
    EXPECT_EQ(ReadAll(Path("big.mmd")), bytes);
    // The backup equals the file because the save after reopening moved an identical file there;
    // the refused save must not have moved it again.
    EXPECT_EQ(ReadAll(Path("big.bak")), bytes);
    EXPECT_FALSE(fs::exists(Path("big.mm$")));
    boxes_.boxes.clear();
  }
}

// Saved files are fixed byte for byte, in both formats: texts beyond ASCII in the pool and the tables,
// one character the older format's code page lacks.
TEST_F(MmdFile, SavedBytesMatchTheStoredFiles) {
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "MMD3" : "MMD2");
    MatFrame::Get().Clear();
    CMatDatenSatz* record = NewRecord("ABCD", "rich.mmd");
    BuildRichRecord(newer);
    // Of these characters Ω is the one Windows code page 1252 lacks; ß, €, ½ and the dash are in
    // it. The stored files therefore pin down both the plain conversion and the replacement in the
    // older format.
    MATHANDLE key = MatAddString("Maß € Ω");
    CMatTableBody* strings = nullptr;
    ASSERT_EQ(MatGetTable(strings, nullptr, "Strings"), MAT_OK);
    MatSetValue("Dichtung ½\" – ÄÖÜ ß", strings, key, 0, 0);
    CMatTableBody* english = nullptr;
    ASSERT_EQ(MatGetTable(english, nullptr, "Strings.EN"), MAT_OK);
    MatSetValue("Gasket ½\" – Ω", english, key, 0, 0);
    ASSERT_TRUE(record->Save());
    // Compares with files kept among the test data, one for each format. Unlike the round trip,
    // this also notices a change that the reader and the writer make together.
    EXPECT_EQ(ReadAll(Path("rich.mmd")),
              ReadAll(std::string(MVK_TEST_DATA_DIR) + (newer ? "/rich-mmd3.mmd" : "/rich-mmd2.mmd")));
  }
}

TEST_F(MmdFile, OlderFormatKeepsTextLinesPlain) {
  NewRecord("ABCD", "old.mmd");
  CMatTableBody* line = MatCreateTable(nullptr, "Zeile", MAT_STRLINE, 1);
  // newerFormat is left as a new record has it, and the bytes expected below are those of the
  // older format.
  MatSetValue("Grün", line, 0, 0, 0);
  ASSERT_TRUE(MatFrame::Get().current->Save());
  std::string bytes = ReadAll(Path("old.mmd"));
  // The four bytes are G, r, 0xFC and n; the hex escape ends before the n because that is no hex
  // digit. In UTF-8 the ü would take two bytes, and masked text would not contain this sequence at
  // all.
  EXPECT_NE(bytes.find(std::string("Gr\xFCn", 4)), std::string::npos) << "code page 1252, not masked";
}

// Hand-made file: one integer table with one key, text bytes masked.
struct Fixture {
  // Layout 2 and above adds one number to a table's header, the default item; layout 1 does
  // without it.
  uint32_t layout = 2;
  bool withChecksum = true;
  bool foreignTag = false;
  const char* textValue = nullptr;  // the second table a text table of this value
  std::size_t textLength = 0;
  std::string bytes;
  // Running check sum over the masked texts, raised by Text. Tags, numbers and text lengths do not
  // enter it. It is not reset by Build, so a Fixture serves for one file.
  uint32_t sum = 0;

  // Writes the lowest byte first whatever the host's byte order: 0x01000004 becomes 04 00 00 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
  }
  // Writes a length of two bytes, low byte first, and then the text with each byte masked by xor.
  // The length can express at most 65535 bytes.
  void Text(const std::string& text) {
    bytes += static_cast<char>(text.size());
    bytes += static_cast<char>(text.size() >> 8);
    std::string masked = text;
    for (char& c : masked) c = static_cast<char>(c ^ kMatTextMask);
    // The sum takes the masked bytes in groups of four as little-endian numbers and wraps at 32
    // bits. A short last group is filled with zeros that are not masked: "Extra" gives one group
    // of four bytes and one made of the masked "a" and three zeros.
    for (size_t i = 0; i < masked.size(); i += 4) {
      unsigned char group[4] = {0, 0, 0, 0};
      std::memcpy(group, masked.data() + i, std::min<size_t>(4, masked.size() - i));
      sum += static_cast<uint32_t>(group[0]) | static_cast<uint32_t>(group[1]) << 8 |
             static_cast<uint32_t>(group[2]) << 16 | static_cast<uint32_t>(group[3]) << 24;
    }
    bytes += masked;
  }
  // Writes one table with a single key. The id names a text of the pool, so id 2 makes the table
  // Preise and id 3 Rabatt. With a text given the table is a string table and value is ignored.
  void Table(uint32_t id, uint32_t value, const std::string* text = nullptr) {
    bytes += "MMtb";
    U32(id);
    U32(0);
    U32(text ? MAT_STRING : MAT_INT);
    U32(1);
    U32(0);
    // The default item, as the id of a pool text. Id 4 comes back from the reader as the handle
    // 0x01000004.
    if (layout >= 2) U32(4);
    // Four empty texts: each adds two zero bytes of length and leaves the check sum as it is.
    for (int i = 0; i < 4; ++i) Text("");
    Text("Kommentar");
    U32(0);
    U32(0);
    U32(1);
    // The number follows the size of the value. A number takes four bytes, a text two bytes of
    // length plus its own, so 12 becomes 12 - 4 + 2 + size: 14 for "Rohr" and 20 for the ten bytes
    // of "Rohr\0DN 15".
    U32(text ? static_cast<uint32_t>(10 + text->size()) : 12);
    U32(4);
    if (text)
      Text(*text);
    else
      U32(value);
  }
  std::string Build() {
    const std::string text = textValue ? std::string(textValue, textLength) : std::string();
    bytes = "MMD3ABCD";
    U32(layout);
    // Read back as the record's nextId; the ids 2, 3 and 4 used in the pool lie below it.
    U32(9);
    Text("Extra");
    U32(3);
    U32(2), Text("Preise");
    U32(3), Text("Rabatt");
    U32(4), Text("Artikel12345");
    bytes += "MMta";
    // The count stays at two even when foreignTag puts four unknown bytes in place of the second
    // table, so the reader meets fewer tables than announced.
    U32(2);
    Table(2, 7);
    if (foreignTag)
      bytes += "XXXX";
    else if (textValue)
      Table(3, 0, &text);
    else
      Table(3, 8);
    if (withChecksum) {
      bytes += "chks";
      U32(sum);
    }
    return bytes;
  }
};

TEST_F(MmdFile, HandMadeFileAndItsCheckSum) {
  Fixture fixture;
  std::string bytes = fixture.Build();
  // "Artikel12345" is 12 bytes: three whole groups; "Extra" and "Rabatt" end in a padded group.
  uint32_t stored;
  // The check sum is the last number in the file. Copying it into an integer uses the host's byte
  // order, so the comparison presumes a little-endian machine.
  std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
  EXPECT_EQ(stored, fixture.sum);
  WriteAll(Path("hand.mmd"), bytes);

  CMatDatenSatz* record = NewRecord(nullptr, "hand.mmd");
  ASSERT_TRUE(record->Load());
  EXPECT_EQ(record->extraText, "Extra");
  EXPECT_EQ(record->nextId, 9u);
  ASSERT_EQ(record->tables.size(), 2u);
  auto* table = static_cast<CMatTable*>(record->tables[0].get());
  // The header, with its default item, is available right after Load, while the values wait for
  // the first MatGetValue, which turns valuesLoaded on.
  EXPECT_FALSE(table->valuesLoaded) << "opening reads headers only";
  EXPECT_EQ(table->defaultItem, 0x01000004u);
  uint32_t value = 0;
  EXPECT_EQ(MatGetValue(value, table, 0x01000004, 0, 0), MAT_OK);
  EXPECT_EQ(value, 7u);
  EXPECT_TRUE(table->valuesLoaded);
  // The second table has not been asked for by now, yet its value 8 must reach the new file, or
  // the comparison below fails.
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(ReadAll(Path("hand.mmd")), bytes) << "the writer's sum and layout agree with the hand-made file";
}

// A text with a zero byte in it reads as its part before the zero, and is saved as that part.
TEST_F(MmdFile, AValueTextWithAZeroByteIsSavedAsItReads) {
  Fixture cut;
  cut.textValue = "Rohr";
  cut.textLength = 4;
  // What the save should produce: a file made from the start with the four bytes "Rohr". Its value
  // size and check sum differ from those of the file with the zero byte, so both have to be worked
  // out anew when saving.
  const std::string expected = cut.Build();
  Fixture zero;
  zero.textValue = "Rohr\0DN 15";
  // The length is given by hand because a plain C string would end at the zero byte: four letters,
  // the zero and "DN 15" make ten.
  zero.textLength = 10;
  WriteAll(Path("zero.mmd"), zero.Build());
  CMatDatenSatz* record = NewRecord(nullptr, "zero.mmd");
  ASSERT_TRUE(record->Load());
  std::string text;
  EXPECT_EQ(MatGetString(text, record->tables[1].get(), 0x01000004, 0, 0), MAT_OK);
  EXPECT_EQ(text, "Rohr");
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(ReadAll(Path("zero.mmd")), expected);
}

TEST_F(MmdFile, TolerantReading) {
  // Each case departs from a regular file in one point and names the tables and default item that
  // should be left. Layout 1 has no default item in its header, so 0 is expected; the foreign tag
  // ends the reading after the first table.
  const struct {
    const char* name;
    uint32_t layout;
    bool checksum;
    bool foreignTag;
    size_t tables;
    uint32_t defaultItem;
  } cases[] = {
      {"without check sum", 2, false, false, 2, 0x01000004},
      {"layout version 1", 1, true, false, 2, 0},
      {"foreign tag inside the tables", 2, true, true, 1, 0x01000004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MatFrame::Get().Clear();
    Fixture fixture;
    fixture.layout = c.layout;
    fixture.withChecksum = c.checksum;
    fixture.foreignTag = c.foreignTag;
    WriteAll(Path("t.mmd"), fixture.Build());
    CMatDatenSatz* record = NewRecord(nullptr, "t.mmd");
    ASSERT_TRUE(record->Load());
    ASSERT_EQ(record->tables.size(), c.tables);
    EXPECT_EQ(static_cast<CMatTable*>(record->tables[0].get())->defaultItem, c.defaultItem);
    uint32_t value = 0;
    EXPECT_EQ(MatGetValue(value, record->tables[0].get(), 0x01000004, 0, 0), MAT_OK);
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(record->disabled);
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(MmdFile, LazyLoadingOnFirstLookupAndChangesByOthers) {
  // Covers two things: a record opens itself on the first lookup, without a call of Load, and
  // values read later come from the file as it is then, not as it was when opened.
  CMatDatenSatz* writer = NewRecord("ABCD", "shared.mmd");
  CMatTableBody* table = MatCreateTable(nullptr, "Preise", MAT_INT, 1);
  MatSetValue(1, table, MatAddString("A"), 0, 0);
  ASSERT_TRUE(writer->Save());
  MatFrame::Get().Clear();

  CMatDatenSatz* reader = NewRecord("ABCD", "shared.mmd");
  CMatTableBody* found = nullptr;
  ASSERT_EQ(MatGetTable(found, nullptr, "Preise"), MAT_OK) << "the record is read on first lookup";
  MATHANDLE key = MatStringToHandle("A");

  // Another process changes the file before our first read of the values.
  ASSERT_TRUE(ostest::InChildProcess([&] {
    // The path is copied before Clear, which takes away the record that reader points to. What the
    // child does to its MatFrame does not reach the parent; the two meet only in the file.
    std::string path = reader->path;
    MatFrame::Get().Clear();
    CMatDatenSatz* other = MatFrame::Get().AddRecord();
    other->path = path;
    MatFrame::Get().MakeCurrent(other);
    CMatTableBody* t = nullptr;
    return MatGetTable(t, nullptr, "Preise") == MAT_OK &&
           MatAddString("a text that moves every table further into the file") != 0 &&
           MatSetValue(2, t, MatStringToHandle("A"), 0, 0) == 0 && other->Save();
  }));

  uint32_t value = 0;
  // Looks the table up once more after the change. Positions remembered from opening would now
  // point to the wrong bytes, as the added text has shifted the tables; the value must be the
  // child's 2 and not the earlier 1.
  ASSERT_EQ(MatGetTable(found, nullptr, "Preise"), MAT_OK);
  EXPECT_EQ(MatGetValue(value, found, key, 0, 0), MAT_OK);
  EXPECT_EQ(value, 2u);
}

TEST_F(MmdFile, SaveKeepsABackupAndAsksFirst) {
  CMatDatenSatz* record = NewRecord("ABCD", "Daten.mmd");
  CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_INT, 1);
  MATHANDLE key = MatAddString("K");
  MatSetValue(1, table, key, 0, 0);
  EXPECT_FALSE(fs::exists(Path("Daten.mmd"))) << "nothing written before saving";

  // Answers are queued before the call that asks. No has to leave the disk without a data file and
  // also end the lock that the setter took.
  boxes_.Answer(os::IDNO);
  MatSaveModified(false);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Die Materialmanagement-Datei " + Path("Daten.mmd") +
                                      " wurde verändert.\nWollen Sie die Änderungen speichern?");
  EXPECT_FALSE(fs::exists(Path("Daten.mmd")));
  EXPECT_FALSE(fs::exists(Path("Daten.$$mmd"))) << "the lock goes, saved or not";

  // Set by hand so that the next call has something to ask about, whatever the No left in the
  // flag.
  record->modified = true;
  boxes_.Answer(os::IDYES);
  MatSaveModified(false);
  ASSERT_TRUE(fs::exists(Path("Daten.mmd")));
  EXPECT_FALSE(record->modified);
  std::string first = ReadAll(Path("Daten.mmd"));

  // The next save turns the old file into the backup, replacing a write-protected one.
  WriteAll(Path("Daten.mm$"), "Rest eines abgebrochenen Speicherns");
  WriteAll(Path("Daten.bak"), "alt");
  os::SetWriteProtected(Path("Daten.bak"), true);
  // The setter alone creates the lock file and protects the data file, before anything is saved.
  // MatSaveModified must remove both again.
  MatSetValue(2, table, key, 0, 0);
  EXPECT_TRUE(fs::exists(Path("Daten.$$mmd"))) << "a setter takes the lock";
  EXPECT_TRUE(os::IsWriteProtected(Path("Daten.mmd")));
  MatSaveModified(true);
  // The two boxes are the questions answered above with No and Yes; no third one was added.
  EXPECT_EQ(boxes_.boxes.size(), 2u) << "force saves without asking";
  EXPECT_EQ(ReadAll(Path("Daten.bak")), first);
  EXPECT_NE(ReadAll(Path("Daten.mmd")), first);
  EXPECT_FALSE(fs::exists(Path("Daten.mm$")));
  EXPECT_FALSE(fs::exists(Path("Daten.$$mmd")));
  EXPECT_FALSE(os::IsWriteProtected(Path("Daten.mmd")));

  // Copies four characters without a terminator, as NewRecord does. With this id, MatSaveModified
  // saves without a question even though force is false.
  std::memcpy(record->id, "USER", 4);
  MatSetValue(3, table, key, 0, 0);
  MatSaveModified(false);
  EXPECT_EQ(boxes_.boxes.size(), 2u) << "the user's own database is saved without a question";
  EXPECT_FALSE(record->modified);
}

// Every change a save has to carry marks the record: a forced save writes it, and the reopened file
// holds it.
TEST_F(MmdFile, EveryChangeASaveCarriesMarksTheRecord) {
  // One way of changing a record together with the proof that it lasted. make runs on a freshly
  // saved record, kept on the record reopened from the file, so kept must look things up by name
  // and not hold pointers from make.
  struct Change {
    const char* name;
    std::function<void(CMatDatenSatz&)> make;
    std::function<bool()> kept;  // asked of the reopened record
  };
  auto table = [](const char* name) {
    CMatTableBody* found = nullptr;
    return MatGetTable(found, nullptr, name) == MAT_OK ? found : nullptr;
  };
  const Change changes[] = {
      {"MatAddKey", [&](CMatDatenSatz&) { MatAddKey(table("T"), MatStringToHandle("Neu")); },
       [&] { return MatHasKey(table("T"), MatStringToHandle("Neu")) == MAT_OK; }},
      {"MatAddString", [](CMatDatenSatz&) { MatAddString("Zusatz"); },
       [] { return MatStringToHandle("Zusatz") != 0; }},
      {"MatSetStructDef",
       [&](CMatDatenSatz&) {
         // The table S starts with one column; two columns after reopening prove that the new
         // definition was saved.
         const uint32_t def[] = {2, MAT_COL_INT, MAT_COL_TEXT};
         MatSetStructDef(table("S"), def);
       },
       [&] { return MatGetColumnCount(table("S"), 0) == 2; }},
      {"MatUndeleteTable",
       [&](CMatDatenSatz& record) {
         // The deletion is saved first, which clears modified, so that the flag seen afterwards
         // comes from the undelete alone. The table pointer has to stay usable across the delete
         // and that save. A failed ASSERT leaves just this lambda.
         CMatTableBody* gone = table("D");
         MatDeleteTable(gone);
         ASSERT_TRUE(record.Save());
         MatUndeleteTable(gone);
       },
       [&] { return table("D") != nullptr; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const std::string file = std::string(change.name) + ".mmd";
    CMatDatenSatz* record = NewRecord("ABCD", file);
    MatSetValue(1, MatCreateTable(nullptr, "T", MAT_INT, 1), MatAddString("K"), 0, 0);
    const uint32_t def[] = {1, MAT_COL_INT};
    MatSetStructDef(MatCreateTable(nullptr, "S", MAT_STRUCT, 1), def);
    MatCreateTable(nullptr, "D", MAT_INT, 1);
    // Puts the text into the pool before the save. The MatAddKey case then adds nothing but a key,
    // and cannot be marked as modified through a new text.
    MatAddString("Neu");
    ASSERT_TRUE(record->Save());
    // The flag must be down before the change, otherwise the check after it would prove nothing.
    ASSERT_FALSE(record->modified);

    change.make(*record);
    EXPECT_TRUE(record->modified);
    MatSaveModified(true);
    MatFrame::Get().Clear();
    // Creates the record without loading it; the lookup in kept opens the file.
    NewRecord(nullptr, file);
    EXPECT_TRUE(change.kept());
    MatFrame::Get().Clear();
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(MmdFile, FailedSaveLeavesFileAndBackup) {
  // Two saves in a row give the file and the backup different contents, "zwei" and "eins". Mixing
  // them up in any of the failures below would show.
  CMatDatenSatz* record = NewRecord("ABCD", "keep.mmd");
  CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_STRING, 1);
  MATHANDLE key = MatAddString("K");
  MatSetValue("eins", table, key, 0, 0);
  ASSERT_TRUE(record->Save());
  MatSetValue("zwei", table, key, 0, 0);
  ASSERT_TRUE(record->Save());
  std::string file = ReadAll(Path("keep.mmd")), backup = ReadAll(Path("keep.bak"));

  // A text that grew too long behind the setter's back: the save is refused.
  static_cast<CMatTable*>(table)->comment = std::string(9000, 'x');
  // Writing the field directly does not mark the record, so the flag is raised here; a refused
  // save has to leave it up.
  record->modified = true;
  EXPECT_FALSE(record->Save());
  EXPECT_TRUE(record->modified);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(ReadAll(Path("keep.mmd")), file);
  EXPECT_EQ(ReadAll(Path("keep.bak")), backup);
  EXPECT_FALSE(fs::exists(Path("keep.mm$")));

  // The temporary file cannot be created: a folder of its name is in the way.
  static_cast<CMatTable*>(table)->comment.clear();
  fs::create_directory(Path("keep.mm$"));
  EXPECT_FALSE(record->Save());
  EXPECT_EQ(ReadAll(Path("keep.mmd")), file);
  EXPECT_EQ(ReadAll(Path("keep.bak")), backup);
  fs::remove(Path("keep.mm$"));

  // A folder that cannot be written.
  if (::geteuid() != 0) {
    // Without write permission on the folder no file in it can be created or renamed, while
    // existing ones stay readable. Root is left out because permission bits do not stop it.
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(record->Save());
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadAll(Path("keep.mmd")), file);
    EXPECT_EQ(ReadAll(Path("keep.bak")), backup);
  }
}

TEST_F(MmdFile, EditLockBetweenTwoProcesses) {
  CMatDatenSatz* setup = NewRecord("ABCD", "lock.mmd");
  CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_INT, 1);
  MatSetValue(1, table, MatAddString("K"), 0, 0);
  ASSERT_TRUE(setup->Save());
  // Clear has to let go of the lock the setter took, or the child could not get it.
  MatFrame::Get().Clear();
  os::RegSetValue(os::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion",
                  "RegisteredOwner", os::RegValue::Text("Planer Ö"));

  // The child takes the lock, reports success through hold and stays alive with it until it is
  // killed. CheckLock returns true when the record is locked out, so the negated result means the
  // lock was obtained.
  ostest::HoldingChild child([&](auto hold) {
    MatFrame::Get().Clear();
    CMatDatenSatz* mine = MatFrame::Get().AddRecord();
    mine->path = Path("lock.mmd");
    hold(!mine->CheckLock(true));
  });
  ASSERT_TRUE(child.Worked());
  EXPECT_TRUE(os::IsWriteProtected(Path("lock.mmd")));
  // Eight characters and the terminating zero at two bytes each make 18 bytes. The length is
  // spelled out because the text is full of zero bytes.
  EXPECT_EQ(ReadAll(Path("lock.$$mmd")), std::string("P\0l\0a\0n\0e\0r\0 \0\xD6\0\0\0", 18))
      << "the registered owner in UTF-16 with its terminating zero";

  CMatDatenSatz* record = NewRecord(nullptr, "lock.mmd");
  CMatTableBody* found = nullptr;
  ASSERT_EQ(MatGetTable(found, nullptr, "T"), MAT_OK);
  MATHANDLE key = MatStringToHandle("K");
  EXPECT_TRUE(MatIsReadOnly());
  EXPECT_TRUE(record->CheckLock(true));
  // Each kind of change is refused in its own way: setting and deleting return MAT_READ_ONLY,
  // creating returns null. The record stays unmodified.
  EXPECT_EQ(MatSetValue(5, found, key, 0, 0), MAT_READ_ONLY);
  EXPECT_EQ(MatCreateTable(nullptr, "Neu", MAT_INT, 1), nullptr);
  EXPECT_EQ(MatDeleteTable(found), MAT_READ_ONLY);
  uint32_t value = 0;
  EXPECT_EQ(MatGetValue(value, found, key, 0, 0), MAT_OK) << "reading goes on";
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(record->modified);

  child.Kill();

  // The lock the killed process left is taken over.
  EXPECT_FALSE(record->CheckLock(true));
  EXPECT_TRUE(record->lockHeld);
  EXPECT_EQ(MatSetValue(5, found, key, 0, 0), MAT_OK);
  record->ReleaseLock();
  EXPECT_FALSE(fs::exists(Path("lock.$$mmd")));
  EXPECT_FALSE(os::IsWriteProtected(Path("lock.mmd")));

  // Write-protected without a lock file: read-only.
  os::SetWriteProtected(Path("lock.mmd"), true);
  // Protection without a lock file is taken as set by somebody on purpose, so it is respected and
  // not cleared, unlike the protection of a dead lock holder.
  EXPECT_TRUE(record->CheckLock(true));
  EXPECT_TRUE(MatCheckReadOnly(false));
  os::SetWriteProtected(Path("lock.mmd"), false);
  // Once the protection is gone, the call with true leaves this record holding the lock.
  EXPECT_FALSE(MatCheckReadOnly(true));
  EXPECT_TRUE(record->lockHeld);
}

// A save keeps the file's mode: protected while the edit lock lasts (the lock file keeps the mode),
// given back when it ends. The backup has the mode the file had, not the lock's protection.
TEST_F(MmdFile, SaveKeepsTheFilesMode) {
  // Octal modes; protection clears the write bits, so 0600 becomes 0400 and 0660 becomes 0440. The
  // file names use the decimal values, mode384.mmd and mode432.mmd.
  for (unsigned mode : {0600u, 0660u}) {
    SCOPED_TRACE(mode);
    const std::string file = "mode" + std::to_string(mode) + ".mmd";
    CMatDatenSatz* record = NewRecord("ABCD", file);
    CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_INT, 1);
    MATHANDLE key = MatAddString("K");
    MatSetValue(1, table, key, 0, 0);
    // This save also ends the lock, so the chmod below sets the file's own mode and not that of a
    // protected file.
    MatSaveModified(true);
    ASSERT_EQ(::chmod(Path(file).c_str(), mode), 0);

    MatSetValue(2, table, key, 0, 0);
    EXPECT_EQ(ostest::FileMode(Path(file)), mode & ~0222u) << "protected by the lock";
    EXPECT_EQ(ostest::FileMode(record->LockPath()), mode);
    // Save called directly keeps the lock, whereas MatSaveModified ends it. The new file must
    // therefore take over the protection at once, and the true mode has to survive in the lock
    // file until ReleaseLock.
    ASSERT_TRUE(record->Save());
    EXPECT_EQ(ostest::FileMode(Path(file)), mode & ~0222u) << "still under the lock";
    const std::string backup = file.substr(0, file.size() - 3) + "bak";
    EXPECT_EQ(ostest::FileMode(Path(backup)), mode);
    record->ReleaseLock();
    EXPECT_EQ(ostest::FileMode(Path(file)), mode);
    // Runs the whole cycle again through MatSaveModified, to show that the mode is kept on this
    // path too.
    MatSetValue(3, table, key, 0, 0);
    MatSaveModified(true);
    EXPECT_EQ(ostest::FileMode(Path(file)), mode);
    MatFrame::Get().Clear();
  }
}

// A writer killed midway through a save leaves its lock file, its temporary files and the lock's
// protection; opening the file clears them and gives the file back its mode. A live writer's stay.
TEST_F(MmdFile, OpeningClearsWhatADeadWriterLeft) {
  CMatDatenSatz* setup = NewRecord("ABCD", "dead.mmd");
  MatSetValue(1, MatCreateTable(nullptr, "T", MAT_INT, 1), MatAddString("K"), 0, 0);
  ASSERT_TRUE(setup->Save());
  MatFrame::Get().Clear();
  // Set after Clear, when no lock is held any more, so 0660 is the mode that has to come back at
  // the end.
  ASSERT_EQ(::chmod(Path("dead.mmd").c_str(), 0660), 0);
  const std::string leftovers[] = {Path("dead.$$mmd"), Path("dead.mm$"), Path("dead.ba$")};

  ostest::HoldingChild child([&](auto hold) {
    MatFrame::Get().Clear();
    CMatDatenSatz* mine = MatFrame::Get().AddRecord();
    mine->path = Path("dead.mmd");
    // The lock is taken first and the half-written files follow, as in a save that was cut off.
    // hold comes last, so the parent finds everything in place once the child has reported.
    const bool locked = !mine->CheckLock(true);
    WriteAll(Path("dead.mm$"), "halb geschrieben");
    WriteAll(Path("dead.ba$"), "halbe Sicherung");
    hold(locked);
  });
  ASSERT_TRUE(child.Worked());
  CMatTableBody* found = nullptr;
  NewRecord(nullptr, "dead.mmd");
  ASSERT_EQ(MatGetTable(found, nullptr, "T"), MAT_OK);
  EXPECT_TRUE(MatIsReadOnly()) << "a live writer holds it";
  for (const std::string& left : leftovers) EXPECT_TRUE(fs::exists(left)) << left;
  EXPECT_EQ(ostest::FileMode(Path("dead.mmd")), 0440u);

  child.Kill();
  // Clearing up happens on opening, so the record is dropped and the file opened anew after the
  // child's death.
  MatFrame::Get().Clear();
  CMatDatenSatz* record = NewRecord(nullptr, "dead.mmd");
  ASSERT_EQ(MatGetTable(found, nullptr, "T"), MAT_OK);
  for (const std::string& left : leftovers) EXPECT_FALSE(fs::exists(left)) << left;
  EXPECT_EQ(ostest::FileMode(Path("dead.mmd")), 0660u);
  EXPECT_FALSE(MatIsReadOnly());
  // Opening removes what was left without taking a lock itself; a record that is just read does
  // not block other processes.
  EXPECT_FALSE(record->lockHeld);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(MmdFile, DamagedFileIsReportedOnceAndDisablesTheRecord) {
  WriteAll(Path("bad.mmd"), "MMD3ABCD\x02\0\0\0\x05\0\0\0\xff\xff");
  CMatDatenSatz* record = NewRecord("WXYZ", "bad.mmd");
  CMatTableBody* table = nullptr;
  EXPECT_EQ(MatGetTable(table, nullptr, "T"), MAT_NOT_FOUND);
  EXPECT_TRUE(record->disabled);
  // A failed load must not take over anything from the file, not even the id at its start.
  EXPECT_STREQ(record->id, "WXYZ");
  EXPECT_TRUE(record->tables.empty());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(boxes_.boxes[0].text.find(Path("bad.mmd")), std::string::npos);
  // The disabled record is not read again, so the second lookup fails without another box.
  EXPECT_EQ(MatGetTable(table, nullptr, "T"), MAT_NOT_FOUND);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(MmdFile, FileDamagedByOthersAfterOpening) {
  CMatDatenSatz* writer = NewRecord("ABCD", "later.mmd");
  CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_INT, 1);
  CMatTableBody* other = MatCreateTable(nullptr, "U", MAT_INT, 1);
  MATHANDLE key = MatAddString("K");
  MatSetValue(1, table, key, 0, 0);
  MatSetValue(2, other, key, 0, 0);
  ASSERT_TRUE(writer->Save());
  MatFrame::Get().Clear();

  CMatDatenSatz* record = NewRecord(nullptr, "later.mmd");
  CMatTableBody* t = nullptr;
  CMatTableBody* u = nullptr;
  ASSERT_EQ(MatGetTable(t, nullptr, "T"), MAT_OK);
  ASSERT_EQ(MatGetTable(u, nullptr, "U"), MAT_OK);
  uint32_t value = 0;
  // Loads the values of T but leaves those of U on disk. Of the two, only U still depends on the
  // file when it is cut below.
  ASSERT_EQ(MatGetValue(value, t, key, 0, 0), MAT_OK);

  std::string bytes = ReadAll(Path("later.mmd"));
  WriteAll(Path("later.mmd"), bytes.substr(0, bytes.size() - 30));
  EXPECT_EQ(MatGetValue(value, u, key, 0, 0), MAT_NO_KEY) << "what was not read yet reads as empty";
  EXPECT_TRUE(record->disabled);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  // The damage disables the record, but the tables it has already handed out have to stay alive,
  // as callers hold plain pointers to them.
  EXPECT_EQ(MatGetValue(value, t, key, 0, 0), MAT_OK) << "the tables stay where callers hold them";
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

// Every cut and many flipped bits of a small file load cleanly or are reported: nothing else.
TEST_F(MmdFile, TruncatedAndFlippedFiles) {
  // Keeps the source small, since a file of n bytes is loaded about 3n times: once for each cut
  // and twice for each flipped byte. It still holds a struct, nested tables, a text line and an
  // array.
  for (bool newer : {false, true}) {
    MatFrame::Get().Clear();
    CMatDatenSatz* source = NewRecord("ABCD", "src.mmd");
    source->newerFormat = newer;
    MATHANDLE key = MatAddString("K");
    CMatTableBody* s = MatCreateTable(nullptr, "S", MAT_STRUCT, 1);
    const uint32_t def[] = {3, MAT_COL_HANDLE, MAT_COL_TEXT, MAT_COL_INT};
    MatSetStructDef(s, def);
    MatSetValue(key, s, key, 1, 0);
    MatSetValue("Text", s, key, 0, 1);
    CMatTableBody* strings = MatCreateTable(s, "EN", MAT_STRING, 2);
    MatSetValue("a", strings, key, 1, 0);
    CMatTableBody* line = MatCreateTable(nullptr, "L", MAT_STRLINE, 1);
    MatSetValue("Zeile", line, 0, 0, 0);
    MatCreateTable(line, "Sub", MAT_INT, 1);
    CMatTableBody* array = MatCreateTable(nullptr, "A", MAT_STRINGARRAY, 1);
    MatSetValue("x", array, 0, 1, 0);
    ASSERT_TRUE(source->Save());
    const std::string original = ReadAll(Path("src.mmd"));

    // Tries one damaged copy and accepts two outcomes: no box at all, or exactly one that names
    // the file. Load reads just the headers, so TouchRecord fetches the values and brings out
    // damage hidden there. A record that did not load must have no tables.
    auto tryLoad = [&](const std::string& bytes, const std::string& what) {
      MatFrame::Get().Clear();
      boxes_.boxes.clear();
      WriteAll(Path("x.mmd"), bytes);
      CMatDatenSatz* record = NewRecord(nullptr, "x.mmd");
      bool loaded = record->Load();
      if (loaded) TouchRecord();
      bool clean = boxes_.boxes.empty();
      if (!loaded || !clean) {
        ASSERT_EQ(boxes_.boxes.size(), 1u) << what;
        EXPECT_NE(boxes_.boxes[0].text.find("x.mmd"), std::string::npos) << what;
      }
      if (!loaded) {
        EXPECT_TRUE(record->tables.empty()) << what;
      }
    };
    // Cuts from the empty file up to one byte short of the whole.
    for (size_t cut = 0; cut < original.size(); ++cut)
      tryLoad(original.substr(0, cut), "cut " + std::to_string(cut));
    // Flips each byte in two ways: one bit that moves with the position, and all eight bits. At
    // position 10 the masks are 0x04 (10 % 8 = 2) and 0xFF. Both attempts carry the same label in
    // a failure message.
    for (size_t at = 0; at < original.size(); ++at) {
      for (unsigned char mask :
           {static_cast<unsigned char>(1u << (at % 8)), static_cast<unsigned char>(0xFF)}) {
        std::string flipped = original;
        flipped[at] = static_cast<char>(flipped[at] ^ mask);
        tryLoad(flipped, "flip " + std::to_string(at));
      }
    }
  }
}

TEST_F(MmdFile, ARecordWithoutAPathAsksForOneAndKeepsItsDataWhenCancelled) {
  std::vector<std::string> offered;
  std::string answer;  // empty: the user cancels
  // Stands in for the user: notes what the dialog was set up with and returns answer as the chosen
  // path. It refers to local variables, so the former answerer is put back at the end of the test.
  auto previous = ui::SetFileDialogAnswerer([&](ui::CFileDialog& dialog, std::string& path) {
    offered = {dialog.m_bOpenFileDialog ? "open" : "save", dialog.m_defExt, dialog.m_fileName,
               dialog.m_filter, std::to_string(dialog.m_flags)};
    path = answer;
    return answer.empty() ? ui::IDCANCEL : ui::IDOK;
  });
  MatFrame::Get().defaultFolder = dir_;
  ASSERT_EQ(MatCreateRecord("NEUE", "Neue GmbH", nullptr), 0);
  CMatDatenSatz* record = MatFrame::Get().current;
  CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_INT, 1);
  MatSetValue(4, table, MatAddString("K"), 0, 0);

  // Yes goes to the question about saving, but the dialog that follows is cancelled because answer
  // is empty. This gives the second box, which says that nothing was saved.
  boxes_.Answer(os::IDYES);
  MatSaveModified(false);
  EXPECT_EQ(offered, (std::vector<std::string>{
                         "save", ".MMD", dir_ + "/NEUE.mmd", "Zarezozo Radizer Database (*.mmd)|*.mmd||",
                         std::to_string(ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT)}));
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Die Materialmanagement-Datei NEUE wurde verändert.\nWollen Sie die Änderungen speichern?");
  EXPECT_EQ(boxes_.boxes[1].text,
            "Die Materialmanagement-Datei NEUE wurde nicht gespeichert. Die Änderungen "
            "bleiben erhalten, solange das Programm läuft.");
  // After cancelling, the record stays modified and without a path, so a later save asks for one
  // again.
  EXPECT_TRUE(record->modified);
  EXPECT_TRUE(record->path.empty());
  EXPECT_FALSE(fs::exists(Path("NEUE.mmd")));

  // Another loaded record of the chosen path gives way; the current record stays.
  WriteAll(Path("Gewählt.mmd"), "alt");
  CMatDatenSatz* other = MatFrame::Get().AddRecord();
  other->path = Path("Gewählt.mmd");
  answer = Path("Gewählt");
  // Force drops the question but not the dialog, since there is still no path to write to.
  MatSaveModified(true);
  EXPECT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_FALSE(record->modified);
  EXPECT_EQ(record->path, Path("Gewählt.mmd")) << "the default extension, spelt as on disk";
  EXPECT_TRUE(other->disabled);
  EXPECT_EQ(MatFrame::Get().current, record);
  EXPECT_EQ(MatReadRecentList(), std::vector<std::string>{record->path});
  // Reopens the file from disk to show that it holds the record's data and no longer the text
  // "alt".
  MatFrame::Get().Clear();
  NewRecord(nullptr, "Gewählt.mmd");
  uint32_t value = 0;
  ASSERT_EQ(MatGetTable(table, nullptr, "T"), MAT_OK);
  EXPECT_EQ(MatGetValue(value, table, MatStringToHandle("K"), 0, 0), MAT_OK);
  EXPECT_EQ(value, 4u);
  ui::SetFileDialogAnswerer(previous);
}

}  // namespace
