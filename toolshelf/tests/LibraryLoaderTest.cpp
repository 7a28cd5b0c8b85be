#include "DelayLoad.h"
#include "MarvekLib.h"
#include "ModuleFixture.h"
#include "RegUtil.h"

#include "os/ResourceState.h"

#include <unistd.h>

namespace {

using namespace moduletest;

// The installation the loader searches: the program folder (the test's own), the shared folders of
// its enclosing folders, and registry folders in a temporary tree. Files the test puts into the
// installation's folders carry the process id in their names and are removed afterwards.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetRegistryDirectory(hives_.path());
    CRegUtil::setRegistryKey(nullptr, nullptr);
    // Maker's shared folder with its Dll folder; a company of its own with another one.
    fs::create_directories(Maker() + "/Dll");
    fs::create_directories(Shared() + "/Dll");
    SetLM("Software\\Marvek GmbH\\Env", "CommonFiles", Maker());
    SetLM("Software\\Other GmbH\\Env", "CommonFiles", Shared());
    CRegUtil::setRegistryKey("Other GmbH", nullptr);
    initLanguage(0, "en");  // the loader's language
    ASSERT_STREQ(getLoadedLanguage(), "en");
  }
  void TearDown() override {
    releaseLanguageModule();  // the next test finds the source texts, as a fresh process does
    for (const std::string& path : placed_) fs::remove(path);
    CRegUtil::setRegistryKey(nullptr, nullptr);
    os::SetRegistryDirectory("");
  }

  static void SetLM(const std::string& key, const std::string& name, const std::string& value) {
    ASSERT_TRUE(os::RegSetValue(os::HKEY_LOCAL_MACHINE, key, name, os::RegValue::Text(value)));
  }

  std::string Maker() const { return files_.path() + "/Maker"; }
  std::string Shared() const { return files_.path() + "/Shared"; }
  static std::string InstallCommon() {
    return fs::path(kProgramDir).parent_path().string() + "/Common Files";
  }

  // Puts a copy of the sample (and its English language module) into a folder.
  std::string Place(const std::string& folder, const std::string& name,
                    const std::string& sample = "Sample100x32.so") {
    std::string path = CopySample(sample, folder, name), dir, stem;
    placed_.push_back(path);
    EXPECT_TRUE(getLanguageModuleStem(path, dir, stem));
    placed_.push_back(CopySample("Sample100.en", folder, stem + "en"));
    return path;
  }

  // A name no other test process uses.
  static std::string Unique(const std::string& prefix) {
    return prefix + std::to_string(::getpid()) + "x32.so";
  }

  TempDir hives_;
  TempDir files_;
  ScopedEnv programFiles_{"MVK_PROGRAM_FILES_COMMON", (files_.path() + "/ProgramFiles").c_str()};
  os::RecordingMessageBoxHost boxes_;
  std::vector<std::string> placed_;
};

