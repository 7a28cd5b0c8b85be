#include "../../platform/os/tests/TestSupport.h"
#include "MatRecordList.h"
#include "MatTestUtil.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ResourceState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>

namespace {

class Records : public MatTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    os::RegDeleteKey(os::HKEY_CURRENT_USER, kMatRecentKey);
    os::RegDeleteKey(os::HKEY_CURRENT_USER, kMatSwitchedOffKey);
  }

  // A database file written by the library itself; the registry lists are left empty.
  std::string MakeFile(const char* id, const std::string& name) {
    std::string path = Path(name);
    int slot = MatCreateRecord(id, "Hersteller", path.c_str());
    EXPECT_TRUE(MatFrame::Get().Slot(static_cast<uint32_t>(slot))->Save());
    MatReleaseAll();
    os::RegDeleteKey(os::HKEY_CURRENT_USER, kMatRecentKey);
    return path;
  }

  static std::vector<std::pair<std::string, std::string>> ValuesOf(const char* key) {
    std::vector<std::pair<std::string, std::string>> out;
    auto names = os::RegEnumValueNames(os::HKEY_CURRENT_USER, key);
    if (!names) return out;
    for (const std::string& name : *names) {
      auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, name);
      out.emplace_back(name, value ? value->text : "");
    }
    return out;
  }

  static CMatDatenSatz* RecordAt(MATHANDLE handle) { return MatFrame::Get().Slot((handle >> 24) - 1); }
};

TEST_F(Records, RecentListSkipsBadValuesAndIsRewrittenInOrder) {
  std::string first = MakeFile("ABCD", "eins.mmd");
  std::string second = MakeFile("EFGH", "zwei.mmd");
  const char* key = kMatRecentKey;
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "Alt", os::RegValue::Text(first));
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "Fehlt", os::RegValue::Text(Path("weg.mmd")));
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "Doppelt", os::RegValue::Text(first));
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "Lang", os::RegValue::Text(std::string(300, 'x')));
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "Leer", os::RegValue::Text(""));
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "Zahl", os::RegValue::Dword(7));
  EXPECT_EQ(MatReadRecentList(), std::vector<std::string>{first});

  EXPECT_EQ(MatOpenRecord(second.c_str()), 1);
  using Values = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ValuesOf(key), (Values{{"Datensatz1", first}, {"Datensatz2", second}}));
  EXPECT_TRUE(boxes_.boxes.empty()) << "bad values are skipped without a message";
}

TEST_F(Records, OpeningRecords) {
  std::string path = MakeFile("ABCD", "eins.mmd");
  WriteAll(Path("kaputt.mmd"), "MMD9 nothing");
  EXPECT_EQ(MatOpenRecord(path.c_str()), 1);
  CMatDatenSatz* record = MatFrame::Get().current;
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->id, "ABCD");
  EXPECT_EQ(record->path, path);
  EXPECT_EQ(record->folder, dir_);

  record->disabled = true;
  EXPECT_EQ(MatOpenRecord(path.c_str()), 0) << "already loaded";
  EXPECT_FALSE(record->disabled);
  EXPECT_EQ(MatFrame::Get().records.size(), 1u);

  EXPECT_EQ(MatOpenRecord(Path("fehlt.mmd").c_str()), 0);
  EXPECT_EQ(MatFrame::Get().records.size(), 1u);

  boxes_.Answer(os::IDOK);
  EXPECT_EQ(MatOpenRecord(Path("kaputt.mmd").c_str()), 0);
  EXPECT_EQ(MatFrame::Get().current, nullptr);
  EXPECT_TRUE(MatFrame::Get().records.back()->disabled);
  EXPECT_EQ(MatReadRecentList(), std::vector<std::string>{path});
}

TEST_F(Records, NewerFileWithTheSameIdSupersedesTheOlder) {
  std::string older = MakeFile("ABCD", "alt.mmd");
  std::string newer = MakeFile("ABCD", "neu.mmd");
  std::string third = MakeFile("ABCD", "dritt.mmd");
  WriteAll(Path("fremd.mmd"), "XXXXABCD");

  MATHANDLE first = MatAddRecordFileEx(older.c_str(), false);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(RecordAt(first)->idToText.empty()) << "registered, not read";
  MATHANDLE second = MatAddRecordFileEx(newer.c_str(), true);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(RecordAt(first)->active, 0);
  EXPECT_EQ(MatFrame::Get().FindActiveId("ABCD"), RecordAt(second));
  EXPECT_EQ(MatSetCurrentRecord("ABCD"), MAT_OK);
  EXPECT_EQ(MatFrame::Get().current, RecordAt(second));
  EXPECT_EQ(MatSelectRecord("ABCD"), static_cast<int>(RecordAt(second)->slot));

  EXPECT_EQ(MatAddRecordFileEx(third.c_str(), false), second) << "without replace the first in use is kept";
  EXPECT_EQ(MatAddRecordFileEx(Path("fremd.mmd").c_str(), true), 0u);
  EXPECT_EQ(MatAddRecordFileEx(Path("fehlt.mmd").c_str(), true), 0u);
  EXPECT_EQ(MatAddRecordFileGetId(newer.c_str(), false), "ABCD");

  // The plain form stops at its own path and supersedes any other.
  size_t count = MatFrame::Get().records.size();
  MatAddRecordFile(newer.c_str());
  EXPECT_EQ(MatFrame::Get().records.size(), count);
  MatAddRecordFile(third.c_str());
  EXPECT_EQ(MatFrame::Get().records.size(), count + 1);
  EXPECT_EQ(RecordAt(second)->active, 0);

  // A record registered lazily is read on first use.
  std::string maker;
  EXPECT_EQ(MatSetCurrentRecord("ABCD"), MAT_OK);
  EXPECT_EQ(MatGetStringTableText(maker, "HERSTELLERNAME"), MAT_OK);
  EXPECT_EQ(maker, "Hersteller");
  EXPECT_EQ(MatSetCurrentRecord("QQQQ"), MAT_NO_ID);
  EXPECT_EQ(MatSelectRecord("QQQQ"), -1);
  MatFrame::Get().current->disabled = true;
  EXPECT_EQ(MatSelectRecord("ABCD"), -2);
}

