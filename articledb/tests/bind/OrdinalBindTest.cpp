// A caller that knows ArticleDb only through the loader and the ordinals.
#include "DelayLoad.h"

#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class CMatTableBody;
class CMatArtikelSet;
struct CArtikelSetItem;
using MATHANDLE = uint32_t;

constexpr const char* kArticleDb = "ArticleDb.so";

// The ordinals of the interface; every other number between 0 and 300 is empty.
std::set<unsigned> Listed() {
  std::set<unsigned> listed;
  for (unsigned o = 1; o <= 219; ++o) listed.insert(o);
  for (unsigned o : {74u, 91u, 151u, 170u, 171u, 175u, 199u, 201u}) listed.erase(o);
  for (unsigned o = 125; o <= 139; ++o) listed.erase(o);
  return listed;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvkbind-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs the body in a child process; the child's exit status is what the body answered.
int InNewProcess(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(ArticleDbOrdinals, TheTableHoldsExactlyTheInterfaceAndItsAliases) {
  CDelayLoadedLibrary library(kArticleDb);
  ASSERT_NE(library.resolve(1u), nullptr);
  os::HMODULE module = library.module();
  ASSERT_NE(module, nullptr);
  std::set<unsigned> present;
  std::map<unsigned, void*> address;
  for (unsigned o = 0; o <= 300; ++o)
    if (void* f = os::GetProcAddressByOrdinal(module, o)) {
      present.insert(o);
      address[o] = f;
    }
  EXPECT_EQ(present, Listed());
  EXPECT_EQ(present.size(), 196u);

  const std::vector<std::vector<unsigned>> aliases = {
      {11, 30}, {35, 36, 37, 58}, {93, 165}, {76, 150}, {145, 149}};
  std::set<unsigned> aliased;
  for (const auto& group : aliases)
    for (unsigned o : group) {
      EXPECT_EQ(address[o], address[group.front()]) << o;
      aliased.insert(o);
    }
  // Apart from the aliases every ordinal leads to a function of its own.
  std::map<void*, unsigned> owner;
  for (auto [o, f] : address) {
    if (aliased.count(o) && !owner.count(f)) owner[f] = o;
    if (aliased.count(o)) continue;
    EXPECT_TRUE(owner.emplace(f, o).second) << o << " shares " << owner[f];
  }
  // The module convention is found by name as well.
  EXPECT_EQ(os::GetProcAddress(module, "changeLanguage"), address[32]);
  EXPECT_EQ(os::GetProcAddress(module, "initLanguage"), address[39]);
  EXPECT_EQ(os::GetProcAddress(module, "setRegCompany"), address[69]);
}

TEST(ArticleDbOrdinals, AnEmptyOrdinalFailsLikeAMissingExport) {
  os::RecordingMessageBoxHost boxes;
  CDelayLoadedLibrary library(kArticleDb);
  CDelayLoadedFunction<int()> empty74(library, 74u), empty201(library, 201u);
  CDelayLoadedFunction<int(MATHANDLE)> fileFormat(library, 16u);
  EXPECT_EQ(empty74(), 0);
  EXPECT_EQ(empty74(), 0);
  EXPECT_EQ(empty201(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("Missing function: No. 74"), std::string::npos);
  EXPECT_EQ(fileFormat(0), 2);  // the ordinals present still answer
}

TEST(ArticleDbOrdinals, ARecordMadeByOrdinalIsSavedAndOpenedInANewProcess) {
  TempDir dir;
  std::string file = dir.path() + "/BIND.mmd";
  std::string registry = dir.path() + "/registry";
  std::filesystem::create_directories(registry);

  int written = InNewProcess([&] {
    os::SetRegistryDirectory(registry);
    CDelayLoadedLibrary db(kArticleDb);
    CDelayLoadedFunction<int(const char*, const char*, const char*)> createRecord(db, 49u);
    CDelayLoadedFunction<CMatTableBody*(CMatTableBody*, const char*, int, int)> createTable(db, 44u);
    CDelayLoadedFunction<MATHANDLE(const char*)> addString(db, 62u), stringToHandle(db, 61u);
    CDelayLoadedFunction<int(uint32_t, CMatTableBody*, MATHANDLE, int, int)> setValue(db, 35u);
    CDelayLoadedFunction<int(uint32_t&, CMatTableBody*, MATHANDLE, int, int)> getValue(db, 11u);
    CDelayLoadedFunction<void(bool)> saveModified(db, 50u);
    if (createRecord("BIND", "Bindung GmbH", file.c_str()) < 0) return 1;
    CMatTableBody* table = createTable(nullptr, "Mengen", 2, 1);
    if (!table) return 2;
    MATHANDLE key = addString("Schieber DN 50");
    if (key == 0 || stringToHandle("Schieber DN 50") != key) return 3;
    if (setValue(4711, table, key, 0, 0) != 0) return 4;
    uint32_t value = 0;
    if (getValue(value, table, key, 0, 0) != 0 || value != 4711) return 5;
    saveModified(true);
    return 0;
  });
  ASSERT_EQ(written, 0);
  ASSERT_TRUE(std::filesystem::exists(file));

  int read = InNewProcess([&] {
    os::SetRegistryDirectory(registry);
    CDelayLoadedLibrary db(kArticleDb);
    CDelayLoadedFunction<int(const char*)> openRecord(db, 82u);
    CDelayLoadedFunction<int(CMatTableBody*&, CMatTableBody*, const char*)> getTable(db, 3u);
    CDelayLoadedFunction<MATHANDLE(const char*)> stringToHandle(db, 61u);
    CDelayLoadedFunction<int(uint32_t&, CMatTableBody*, MATHANDLE, int, int)> getValue(db, 30u);
    if (openRecord(file.c_str()) != 1) return 1;
    CMatTableBody* table = nullptr;
    if (getTable(table, nullptr, "Mengen") != 0 || !table) return 2;
    MATHANDLE key = stringToHandle("Schieber DN 50");
    if (key == 0) return 3;
    uint32_t value = 0;
    if (getValue(value, table, key, 0, 0) != 0) return 4;
    return value == 4711 ? 0 : 5;
  });
  EXPECT_EQ(read, 0);
}

TEST(ArticleDbOrdinals, BadArgumentsAnswerResultCodes) {
  int status = InNewProcess([] {
    TempDir dir;
    os::SetRegistryDirectory(dir.path());
    os::RecordingMessageBoxHost boxes;
    CDelayLoadedLibrary db(kArticleDb);
    CDelayLoadedFunction<int(uint32_t&, CMatTableBody*, MATHANDLE, int, int)> getValue(db, 11u);
    CDelayLoadedFunction<int(CMatTableBody*)> tableType(db, 41u), valuesPerKey(db, 42u), deleteTable(db, 48u);
    CDelayLoadedFunction<int(const char*, const char*, const char*)> createRecord(db, 49u);
    CDelayLoadedFunction<MATHANDLE(const char*)> addString(db, 62u);
    CDelayLoadedFunction<int(MATHANDLE&, MATHANDLE)> recordOfHandle(db, 4u);
    CDelayLoadedFunction<int(std::string&, MATHANDLE)> kurzText(db, 14u);
    CDelayLoadedFunction<int()> releaseAll(db, 178u);
    CDelayLoadedFunction<void(CMatArtikelSet*)> clear(db, 33u), removeAll(db, 79u), destroy(db, 71u);
    CDelayLoadedFunction<void*(const CMatArtikelSet*)> head(db, 75u);
    CDelayLoadedFunction<CArtikelSetItem*(const CMatArtikelSet*, void*&)> next(db, 76u);
    CDelayLoadedFunction<float(const CMatArtikelSet*)> total(db, 118u);
    CDelayLoadedFunction<int(const CMatArtikelSet*)> minAmount(db, 158u);
    CDelayLoadedFunction<int(const CArtikelSetItem*, std::string&)> itemText(db, 179u);
    CDelayLoadedFunction<int(CMatArtikelSet*, CMatTableBody*)> bindTable(db, 103u);
    uint32_t value = 7;
    if (getValue(value, nullptr, 1, 0, 0) != 6 || value != 7) return 1;
    if (tableType(nullptr) != 2 || valuesPerKey(nullptr) != 0 || deleteTable(nullptr) != 6) return 2;
    clear(nullptr);
    removeAll(nullptr);
    destroy(nullptr);
    void* pos = nullptr;
    if (head(nullptr) != nullptr || next(nullptr, pos) != nullptr) return 3;
    if (total(nullptr) != 0.0f || minAmount(nullptr) != 2147483647 || bindTable(nullptr, nullptr) != 0)
      return 4;
    std::string text;
    if (itemText(nullptr, text) != 6) return 5;
    // Handles of a released record.
    if (createRecord("GONE", "Weg GmbH", nullptr) < 0) return 6;
    MATHANDLE handle = addString("Artikel");
    MATHANDLE record = 0;
    if (recordOfHandle(record, handle) != 0) return 7;
    releaseAll();
    if (recordOfHandle(record, handle) != 1) return 8;
    if (kurzText(text, handle) == 0) return 9;
    return boxes.boxes.empty() ? 0 : 10;
  });
  EXPECT_EQ(status, 0);
}

// A set constructed, filled, walked and destroyed through the ordinals of its member operations.
TEST(ArticleDbOrdinals, ASetLivesThroughItsMemberOrdinals) {
  CDelayLoadedLibrary db(kArticleDb);
  CDelayLoadedFunction<CMatArtikelSet*(void*)> construct(db, 70u);
  CDelayLoadedFunction<void(CMatArtikelSet*)> destroy(db, 71u);
  CDelayLoadedFunction<CArtikelSetItem*(CMatArtikelSet*, float, MATHANDLE, uint32_t)> addArticle(db, 99u);
  CDelayLoadedFunction<void*(const CMatArtikelSet*)> head(db, 75u);
  CDelayLoadedFunction<CArtikelSetItem*(const CMatArtikelSet*, void*&)> next(db, 150u);
  CDelayLoadedFunction<float(const CMatArtikelSet*)> total(db, 118u);
  CDelayLoadedFunction<CArtikelSetItem*(const CMatArtikelSet*, MATHANDLE)> find(db, 77u);
  alignas(std::max_align_t) unsigned char memory[512];
  CMatArtikelSet* set = construct(memory);
  ASSERT_EQ(static_cast<void*>(set), static_cast<void*>(memory));
  CArtikelSetItem* first = addArticle(set, 2.0f, 0x01000005, 0);
  CArtikelSetItem* second = addArticle(set, 1.5f, 0x01000009, 1);
  EXPECT_EQ(addArticle(set, 1.0f, 0x01000005, 0), first);  // the same article adds up
  std::vector<CArtikelSetItem*> walked;
  for (void* pos = head(set); pos;) walked.push_back(next(set, pos));
  EXPECT_EQ(walked, (std::vector<CArtikelSetItem*>{first, second}));
  EXPECT_FLOAT_EQ(total(set), 4.5f);
  EXPECT_EQ(find(set, 0x01000009), second);
  EXPECT_EQ(find(set, 0x01000001), nullptr);
  destroy(set);
}

// The value of MatSetValue and MatPutValue is what the cell takes: a text pointer for text cells, a
// number for the others.
TEST(ArticleDbOrdinals, SetValueWritesByColumnType) {
  int status = InNewProcess([] {
    TempDir dir;
    os::SetRegistryDirectory(dir.path());
    CDelayLoadedLibrary db(kArticleDb);
    CDelayLoadedFunction<int(const char*, const char*, const char*)> createRecord(db, 49u);
    CDelayLoadedFunction<CMatTableBody*(CMatTableBody*, const char*, int, int)> createTable(db, 44u);
    CDelayLoadedFunction<void(CMatTableBody*, const uint32_t*)> setStructDef(db, 43u);
    CDelayLoadedFunction<MATHANDLE(const char*)> addString(db, 62u);
    CDelayLoadedFunction<int(const char*, CMatTableBody*, MATHANDLE, int, int)> setText35(db, 35u),
        setText58(db, 58u);
    CDelayLoadedFunction<int(uint32_t, CMatTableBody*, MATHANDLE, int, int)> setNumber35(db, 35u),
        setNumber36(db, 36u), setNumber37(db, 37u);
    CDelayLoadedFunction<int(CMatTableBody*, MATHANDLE, int, int, const char*)> putText(db, 38u);
    CDelayLoadedFunction<int(CMatTableBody*, MATHANDLE, int, int, uint32_t)> putNumber(db, 38u);
    CDelayLoadedFunction<int(std::string&, CMatTableBody*, MATHANDLE, int, int)> getString(db, 10u);
    CDelayLoadedFunction<int(uint32_t&, CMatTableBody*, MATHANDLE, int, int)> getValue(db, 11u);
    if (createRecord("TYPE", "Typen GmbH", nullptr) < 0) return 1;
    CMatTableBody* texts = createTable(nullptr, "Texte", 1, 1);
    CMatTableBody* numbers = createTable(nullptr, "Zahlen", 2, 1);
    CMatTableBody* rows = createTable(nullptr, "Zeilen", 4, 1);
    CMatTableBody* line = createTable(nullptr, "Zeile", 9, 1);
    const uint32_t def[] = {2, 1, 2};  // text, integer
    setStructDef(rows, def);
    MATHANDLE key = addString("Artikel");
    std::string text;
    uint32_t value = 0;
    if (setText35(std::string("Kugelhahn").c_str(), texts, key, 0, 0) != 0 ||
        getString(text, texts, key, 0, 0) != 0 || text != "Kugelhahn")
      return 2;
    if (setNumber36(4711, numbers, key, 0, 0) != 0 || getValue(value, numbers, key, 0, 0) != 0 ||
        value != 4711)
      return 3;
    if (setText58("Zelle", rows, key, 0, 0) != 0 || setNumber37(12, rows, key, 0, 1) != 0 ||
        getString(text, rows, key, 0, 0) != 0 || text != "Zelle" || getValue(value, rows, key, 0, 1) != 0 ||
        value != 12)
      return 4;
    if (putText(line, 0, 0, 0, "eine Zeile") != 1 || getString(text, line, 0, 0, 0) != 0 ||
        text != "eine Zeile")
      return 5;
    if (putNumber(numbers, key, 0, 0, 8) != 1 || getValue(value, numbers, key, 0, 0) != 0 || value != 8)
      return 6;
    // No text: the cell is emptied.
    if (setNumber35(0, texts, key, 0, 0) != 0 || getValue(value, texts, key, 0, 0) != 0 || value != 0)
      return 7;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
