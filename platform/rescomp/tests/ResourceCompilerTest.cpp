#include "ResourceCompiler.h"

#include "os/Module.h"
#include "os/ResourceImage.h"

#include <gtest/gtest.h>

namespace {

const os::ResourceEntry* Find(const std::vector<os::ResourceEntry>& entries, std::string_view type,
                              uint32_t id) {
  for (const os::ResourceEntry& entry : entries)
    if (entry.type == type && entry.id == id) return &entry;
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> TextTableOf(const std::vector<uint8_t>& image, int codePage,
                                                             os::TextTableForm& form) {
  std::vector<os::ResourceEntry> entries;
  std::string error;
  EXPECT_TRUE(os::ReadResourceImage(image, entries, error)) << error;
  const os::ResourceEntry* text = Find(entries, "TEXTE", 1);
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!text) return pairs;
  EXPECT_TRUE(os::ReadTextTable(image, text->data, codePage, pairs, &form, error)) << error;
  return pairs;
}

TEST(ResourceCompiler, StringTablesAndUtf16TextTable) {
  rescomp::Result result = rescomp::Compile(R"(// Polish
STRINGTABLE
BEGIN
  1, "Eins"
  17 "Zwei \"quoted\" and ""doubled""\n"
  130, "\u0141\u00f3d\u017a"
END
stringtable begin 131 "Block neun" end
TEXTE UTF16
BEGIN
  "Abbrechen", "Anuluj"   // comment after an entry
  "Größe",     "Wielkość"
END
)",
                                            "pl.rc");
  for (const std::string& error : result.errors) ADD_FAILURE() << error;
  ASSERT_TRUE(result.ok);
  std::vector<os::ResourceEntry> entries;
  std::string error, text;
  ASSERT_TRUE(os::ReadResourceImage(result.image, entries, error)) << error;
  ASSERT_NE(Find(entries, "#6", 1), nullptr);
  ASSERT_NE(Find(entries, "#6", 2), nullptr);
  ASSERT_NE(Find(entries, "#6", 9), nullptr);
  EXPECT_TRUE(os::ReadStringTableEntry(Find(entries, "#6", 1)->data, 1, text));
  EXPECT_EQ(text, "Eins");
  EXPECT_TRUE(os::ReadStringTableEntry(Find(entries, "#6", 2)->data, 1, text));
  EXPECT_EQ(text, "Zwei \"quoted\" and \"doubled\"\n");
  EXPECT_TRUE(os::ReadStringTableEntry(Find(entries, "#6", 9)->data, 2, text));
  EXPECT_EQ(text, "Łódź");
  EXPECT_TRUE(os::ReadStringTableEntry(Find(entries, "#6", 9)->data, 3, text));
  EXPECT_EQ(text, "Block neun");

  os::TextTableForm form{};
  auto pairs = TextTableOf(result.image, 1250, form);
  EXPECT_EQ(form, os::TextTableForm::kUtf16);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"Größe", "Wielkość"}));
}

TEST(ResourceCompiler, EightBitFormWritesTheLanguagesCodePage) {
  rescomp::Result result =
      rescomp::Compile("TEXTE CP1250 BEGIN \"Größe\", \"Wielkość\" \"Hilfe\" \"<*?*>\" END", "pl.rc");
  ASSERT_TRUE(result.ok);
  os::TextTableForm form{};
  auto pairs = TextTableOf(result.image, 1250, form);
  EXPECT_EQ(form, os::TextTableForm::k8Bit);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"Größe", "Wielkość"}));
  EXPECT_EQ(pairs[1].second, "<*?*>");
  // The bytes themselves: "ść" in code page 1250.
  std::string bytes(result.image.begin(), result.image.end());
  EXPECT_NE(bytes.find("Wielko\x9C\xE6"), std::string::npos);
  EXPECT_NE(bytes.find("Gr\xF6\xDF"
                       "e"),
            std::string::npos);
}

