#include "CabinetHandling.h"
#include "TestUtil.h"
#include "Unzipper.h"
#include "os/Clock.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using os::MakeLocalTime;

void SetMtime(const fs::path& path, std::time_t when) {
  struct utimbuf times {
    when, when
  };
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

std::time_t Mtime(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtime;
}

// Every test has its own temporary folder (and so its own "TempCpr").
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    fs::create_directories(root_ / "tmp");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    CCabinetHandling::destroy();
  }
  void TearDown() override {
    CCabinetHandling::destroy();
    if (oldTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp_.c_str(), 1);
  }

  // A zip made by Python's zipfile: entries (name, content, y, m, d, h, mi, s).
  void MakeZip(const fs::path& zip, const std::string& entries) {
    fs::create_directories(zip.parent_path());
    std::string script =
        "import zipfile\nz=zipfile.ZipFile('" + zip.string() + "','w',zipfile.ZIP_DEFLATED)\nfor n,c,t in [" +
        entries +
        "]:\n  i=zipfile.ZipInfo(n,t)\n  i.compress_type=zipfile.ZIP_DEFLATED\n  z.writestr(i,c)\n"
        "z.close()\n";
    fs::path py = root_ / "make.py";
    testutil::WriteBytes(py, script);
    ASSERT_EQ(std::system(("python3 " + py.string()).c_str()), 0);
  }

  void MakeCab(const fs::path& cab, const std::vector<std::pair<std::string, std::string>>& files,
               std::time_t when) {
    fs::path src = root_ / "cabsrc";
    fs::remove_all(src);
    std::string names;
    for (auto& [name, content] : files) {
      testutil::WriteBytes(src / name, content);
      SetMtime(src / name, when);
      names += " '" + name + "'";
    }
    fs::create_directories(cab.parent_path());
    ASSERT_EQ(std::system(("cd '" + src.string() + "' && gcab -c '" + cab.string() + "'" + names).c_str()),
              0);
  }

  testutil::TempDir temp_{"mvkarc"};
  fs::path root_ = temp_.path();
  std::string oldTmp_;
};

TEST_F(ArchiveTest, ZipEntriesExtractIntoTheirSubFoldersWithTheirDates) {
  fs::path zip = root_ / "a.zip";
  MakeZip(
      zip,
      "('sub/x.dwg','abc',(2021,5,6,7,8,10)),('empty.txt','',(2020,1,2,3,4,6)),('dir/','',(2020,1,1,0,0,0))");
  fs::path target = root_ / "F";
  CUnzipper unzipper(zip.string());

  ASSERT_TRUE(unzipper.ExtractByName("SUB/X.DWG", target.c_str()));
  EXPECT_EQ(testutil::ReadBytes(target / "sub" / "x.dwg"), "abc");
  EXPECT_EQ(Mtime(target / "sub" / "x.dwg"), MakeLocalTime(2021, 5, 6, 7, 8, 10));
  EXPECT_FALSE(fs::exists(target / "sub" / "dtchk.tmp"));

  ASSERT_TRUE(unzipper.ExtractByName("empty.txt", target.c_str()));
  EXPECT_EQ(fs::file_size(target / "empty.txt"), 0u);

  // An existing file is replaced whatever it holds.
  testutil::WriteBytes(target / "sub" / "x.dwg", "something much longer than before");
  ASSERT_TRUE(unzipper.ExtractByName("sub/x.dwg", target.c_str()));
  EXPECT_EQ(testutil::ReadBytes(target / "sub" / "x.dwg"), "abc");

  // A folder entry succeeds and writes nothing.
  EXPECT_TRUE(unzipper.ExtractByName("dir/", target.c_str()));
  EXPECT_FALSE(fs::exists(target / "dir"));

  // Without a folder the archive's path without extension is the target.
  ASSERT_TRUE(unzipper.ExtractByName("empty.txt", nullptr));
  EXPECT_TRUE(fs::exists(root_ / "a" / "empty.txt"));

  EXPECT_FALSE(unzipper.ExtractByName("missing", target.c_str()));
}

