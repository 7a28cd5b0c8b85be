#include "TestSupport.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/Locale.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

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

  // In pieces: nothing changes until the commit, and nothing is left of a writer given up.
  {
    os::AtomicFileWriter file(target);
    EXPECT_TRUE(file.Write("first "));
    EXPECT_TRUE(file.Write("second"));
    ASSERT_TRUE(os::ReadFile(target, content));
    EXPECT_EQ(content, "new content");
  }
  ASSERT_TRUE(os::ReadFile(target, content));
  EXPECT_EQ(content, "new content");
  os::AtomicFileWriter file(target);
  EXPECT_TRUE(file.Write("first "));
  EXPECT_TRUE(file.Write("second"));
  EXPECT_TRUE(file.Commit());
  ASSERT_TRUE(os::ReadFile(target, content));
  EXPECT_EQ(content, "first second");
  os::AtomicFileWriter nowhere(dir.path() + "/missing/x.reg");
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_FALSE(nowhere.Commit());
  entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// Every replacement keeps the file's permission bits, and its owner and group where the process may
// set them; a file that did not exist takes the umask. The same for each way of writing.
TEST(FileSystem, AtomicWriteKeepsPermissionsOwnerAndGroup) {
  TempDir dir;
  const std::function<bool(const std::string&)> writers[] = {
      [](const std::string& path) { return os::WriteFileAtomic(path, "neu"); },
      [](const std::string& path) {
        os::AtomicFileWriter file(path, path + ".~XXXXXX");
        return file.Write("neu") && file.Commit();
      },
      [](const std::string& path) {
        os::AtomicFileWriter file(path, path + "$");  // a fixed name
        return file.Write("neu") && file.Commit();
      },
  };
  int made = 0;
  std::string content;
  for (const auto& write : writers) {
    for (unsigned mode : {0600u, 0660u, 0604u}) {
      const std::string path = dir / ("f" + std::to_string(made++));
      Touch(path, "alt");
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      ASSERT_TRUE(write(path));
      EXPECT_EQ(ostest::FileMode(path), mode) << path;
      ASSERT_TRUE(os::ReadFile(path, content));
      EXPECT_EQ(content, "neu");
    }
    ostest::Umask mask(027);
    const std::string path = dir / ("f" + std::to_string(made++));
    ASSERT_TRUE(write(path));
    EXPECT_EQ(ostest::FileMode(path), 0640u) << "a new file takes the umask";
  }
  if (::geteuid() == 0) {
    const std::string path = dir / "nobodys";
    Touch(path, "alt");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    ASSERT_TRUE(os::WriteFileAtomic(path, "neu"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    ++made;
  }
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, made) << "no temporary file is left";
}

// A file the process may not write, or one in a folder it may not write, is not replaced: the save
// fails with the reason, the old bytes stay and nothing is left beside them.
TEST(FileSystem, AtomicWriteRefusesWhatItMayNotWrite) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // the folder is open to everyone
  const std::string theirs = dir / "theirs.pro";
  Touch(theirs, "alt");
  ASSERT_EQ(::chmod(theirs.c_str(), 0444), 0);
  const std::string closed = dir / "closed";
  Touch(closed + "/open.pro", "alt");
  ASSERT_EQ(::chmod((closed + "/open.pro").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  EXPECT_TRUE(ostest::AsOtherUser([&] {
    bool refused = true;
    for (const std::string& path : {theirs, closed + "/open.pro"}) {
      refused = refused && !os::WriteFileAtomic(path, "neu") && errno == EACCES;
      os::AtomicFileWriter file(path);
      file.Write("neu");
      refused = refused && !file.Commit() && file.Error() == EACCES;
    }
    return refused;
  }));
  std::string content;
  for (const std::string& path : {theirs, closed + "/open.pro"}) {
    ASSERT_TRUE(os::ReadFile(path, content));
    EXPECT_EQ(content, "alt") << path;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(closed), fs::directory_iterator()), 1);
  ::chmod(closed.c_str(), 0755);
}

// A file of another owner that everyone may write is not replaced by a user who cannot give the new
// file that owner: the file would silently become the saving user's.
TEST(FileSystem, AtomicWriteRefusesAFileItCannotKeepTheOwnerOf) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another owner needs root";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string theirs = dir / "theirs.pro";
  Touch(theirs, "alt");
  ASSERT_EQ(::chown(theirs.c_str(), 1234, 1234), 0);
  ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
  EXPECT_TRUE(ostest::AsOtherUser([&] {
    const bool whole = !os::WriteFileAtomic(theirs, "neu") && errno == EPERM;
    os::AtomicFileWriter file(theirs);
    file.Write("neu");
    return whole && !file.Commit() && file.Error() == EPERM;
  }));
  std::string content;
  ASSERT_TRUE(os::ReadFile(theirs, content));
  EXPECT_EQ(content, "alt");
  struct stat st {};
  ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 1234u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// What a writer left when its process ended goes; the file of a writer at work stays and still
// commits.
TEST(FileSystem, LeftoverTempFilesGoWhileAWriterAtWorkKeepsItsOwn) {
  TempDir dir;
  Touch(dir / "copy.pro.tmpAb12Cd", "left over");
  Touch(dir / "copy.pro.tmp", "not a writer's");
  Touch(dir / "copy.tmpAb12C", "not a writer's");
  os::AtomicFileWriter busy(dir / "copy.pro");
  ASSERT_TRUE(busy.Write("neu"));
  EXPECT_EQ(os::RemoveLeftoverTempFiles(dir.path()), 1);
  EXPECT_FALSE(fs::exists(dir / "copy.pro.tmpAb12Cd"));
  EXPECT_TRUE(fs::exists(dir / "copy.pro.tmp"));
  EXPECT_TRUE(fs::exists(dir / "copy.tmpAb12C"));
  EXPECT_TRUE(fs::exists(busy.TempPath()));
  EXPECT_TRUE(busy.Commit());
  std::string content;
  ASSERT_TRUE(os::ReadFile(dir / "copy.pro", content));
  EXPECT_EQ(content, "neu");
  EXPECT_EQ(os::RemoveLeftoverTempFiles(dir / "missing"), 0);
}

// A step before the replacement that fails keeps the old file.
TEST(FileSystem, AtomicWriteStopsBeforeTheReplacement) {
  TempDir dir;
  const std::string path = dir / "a.txt";
  Touch(path, "alt");
  os::AtomicFileWriter file(path);
  file.Write("neu");
  EXPECT_FALSE(file.Commit([] {
    errno = ENOSPC;
    return false;
  }));
  EXPECT_EQ(file.Error(), ENOSPC);
  std::string content;
  ASSERT_TRUE(os::ReadFile(path, content));
  EXPECT_EQ(content, "alt");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The whole-file read: every size around its buffer steps, a zero after the bytes, the rest of an
// open file, a limit, a pipe (no size known), and the failures with their error numbers.
TEST(FileSystem, WholeFileReadsEverySizeAndFailsClearly) {
  TempDir dir;
  const std::string path = dir.path() + "/bytes.bin";
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{100000}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    ASSERT_TRUE(os::WriteFileAtomic(path, bytes));
    os::FileBytes read;
    ASSERT_TRUE(read.Read(path)) << size;
    EXPECT_EQ(read.view(), bytes) << size;
    EXPECT_EQ(read.data()[read.size()], '\0') << size;
    std::string content = "old";
    ASSERT_TRUE(os::ReadFile(path, content));
    EXPECT_EQ(content, bytes) << size;
  }

  ASSERT_TRUE(os::WriteFileAtomic(path, "MMD2 the rest"));
  std::FILE* file = os::OpenFile(path, "rb");
  ASSERT_NE(file, nullptr);
  char head[5];
  ASSERT_EQ(std::fread(head, 1, 5, file), 5u);
  os::FileBytes rest;
  EXPECT_FALSE(rest.Read(file, 7));
  EXPECT_EQ(errno, EFBIG);
  ASSERT_TRUE(rest.Read(file, 8));
  EXPECT_EQ(rest.view(), "the rest");
  rest.RemovePrefix(4);
  EXPECT_EQ(rest.view(), "rest");
  EXPECT_STREQ(rest.data(), "rest");
  std::fclose(file);

  // A pipe has no size: the buffer grows to whatever comes.
  std::FILE* pipe = ::popen("head -c 70000 /dev/zero | tr '\\0' x", "r");
  ASSERT_NE(pipe, nullptr);
  os::FileBytes piped;
  ASSERT_TRUE(piped.Read(pipe));
  ::pclose(pipe);
  EXPECT_EQ(piped.view(), std::string(70000, 'x'));

  os::FileBytes failed;
  errno = 0;
  EXPECT_FALSE(failed.Read(dir.path() + "/missing.bin"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(failed.Read(dir.path()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(failed.empty());
  std::string kept = "kept";
  EXPECT_FALSE(os::ReadFile(dir.path(), kept));
  EXPECT_EQ(kept, "kept");
}

// The mapped read: the file's bytes and a zero behind them at every size around a page's end, populated
// or not; pages given back read again from the file; what is no regular file of a byte or more is not
// mapped and leaves errno alone.
TEST(FileSystem, MappedFilesHoldTheirBytesAndAZeroBehind) {
  TempDir dir;
  const std::string path = dir.path() + "/bytes.bin";
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  for (size_t size : {size_t{1}, page - 1, page, page + 1, 3 * page})
    for (size_t populateBelow : {size_t{0}, SIZE_MAX}) {
      std::string bytes(size, '\0');
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
      ASSERT_TRUE(os::WriteFileAtomic(path, bytes));
      os::MappedFile mapped;
      ASSERT_TRUE(mapped.Map(path, populateBelow)) << size;
      EXPECT_EQ(mapped.view(), bytes) << size;
      EXPECT_EQ(mapped.data()[mapped.size()], '\0') << size;
      mapped.Release(mapped.data() + size);
      EXPECT_EQ(mapped.view(), bytes) << size;
    }
  ASSERT_TRUE(os::WriteFileAtomic(path, ""));
  os::MappedFile none;
  errno = 0;
  EXPECT_FALSE(none.Map(path, SIZE_MAX));
  EXPECT_FALSE(none.Map(dir.path(), SIZE_MAX));
  EXPECT_FALSE(none.Map(dir.path() + "/missing.bin", SIZE_MAX));
  EXPECT_FALSE(none.Map(-1, SIZE_MAX));
  EXPECT_EQ(errno, 0);
  EXPECT_FALSE(none.mapped());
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

// UTF-16 bytes read as the units they hold: ASCII next to others, units whose one byte looks like
// ASCII, pairs, lone halves beside ASCII or at the end, both byte orders.
TEST(CodePage, Utf16BytesReadAsTheirUnits) {
  const std::u16string texts[] = {u"plain",
                                  u"Maß Ü € \U0001F600x",
                                  u"\u0141\u4100A",
                                  std::u16string(u"a\xD800"
                                                 u"b"),
                                  std::u16string(u"\xDC00\xD83D"),
                                  std::u16string(u"x\xD83D\xDE00\xD800")};
  for (const std::u16string& units : texts) {
    for (int codePage : {os::CP_UTF16LE, os::CP_UTF16BE}) {
      std::string bytes;
      for (char16_t u : units) {
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        bytes += codePage == os::CP_UTF16LE ? std::string{low, high} : std::string{high, low};
      }
      bool expectedOk = true, ok = true;
      const std::string expected = os::Utf16ToUtf8(units, &expectedOk);
      EXPECT_EQ(os::ToUtf8(bytes, codePage, &ok), expected) << codePage;
      EXPECT_EQ(ok, expectedOk);
    }
  }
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