TEST_F(Records, SelectingAManufacturer) {
  struct Case {
    const char* id;
    bool disabledBefore;
    bool disabledAfter;
  };
  const Case cases[] = {
      {"ABCD", true, false}, {"USER", true, true}, {"WXYZ", false, true}, {"ABCD", false, false}};
  for (const Case& c : cases) {
    CMatDatenSatz* record = NewRecord(c.id);
    record->disabled = c.disabledBefore;
  }
  MatFrame::Get().current = nullptr;
  EXPECT_EQ(MatSelectManufacturer("ABCD"), 4);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(MatFrame::Get().records[i]->disabled, cases[i].disabledAfter) << i;
  EXPECT_EQ(MatFrame::Get().current, MatFrame::Get().records[3].get());

  MatFrame::Get().current = nullptr;
  EXPECT_EQ(MatSelectManufacturer(""), 4);
  EXPECT_EQ(MatFrame::Get().current, MatFrame::Get().records[0].get()) << "the first slot";
}

TEST_F(Records, SelectingAManufacturerLoadsTheRecentFiles) {
  std::string first = MakeFile("ABCD", "eins.mmd");
  std::string second = MakeFile("EFGH", "zwei.mmd");
  os::RegSetValue(os::HKEY_CURRENT_USER, kMatRecentKey, "Datensatz1", os::RegValue::Text(first));
  os::RegSetValue(os::HKEY_CURRENT_USER, kMatRecentKey, "Datensatz2", os::RegValue::Text(second));
  EXPECT_EQ(MatSelectManufacturer("EFGH"), 2);
  ASSERT_EQ(MatFrame::Get().records.size(), 2u);
  EXPECT_FALSE(MatFrame::Get().records[0]->idToText.empty()) << "read at once";
  EXPECT_TRUE(MatFrame::Get().records[0]->disabled);
  EXPECT_STREQ(MatFrame::Get().current->id, "EFGH");
}

TEST_F(Records, DisablingAndCreating) {
  std::string path = Path("neu.mmd");
  int slot = MatCreateRecord("LONGID", "Name", path.c_str());
  CMatDatenSatz* record = MatFrame::Get().Slot(static_cast<uint32_t>(slot));
  EXPECT_STREQ(record->id, "LONG");
  EXPECT_TRUE(record->Save());
  EXPECT_EQ(MatReadRecentList(), std::vector<std::string>{path});
  EXPECT_EQ(MatIsAnyModified(), 0);
  record->modified = true;
  MatFrame::Get().current = nullptr;
  EXPECT_EQ(MatIsAnyModified(), 1);
  EXPECT_EQ(MatFrame::Get().current, record);

  EXPECT_EQ(MatGetRecordPath(record->RecordHandle()), path);
  EXPECT_EQ(MatGetRecordPath(MATHANDLE{0}), path);
  EXPECT_EQ(MatGetRecordPath(record), path);
  EXPECT_EQ(MatGetRecordPath(MATHANDLE{0x7F000000}), "");
  MatSetRecordPath(slot, "/anders.mmd");
  EXPECT_EQ(MatGetRecordPath(record), "/anders.mmd");
  MatSetRecordPath(slot, path.c_str());

  EXPECT_EQ(MatDisableRecord(record->RecordHandle()), 1);
  EXPECT_TRUE(record->disabled);
  EXPECT_EQ(MatFrame::Get().current, nullptr);
  EXPECT_TRUE(MatReadRecentList().empty());
  EXPECT_EQ(MatReleaseAll(), 1);
  EXPECT_TRUE(MatFrame::Get().records.empty());
}