TEST_F(ArchiveTest, ZipEntriesThatLeaveTheFolderOrAreDamagedWriteNothing) {
  fs::path zip = root_ / "evil.zip";
  MakeZip(zip, "('../x','bad',(2021,1,1,0,0,0)),('/abs','bad',(2021,1,1,0,0,0))");
  fs::path target = root_ / "F";
  CUnzipper unzipper(zip.string());
  EXPECT_FALSE(unzipper.ExtractByName("../x", target.c_str()));
  EXPECT_FALSE(unzipper.ExtractByName("/abs", target.c_str()));
  EXPECT_FALSE(fs::exists(root_ / "x"));

  // A stored entry whose data no longer match the CRC: false, and no file, not even a partial one.
  fs::path broken = root_ / "crc.zip";
  std::string script = "import zipfile\nz=zipfile.ZipFile('" + broken.string() +
                       "','w',zipfile.ZIP_STORED)\nz.writestr('d.txt','HELLOWORLD'*100)\nz.close()\n"
                       "b=bytearray(open('" +
                       broken.string() +
                       "','rb').read())\ni=b.find(b'HELLOWORLD')\n"
                       "b[i+500]^=0xFF\nopen('" +
                       broken.string() + "','wb').write(b)\n";
  testutil::WriteBytes(root_ / "crc.py", script);
  ASSERT_EQ(std::system(("python3 " + (root_ / "crc.py").string()).c_str()), 0);
  CUnzipper damaged(broken.string());
  EXPECT_FALSE(damaged.ExtractByName("d.txt", target.c_str()));
  EXPECT_FALSE(fs::exists(target / "d.txt"));
  if (fs::exists(target)) {
    EXPECT_TRUE(fs::is_empty(target));
  }

  // Bytes that are no archive do not open.
  testutil::WriteBytes(root_ / "junk.zip", std::string(100, 'x'));
  CUnzipper junk;
  EXPECT_FALSE(junk.OpenArchive((root_ / "junk.zip").string()));
  EXPECT_FALSE(junk.FirstEntry());
}

TEST_F(ArchiveTest, PlainFileOfTheEntrysDayWinsOverTheZip) {
  fs::path data = root_ / "data" / "sym";
  MakeZip(data / "data.zip", "('x.dwg','packed',(2021,5,6,18,0,0))");
  testutil::WriteBytes(data / "x.dwg", "plain");
  SetMtime(data / "x.dwg", MakeLocalTime(2021, 5, 6, 1, 0, 0));  // older than the entry, but the same day
  std::string out;
  EXPECT_TRUE(CCabinetHandling::getUncabedPathName((data / "x.dwg").string(), out));
  EXPECT_EQ(out, (data / "x.dwg").string());

  // The day before: the archive is newer, and the copy goes below TempCpr.
  testutil::WriteBytes(data / "y.dwg", "old plain");
  MakeZip(data / "data.zip", "('x.dwg','packed',(2021,5,6,18,0,0)),('y.dwg','packed y',(2021,5,6,18,0,0))");
  SetMtime(data / "y.dwg", MakeLocalTime(2021, 5, 5, 23, 0, 0));
  ASSERT_TRUE(CCabinetHandling::getUncabedPathName((data / "y.dwg").string(), out));
  EXPECT_EQ(out, (root_ / "tmp" / "TempCpr").string() + data.string() + "/y.dwg");
  EXPECT_EQ(testutil::ReadBytes(out), "packed y");
}