TEST(ResourceCompiler, ErrorsNameFileAndLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"DIALOGX 1", "de.rc:1: unknown statement 'DIALOGX'"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND", "de.rc:4: string 1 defined twice"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND", "de.rc:3: expected a string id"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "de.rc:4: expected a string id (0 to 65535) or END"},
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND", "de.rc:3: string not closed"},
      {"STRINGTABLE BEGIN 1 \"\" END", "de.rc:1: string 1 is empty"},
      {"TEXTE CP1255 BEGIN END", "de.rc:1: code page of the 8-bit form"},
      {"TEXTE BEGIN END", "de.rc:1: expected UTF16 or CP"},
      {"TEXTE UTF16 BEGIN END\nTEXTE UTF16 BEGIN END", "de.rc:2: a second TEXTE block"},
      {"TEXTE UTF16 BEGIN \"\" \"x\" END", "de.rc:1: empty source text"},
      {"TEXTE UTF16 BEGIN \"a\" END", "de.rc:1: expected the translation"},
      {"TEXTE CP1252 BEGIN\n\"a\" \"\\u0142\" END",
       "de.rc:1: a text has characters that code page 1252 cannot hold"},
      {"STRINGTABLE BEGIN 1 \"\\q\" END", "de.rc:1: unknown escape \\q"},
      {"STRINGTABLE BEGIN 1 \"\\ud800\" END", "de.rc:1: \\u0000 and surrogates"},
      {"STRINGTABLE BEGIN 1 \"\xC3\" END", "de.rc:1: string is not valid UTF-8"},
      {"STRINGTABLE BEGIN 1 \"a\" END ?", "de.rc:1: unexpected character '?'"},
  };
  for (const Case& c : cases) {
    rescomp::Result result = rescomp::Compile(c.source, "de.rc");
    EXPECT_FALSE(result.ok) << c.source;
    ASSERT_FALSE(result.errors.empty()) << c.source;
    EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << c.source << " -> " << result.errors[0];
  }
}

TEST(ResourceCompiler, EmbeddingSourceCarriesTheImage) {
  std::string source = rescomp::EmbeddingSource({0x4D, 0x56, 0xFF}, "own.rc");
  EXPECT_NE(source.find("mvkResourceImage[] = {"), std::string::npos);
  EXPECT_NE(source.find("0x4D, 0x56, 0xFF,"), std::string::npos);
  EXPECT_NE(source.find("mvkResourceImageSize = 3;"), std::string::npos);
  EXPECT_NE(source.find("visibility(\"default\")"), std::string::npos);
}

}  // namespace

TEST(ResourceCompiler, DialogTemplatesInThePlatformLayout) {
  rescomp::Result result = rescomp::Compile(R"(
2000 DIALOG 0, 0, 200, 40
STYLE WS_POPUP | WS_CAPTION | 0x80
CAPTION "Bitte warten"
FONT 8, "MS Shell Dlg"
BEGIN
  LTEXT "Text", 1001, 7, 7, 186, 8
  CONTROL "", 1000, "msctls_progress32", WS_BORDER, 7, 20, 186, 10
END
)",
                                            "wait.rc");
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
  std::vector<os::ResourceEntry> entries;
  std::string error;
  ASSERT_TRUE(os::ReadResourceImage(result.image, entries, error));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, "#5");
  EXPECT_EQ(entries[0].id, 2000u);
  auto d = entries[0].data;
  auto word = [&](size_t at) { return static_cast<uint32_t>(d[at] | (d[at + 1] << 8)); };
  auto dword = [&](size_t at) { return word(at) | (word(at + 2) << 16); };
  EXPECT_EQ(dword(0), 0x80000000u | 0x00C00000u | 0x80u | 0x40u);  // DS_SETFONT with FONT
  EXPECT_EQ(word(8), 2u);
  EXPECT_EQ(word(14), 200u);
  EXPECT_EQ(word(16), 40u);
  // menu 0, class 0, then the caption in UTF-16
  EXPECT_EQ(word(18), 0u);
  EXPECT_EQ(word(20), 0u);
  EXPECT_EQ(word(22), static_cast<uint32_t>('B'));
  size_t afterCaption = 22 + 2 * (std::string("Bitte warten").size() + 1);
  EXPECT_EQ(word(afterCaption), 8u);
  size_t firstItem = (afterCaption + 2 + 2 * (std::string("MS Shell Dlg").size() + 1) + 3) & ~size_t{3};
  EXPECT_EQ(dword(firstItem) & 0x50000000u, 0x50000000u);  // child, visible
  EXPECT_EQ(word(firstItem + 16), 1001u);
  EXPECT_EQ(word(firstItem + 18), 0xFFFFu);
  EXPECT_EQ(word(firstItem + 20), 0x82u);  // Static by atom
}