TEST_F(Records, SwitchingOffIsRemembered) {
  std::string path = MakeFile("ABCD", "eins.mmd");
  MATHANDLE handle = MatAddRecordFileEx(path.c_str(), false);
  CMatDatenSatz* record = RecordAt(handle);
  record->name = "Armaturen";
  os::RegSetValue(os::HKEY_CURRENT_USER, kMatSwitchedOffKey, "Alt",
                  os::RegValue::Text("Weg;" + Path("weg.mmd")));
  MatSetRecordActive(handle, false);
  EXPECT_EQ(record->active, 0);
  using Values = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ValuesOf(kMatSwitchedOffKey), (Values{{"Datensatz1", "Armaturen;" + path}}));
  MatSetRecordActive(handle, false);
  EXPECT_EQ(MatReadSwitchedOffList().size(), 1u) << "listed once";

  // The path part is compared without regard to case.
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  os::RegSetValue(os::HKEY_CURRENT_USER, kMatSwitchedOffKey, "Datensatz1",
                  os::RegValue::Text("Armaturen;" + upper));
  MatSetRecordActive(handle, true);
  EXPECT_EQ(record->active, 1);
  EXPECT_TRUE(ValuesOf(kMatSwitchedOffKey).empty());
}

TEST_F(Records, DeletingAFileAsksFirst) {
  std::string path = MakeFile("ABCD", "eins.mmd");
  std::string backup = Path("eins.bak");
  WriteAll(backup, "alt");
  timespec times[2] = {{1709640000, 0}, {1709640000, 0}};  // 5 March 2024, 12:00 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ostest::EnvVar zone("TZ", "UTC");
  ASSERT_EQ(MatOpenRecord(path.c_str()), 1);
  MATHANDLE article = MatAddString("4711");

  boxes_.Answer(os::IDNO);
  MatDeleteRecordFile(article);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Soll die Datei <" + path + ">\nZuletzt am 05.03.2024 bearbeited, entgültig gelöscht werden?");
  EXPECT_EQ(boxes_.boxes[0].Buttons(), static_cast<unsigned>(os::MB_YESNO));
  EXPECT_TRUE(os::FileExists(path));
  EXPECT_NE(MatFrame::Get().Slot(0), nullptr);

  boxes_.Answer(os::IDYES);
  MatDeleteRecordFile(article);
  EXPECT_FALSE(os::FileExists(path));
  EXPECT_FALSE(os::FileExists(backup));
  EXPECT_EQ(MatFrame::Get().Slot(0), nullptr);
  EXPECT_EQ(MatFrame::Get().current, nullptr);
  EXPECT_TRUE(MatReadRecentList().empty());
  std::string text;
  EXPECT_EQ(MatGetKurzText(text, article), MAT_NOT_FOUND) << "handles of the deleted record lead nowhere";
}

TEST_F(Records, LibraryIsAnExtensionModule) {
  os::HMODULE own = os::GetModuleOfAddress(reinterpret_cast<const void*>(&MatOpenRecord));
  ASSERT_NE(own, nullptr);
  bool registered = false;
  for (const os::ExtensionModule& extension : os::ExtensionModules()) registered |= extension.module == own;
  EXPECT_TRUE(registered);
}

TEST_F(Records, LanguageCodes) {
  NewRecord("ABCD");
  NewRecord("EFGH");
  EXPECT_EQ(changeLanguage("en"), 2);
  EXPECT_EQ(MatGetDataLanguage(), "en");
  EXPECT_EQ(MatGetModuleLanguage(), "en");
  MatPushDataLanguage("en");
  EXPECT_EQ(MatGetDataLanguage(), "EN");
}

TEST_F(Records, DataFilePath) {
  std::filesystem::create_directories(dir_ + "/base/MMD");
  std::filesystem::create_directories(dir_ + "/base/Daten/DE");
  NewRecord("ABCD", "base/MMD/test.mmd");
  MatPushDataLanguage("de");
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* sub;
    int result;
    std::string found;
  };
  const Case cases[] = {
      {"language folder first", {"Daten/DE/Liste.txt", "Daten/Liste.txt"}, "Daten", 0, "Daten/DE/Liste.txt"},
      {"then the folder", {"Daten/Liste.txt"}, "Daten\\", 0, "Daten/Liste.txt"},
      {"names ignore case", {"Daten/de/LISTE.TXT"}, "daten", 0, "Daten/de/LISTE.TXT"},
      {"neither", {}, "Daten", MAT_NO_VALUE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ + "/base/Daten");
    for (const std::string& file : c.files) {
      std::filesystem::create_directories(std::filesystem::path(dir_ + "/base/" + file).parent_path());
      WriteAll(dir_ + "/base/" + file, "x");
    }
    std::string file = "Liste";
    EXPECT_EQ(MatGetDataFilePath(file, c.sub, ".txt"), c.result);
    EXPECT_EQ(file, c.found.empty() ? "Liste" : dir_ + "/base/" + c.found);
  }
  MatFrame::Get().current = nullptr;
  std::string file = "Liste";
  EXPECT_EQ(MatGetDataFilePath(file, "Daten", nullptr), MAT_NOT_FOUND);
}

}  // namespace