TEST_F(ArchiveTest, MissingPlainFileIsExtractedOnceAndReused) {
  fs::path data = root_ / "data";
  MakeZip(data / "data.zip", "('Sym.dwg','packed',(2021,5,6,18,0,0)),('sub/deep.dwg','x',(2021,5,6,18,0,0))");
  testutil::WriteBytes(data / "data.cab", "a cabinet that is never looked at");
  std::string out;
  // Asked for in other case and with doubled separators: found, and the copy has the asked case.
  ASSERT_TRUE(CCabinetHandling::getUncabedPathName(data.string() + "//SYM.DWG", out));
  std::string copy = (root_ / "tmp" / "TempCpr").string() + data.string() + "/SYM.DWG";
  EXPECT_EQ(out, copy);
  EXPECT_EQ(testutil::ReadBytes(copy), "packed");

  testutil::WriteBytes(copy, "changed copy");
  ASSERT_TRUE(CCabinetHandling::getUncabedPathName(data.string() + "/SYM.DWG", out));
  EXPECT_EQ(testutil::ReadBytes(out), "changed copy");

  // An entry in a folder of the archive is not a file of this folder.
  EXPECT_FALSE(CCabinetHandling::getUncabedPathName(data.string() + "/deep.dwg", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(CCabinetHandling::accessFile(data.string() + "/deep.dwg", 1));
  EXPECT_TRUE(CCabinetHandling::accessFile(data.string() + "/sym.dwg", 0));

  CCabinetHandling::destroy();
  EXPECT_FALSE(fs::exists(root_ / "tmp" / "TempCpr"));
  ASSERT_TRUE(CCabinetHandling::getUncabedPathName(data.string() + "/SYM.DWG", out));
  EXPECT_EQ(testutil::ReadBytes(out), "packed");
}

TEST_F(ArchiveTest, CabinetsServeLikeZips) {
  fs::path data = root_ / "cabdata";
  MakeCab(data / "data.cab", {{"Block.dwg", "from cab"}, {"other.txt", "o"}},
          MakeLocalTime(2022, 3, 4, 10, 0, 0));
  std::string out;
  ASSERT_TRUE(CCabinetHandling::getUncabedPathName((data / "block.dwg").string(), out));
  EXPECT_EQ(out, (root_ / "tmp" / "TempCpr").string() + data.string() + "/block.dwg");
  EXPECT_EQ(testutil::ReadBytes(out), "from cab");
  EXPECT_TRUE(CCabinetHandling::accessFile((data / "OTHER.TXT").string(), 0));
  EXPECT_FALSE(CCabinetHandling::accessFile((data / "none.txt").string(), 1));

  CCabDecompression cabinet;
  ASSERT_TRUE(cabinet.OpenCabinet((data / "data.cab").string(), true));
  ASSERT_EQ(cabinet.GetEntries().size(), 2u);
  const COMPRESSEDFILEINFO& first = cabinet.GetEntries().front();
  EXPECT_EQ(first.name, "Block.dwg");
  EXPECT_EQ(first.dosDate, ((2022 - 1980) << 9) | (3 << 5) | 4);
  std::string extracted = cabinet.ExtractEntry("Block.dwg", (root_ / "out").string());
  ASSERT_FALSE(extracted.empty());
  EXPECT_EQ(Mtime(extracted), MakeLocalTime(2022, 3, 4, 10, 0, 0));
  // Closing deletes what it extracted.
  cabinet.CloseCabinet();
  EXPECT_FALSE(fs::exists(extracted));
}

TEST_F(ArchiveTest, CabinetEntriesDifferingOnlyInCaseCannotBeExtracted) {
  fs::path data = root_ / "twice";
  fs::path src = root_ / "cabsrc2";
  testutil::WriteBytes(src / "a" / "X.dwg", "upper");
  testutil::WriteBytes(src / "b" / "x.dwg", "lower");
  fs::create_directories(data);
  ASSERT_EQ(std::system(("cd '" + src.string() + "' && gcab -c -n '" + (data / "data.cab").string() +
                         "' a/X.dwg b/x.dwg")
                            .c_str()),
            0);
  std::string out;
  EXPECT_FALSE(CCabinetHandling::getUncabedPathName((data / "x.dwg").string(), out));
  EXPECT_FALSE(fs::exists((root_ / "tmp" / "TempCpr").string() + data.string() + "/x.dwg"));
}

TEST(ArchivePaths, NormalisedAndCopiedBelowTempCpr) {
  struct Case {
    const char* in;
    const char* normal;
  } cases[] = {
      {"C:\\a\\b\\..\\c", "C:/a/c"},
      {"/data//sym///x.dwg", "/data/sym/x.dwg"},
      {"\\\\srv\\share\\x.dwg", "//srv/share/x.dwg"},
      {"/a/b/../../c", "/c"},
  };
  for (const Case& c : cases) EXPECT_EQ(CCabinetHandling::NormalizePath(c.in), c.normal) << c.in;
  setenv("TMPDIR", "/t", 1);
  EXPECT_EQ(CCabinetHandling::CopyPathOf("/data/sym/x.dwg"), "/t/TempCpr/data/sym/x.dwg");
  EXPECT_EQ(CCabinetHandling::CopyPathOf("//srv/share/data/x.dwg"), "/t/TempCpr/share/data/x.dwg");
  EXPECT_EQ(CCabinetHandling::CopyPathOf("C:/Data/x.dwg"), "/t/TempCpr/Data/x.dwg");
  unsetenv("TMPDIR");
}

}  // namespace