TEST(ResourceCompiler, DialogErrors) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"5 DIALOG 0, 0, 10\nBEGIN\nEND\n", "coordinate"},
      {"5 DIALOG 0, 0, 10, 10\nSTYLE WS_NONSENSE\nBEGIN\nEND\n", "style name"},
      {"5 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 70000, 0, 0, 1, 1\nEND\n", "control id"},
      {"5 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n5 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", "defined twice"},
  };
  for (const Case& c : cases) {
    rescomp::Result result = rescomp::Compile(c.source, "d.rc");
    EXPECT_FALSE(result.ok) << c.source;
    ASSERT_FALSE(result.errors.empty());
    EXPECT_NE(result.errors[0].find(c.message), std::string::npos) << result.errors[0];
  }
}

TEST(ResourceCompiler, VersionInformationAsKeyValueLines) {
  rescomp::Result result = rescomp::Compile(R"(1 VERSIONINFO
FILEVERSION 8,0,1,2
PRODUCTVERSION 8,0
BEGIN
  BLOCK "StringFileInfo" BEGIN BLOCK "040704b0" BEGIN
    VALUE "ProductName", "Marvek Werkraum"
    VALUE "Comments", "alt"
    VALUE "Comments", "neu"
  END END
  BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x407, 1200 END
END
)",
                                            "version.rc");
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
  std::vector<os::ResourceEntry> entries;
  std::string error;
  ASSERT_TRUE(os::ReadResourceImage(result.image, entries, error)) << error;
  const os::ResourceEntry* version = Find(entries, "#16", 1);
  ASSERT_NE(version, nullptr);
  std::string text(version->data.begin(), version->data.end());
  EXPECT_EQ(text,
            "FILEVERSION=8.0.1.2\nPRODUCTVERSION=8.0\nProductName=Marvek Werkraum\nComments=neu\n"
            "Translation=1031,1200\n");

  struct Bad {
    const char* source;
    const char* error;
  } bad[] = {
      {"1 VERSIONINFO FILEVERSION 70000 BEGIN END", "expected a version number"},
      {"1 VERSIONINFO BEGIN VALUE \"a=b\", \"x\" END", "holds '='"},
      {"1 VERSIONINFO BEGIN VALUE \"a\", \"x\\ny\" END", "line break"},
      {"1 VERSIONINFO BEGIN BLOCK \"x\" BEGIN VALUE \"a\", \"b\" END", "expected BLOCK, VALUE or END"},
      {"1 VERSIONINFO BEGIN END\n1 VERSIONINFO BEGIN END", "defined twice"},
  };
  for (const Bad& b : bad) {
    rescomp::Result r = rescomp::Compile(b.source, "bad.rc");
    EXPECT_FALSE(r.ok) << b.source;
    ASSERT_FALSE(r.errors.empty()) << b.source;
    EXPECT_NE(r.errors[0].find(b.error), std::string::npos) << r.errors[0];
  }
}