TEST_F(Loader, SearchesTheFoldersInOrder) {
  enum Where { kProgram, kCommon, kMvksys, kRegistry, kMaker, kNone };
  struct Case {
    const char* prefix;
    std::vector<Where> places;
    Where expected;
  };
  const Case cases[] = {
      {"SrchA", {kProgram, kCommon, kRegistry, kMaker}, kProgram},
      {"SrchB", {kCommon, kRegistry, kMaker}, kCommon},
      {"SrchC", {kRegistry, kMaker}, kRegistry},
      {"SrchD", {kMaker}, kMaker},
      {"SrchE", {kMvksys}, kNone},  // only the CAD-connection library is looked for there
      {"SrchF", {}, kNone},
      {"Cadlink100x32Srch", {kCommon, kMvksys}, kMvksys},
  };
  auto folderOf = [&](Where place) {
    switch (place) {
      case kProgram:
        return kProgramDir;
      case kCommon:
        return InstallCommon() + "/Dll";
      case kMvksys:
        return InstallCommon() + "/MvksysDll";
      case kRegistry:
        return Shared() + "/Dll";
      case kMaker:
        return Maker() + "/Dll";
      case kNone:
        break;
    }
    return std::string();
  };
  for (const Case& c : cases) {
    std::string name = Unique(c.prefix);
    SCOPED_TRACE(name);
    for (Where place : c.places) Place(folderOf(place), name);
    os::HINSTANCE module = LoadMarvekLib(name.c_str());
    if (c.expected == kNone) {
      EXPECT_EQ(module, nullptr);
      continue;
    }
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(os::GetModuleFileName(module), os::ResolvePath(folderOf(c.expected) + "/" + name));
    // The after-load calls: company, language, change of language.
    Sample sample(module);
    EXPECT_EQ(sample.Company(), "Other GmbH");
    EXPECT_EQ(sample.Current(), "en");
    EXPECT_EQ(sample.ChangeCalls(), 1);
    EXPECT_EQ(sample.ChangedTo(), "en");
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(Loader, AlreadyLoadedComesBackWithoutAfterLoadCalls) {
  std::string path = Place(files_.path() + "/Explicit", Unique("Twice"));
  os::HINSTANCE first = LoadMarvekLib(path.c_str());
  ASSERT_NE(first, nullptr);
  Sample sample(first);
  EXPECT_EQ(sample.ChangeCalls(), 1);

  initLanguage(0, "de");
  CRegUtil::setRegistryKey("Third GmbH", nullptr);
  EXPECT_EQ(LoadMarvekLib(Unique("Twice").c_str()), first);
  EXPECT_EQ(LoadMarvekLib(path.c_str()), first);
  EXPECT_EQ(sample.ChangeCalls(), 1);
  EXPECT_EQ(sample.Current(), "en");
  EXPECT_EQ(sample.Company(), "Other GmbH");
  EXPECT_EQ(LoadThisLib(path.c_str()), first);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(os::FreeLibrary(first));
}

TEST_F(Loader, ExplicitPathIsTheOnlyPlace) {
  std::string name = Unique("Path");
  Place(kProgramDir, name);
  EXPECT_EQ(LoadMarvekLib((files_.path() + "/Nowhere/" + name).c_str()), nullptr);
  EXPECT_EQ(LoadMarvekLib((files_.path() + "\\Nowhere\\" + name).c_str()), nullptr);
  EXPECT_EQ(LoadMarvekLib(""), nullptr);
  EXPECT_EQ(LoadMarvekLib(nullptr), nullptr);
  EXPECT_EQ(LoadThisLib((files_.path() + "/Nowhere/" + name).c_str()), nullptr);
  EXPECT_NE(LoadMarvekLib(name.c_str()), nullptr);
}

TEST_F(Loader, AliasOfARegisteredExtensionModule) {
  std::string path = Place(files_.path() + "/Cad", "SampleUI_2k3x32.so");
  os::HMODULE cad = os::LoadLibrary(path);
  ASSERT_NE(cad, nullptr);
  os::RegisterExtensionModule(cad);
  EXPECT_EQ(LoadMarvekLib("SampleUIxxx.so"), cad);
  EXPECT_EQ(LoadMarvekLib("sampleuiXXXX.SO"), cad);
  Sample sample(cad);
  EXPECT_EQ(sample.ChangeCalls(), 0);
  EXPECT_EQ(sample.Company(), "");
  EXPECT_EQ(sample.Current(), "");
  // Another extension or a name without the x run is no alias.
  EXPECT_EQ(LoadMarvekLib("SampleUIxxx.dbx"), nullptr);
  EXPECT_EQ(LoadMarvekLib("SampleUIxx.so"), nullptr);
  os::UnregisterExtensionModule(cad);
  EXPECT_EQ(LoadMarvekLib("SampleUIxxx.so"), nullptr);
}

TEST_F(Loader, LibraryWithItsOwnTextsGetsNoInitLanguage) {
  std::string path = Place(files_.path() + "/Own", "SampleOwn_2k3x64.so", "SampleOwn_2k3x64.so");
  os::HINSTANCE module = LoadMarvekLib(path.c_str());
  ASSERT_NE(module, nullptr);
  Sample sample(module);
  EXPECT_EQ(sample.Company(), "Other GmbH");
  EXPECT_EQ(sample.Current(), "");
  EXPECT_EQ(sample.ChangeCalls(), 1);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(Loader, MissingRegistryFolderIsReportedByTheRegistryLookUp) {
  os::SetRegistryDirectory(files_.path() + "/EmptyHives");
  EXPECT_EQ(LoadMarvekLib(Unique("Gone").c_str()), nullptr);
  ASSERT_FALSE(boxes_.boxes.empty());
  EXPECT_NE(boxes_.boxes[0].text.find("COMMONFILES"), std::string::npos) << boxes_.boxes[0].text;
}

// Lazy binding: a missing library or function is reported once, and every call answers 0.
TEST_F(Loader, MissingLibraryIsReportedOnce) {
  std::string name = Unique("Absent");
  CDelayLoadedLibrary library(name);
  CDelayLoadedFunction<int(int)> first(library, "first");
  CDelayLoadedFunction<double(const char*)> second(library, "second");
  CDelayLoadedFunction<const char*()> third(library, 12u);
  EXPECT_EQ(first(5), 0);
  EXPECT_EQ(second("x"), 0.0);
  EXPECT_EQ(third(), nullptr);
  EXPECT_EQ(first(6), 0);
  EXPECT_EQ(library.module(), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "DLL Error");
  EXPECT_EQ(boxes_.boxes[0].text, "Error in " + kProgramDir + "/Toolshelf.so!\nRequired program part " +
                                      name + " cannot be found.");
  EXPECT_EQ(boxes_.boxes[0].style, os::MB_OK);
  EXPECT_EQ(boxes_.boxes[0].owner, nullptr);
}

TEST_F(Loader, TwoMissingFunctionsGiveOneMessage) {
  std::string path = Place(files_.path() + "/Lazy", Unique("Lazy"));
  CDelayLoadedLibrary library(path);
  CDelayLoadedFunction<int()> missingOne(library, "missingOne");
  CDelayLoadedFunction<const char*(int, int)> missingTwo(library, "missingTwo");
  CDelayLoadedFunction<int()> changeCalls(library, "sampleChangeCalls");
  EXPECT_EQ(missingOne(), 0);
  EXPECT_EQ(missingTwo(1, 2), nullptr);
  EXPECT_EQ(changeCalls(), 1);  // bound, and the library had its after-load calls
  EXPECT_EQ(missingOne(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "DLL Error");
  EXPECT_EQ(boxes_.boxes[0].text,
            "Error in " + kProgramDir + "/Toolshelf.so!\nRequired program part " + path +
                " is not compatible with the current program version.\nMissing function: "
                "missingOne");

  // The next library load clears the flag: its first missing function is reported again.
  CDelayLoadedLibrary other(Place(files_.path() + "/Lazy2", Unique("Other")));
  CDelayLoadedFunction<int()> byOrdinal(other, 77u);
  EXPECT_EQ(byOrdinal(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_NE(boxes_.boxes[1].text.find("\nMissing function: No. 77"), std::string::npos)
      << boxes_.boxes[1].text;
}

TEST_F(Loader, HooksAnswerOnlyTheirNotifications) {
  std::string path = Place(files_.path() + "/Hook", Unique("Hook"));
  DelayLoadInfo info;
  info.dllName = path.c_str();
  for (unsigned code : {dliStartProcessing, dliNotePreGetProcAddress, dliFailLoadLib, dliNoteEndProcessing})
    EXPECT_EQ(DliHook(code, &info), nullptr) << code;
  for (unsigned code : {dliStartProcessing, dliNotePreLoadLibrary, dliNoteEndProcessing})
    EXPECT_EQ(DliFailHook(code, &info), nullptr) << code;
  void* module = DliHook(dliNotePreLoadLibrary, &info);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(os::GetModuleFileName(static_cast<os::HMODULE>(module)), path);

  EXPECT_EQ(DliFailHook(dliFailGetProc, &info), DelayLoadZeroFunction());
  EXPECT_EQ(DliFailHook(dliFailLoadLib, &info), DelayLoadZeroFunction());
  EXPECT_EQ(boxes_.boxes.size(), 1u);  // the second failure after the same load is not shown
  EXPECT_EQ(reinterpret_cast<int (*)()>(DelayLoadZeroFunction())(), 0);
}

}  // namespace
