#include "TestSupport.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/Locale.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using ostest::TempDir;
using ostest::Touch;

TEST(FileSystem, ResolvesComponentsWithoutCase) {
  TempDir dir;
  Touch(fs::path(dir.path()) / "User-Standards" / "Labels" / "A.DAT");
  EXPECT_EQ(os::ResolvePath(dir.path() + "\\user-standards\\LABELS\\a.dat"),
            dir.path() + "/User-Standards/Labels/A.DAT");
  EXPECT_TRUE(os::FileExists(dir.path() + "/USER-STANDARDS/labels/a.dat"));
  EXPECT_TRUE(os::IsDirectory(dir.path() + "/user-standards"));
  EXPECT_FALSE(os::FileExists(dir.path() + "/user-standards/missing.dat"));
  // An unresolvable path keeps the caller's spelling.
  EXPECT_EQ(os::ResolvePath(dir.path() + "\\nothing\\x"), dir.path() + "/nothing/x");
}

TEST(FileSystem, NewFileKeepsItsNameInAResolvedFolder) {
  TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "Data");
  std::FILE* file = os::OpenFile(dir.path() + "/DATA/New.txt", "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "Data" / "New.txt"));
}

TEST(FileSystem, AtomicWriteReplacesWholeOrNothing) {
  TempDir dir;
  std::string target = dir.path() + "/hive.reg";
  ASSERT_TRUE(os::WriteFileAtomic(target, "old"));
  ASSERT_TRUE(os::WriteFileAtomic(target, "new content"));
  std::string content;
  ASSERT_TRUE(os::ReadFile(target, content));
  EXPECT_EQ(content, "new content");
  // A folder that cannot be written leaves nothing behind and reports failure.
  EXPECT_FALSE(os::WriteFileAtomic(dir.path() + "/missing/x.reg", "x"));
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(CodePage, ConvertsTheNamedCodePages) {
  EXPECT_EQ(os::ToUtf8("\xC4\xD6\xDC\xDF", 1252), "ÄÖÜß");
  EXPECT_EQ(os::FromUtf8("ÄÖÜß", 1252), "\xC4\xD6\xDC\xDF");
  EXPECT_EQ(os::ToUtf8("\x8E", 850), "Ä");
  EXPECT_EQ(os::ToUtf8("\xC1", 1251), "Б");
  EXPECT_EQ(os::ToUtf8(std::string("a\0b\0", 4), os::CP_UTF16LE), "ab");
  EXPECT_EQ(os::FromUtf8("€", os::CP_UTF16BE), std::string("\x20\xAC", 2));
  EXPECT_EQ(os::Utf16ToUtf8(u"\U0001F600x"), "\U0001F600x");
}

TEST(CodePage, BadInputNeverBreaksTheResult) {
  bool ok = true;
  EXPECT_EQ(os::ToUtf8("a\xFF"
                       "b",
                       os::CP_UTF8, &ok),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_FALSE(ok);
  EXPECT_EQ(os::ToUtf8(std::string("a\0\0", 3), os::CP_UTF16LE, &ok), "a\xEF\xBF\xBD");  // odd byte count
  EXPECT_FALSE(ok);
  EXPECT_EQ(os::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)), &ok), "\xEF\xBF\xBD");  // lone surrogate
  EXPECT_FALSE(ok);
  EXPECT_EQ(os::FromUtf8("a€Ωb", 1250, &ok), "a\x80?b");
  EXPECT_FALSE(ok);
}

TEST(CodePage, LetterCaseByCharacter) {
  const struct {
    const char* text;
    const char* upper;
  } cases[] = {{"Grün", "GRÜN"},
               {"äöüß", "ÄÖÜß"},
               {"Ωmega σς", "ΩMEGA ΣΣ"},
               {"жар", "ЖАР"},
               {"a\xFF"
                "b",
                "A\xFF"
                "B"}};
  for (const auto& c : cases) EXPECT_EQ(os::ToUpperUtf8(c.text), c.upper) << c.text;
  EXPECT_TRUE(os::EqualNoCaseUtf8("Grün", "GRÜN"));
  EXPECT_TRUE(os::EqualNoCaseUtf8("Straße", "STRAẞE"));
  EXPECT_TRUE(os::EqualNoCaseUtf8("Ωσ", "ωΣ"));
  EXPECT_FALSE(os::EqualNoCaseUtf8("Grün", "Grun"));
  EXPECT_FALSE(os::EqualNoCaseUtf8("a\xFF", "a\xFE"));
  EXPECT_TRUE(os::IsLetterCodePoint(U'ü'));
  EXPECT_TRUE(os::IsLetterCodePoint(U'Ж'));
  EXPECT_FALSE(os::IsLetterCodePoint(U'7'));
  EXPECT_FALSE(os::IsLetterOrDigitCodePoint(U'-'));
  EXPECT_EQ(os::Utf8ToUtf32("a\xFFü"), U"a\uFFFDü");
}

TEST(Locale, LanguageIdComesFromTheLocale) {
  EXPECT_EQ(os::LangIdFromLocale("de_DE.UTF-8"), 1031);
  EXPECT_EQ(os::LangIdFromLocale("de_AT"), 3079);
  EXPECT_EQ(os::LangIdFromLocale("fr_FR.UTF-8"), 1036);
  EXPECT_EQ(os::LangIdFromLocale("el_GR"), 1032);
  EXPECT_EQ(os::LangIdFromLocale("sr_RS"), 3098);
  EXPECT_EQ(os::LangIdFromLocale("xx_YY"), 0);
  setenv("LC_ALL", "fr_CH.UTF-8", 1);
  EXPECT_EQ(os::GetUserDefaultLangID(), 4108);
  unsetenv("LC_ALL");
}

TEST(MessageBox, RecordingHostSeesEveryBoxAndAnswers) {
  os::RecordingMessageBoxHost host;
  host.Answer(os::IDNO);
  EXPECT_EQ(os::MessageBox(nullptr, "Speichern?", "Marvek", os::MB_YESNO | os::MB_ICONQUESTION), os::IDNO);
  EXPECT_EQ(os::MessageBox(nullptr, "x", "y", os::MB_YESNOCANCEL | os::MB_DEFBUTTON2), os::IDNO);
  EXPECT_EQ(os::MessageBox(nullptr, "x", "y", os::MB_OKCANCEL | os::MB_DEFBUTTON3), os::IDOK);
  ASSERT_EQ(host.boxes.size(), 3u);
  EXPECT_EQ(host.boxes[0].text, "Speichern?");
  EXPECT_EQ(host.boxes[0].Icon(), os::MB_ICONQUESTION);
}

}  // namespace
