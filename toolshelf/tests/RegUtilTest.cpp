/*
 * Runs the CRegUtil lookups of folders, languages, programs and profile strings, and the free
 * registry functions, against hives and files in temporary directories. The fixture redirects the
 * registry and the common program files folder before a test and resets the company around it,
 * because that state is shared by the whole process. A typical test seeds values through the os
 * layer, calls CRegUtil, then compares the returned flag, the output string and the boxes caught
 * by a recording message box host. What a failed lookup leaves in the output string differs
 * between functions, so many tests preset it with a marker text.
 */
#include "RegUtil.h"

#include "MarvekLib.h"

#include "../../platform/os/tests/TestSupport.h"
#include "os/MessageBox.h"
#include "os/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using os::HKEY_CLASSES_ROOT;
using os::HKEY_CURRENT_USER;
using os::HKEY_LOCAL_MACHINE;
using ostest::EnvVar;

// The key that lookups fall back on when the company's own key gives no answer. It is used below
// both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
constexpr const char* kMakerEnv = "Software\\Marvek GmbH\\Env";
// Compared character for character, including the blank before the line break. The text names the
// maker's key even when another company is set.
constexpr const char* kCommonFilesMessage =
    "Der Pfad für gemeinsam genutzte Dateien der Marvek GmbH wurde nicht gefunden.\nÜberprüfen Sie den "
    "Eintrag \n"
    "\"HKEY_LOCAL_MACHINE\\Software\\Marvek GmbH\\ENV\\COMMONFILES\"\nin der Registry";

// Each test has its own hives, its own files and its own common program files folder.
class RegUtil : public ::testing::Test {
 protected:
  // The ProgramFiles folder is named here but not created, so the last candidate of getCommonDir
  // fails until a test makes a folder below it.
  void SetUp() override {
    os::SetRegistryDirectory(hives_.path());
    programFiles_.emplace("MVK_PROGRAM_FILES_COMMON", (files_.path() + "/ProgramFiles").c_str());
    CRegUtil::setRegistryKey(nullptr, nullptr);
  }
  // Runs before the members are destroyed, so the registry no longer points into hives_ when that
  // object goes away.
  void TearDown() override {
    CRegUtil::setRegistryKey(nullptr, nullptr);
    os::SetRegistryDirectory("");
  }

  // A path below the test's files; "$/" at the start of a text stands for it.
  std::string Path(const std::string& relative) const { return files_.path() + "/" + relative; }
  // Replaces the marker at the very start and nowhere else: "$/acme" becomes the files folder plus
  // "/acme". A list of several paths therefore has to be built with Path.
  std::string Expand(const std::string& text) const {
    return text.rfind("$/", 0) == 0 ? Path(text.substr(2)) : text;
  }
  // Missing parents are created too, and a folder that already exists is no error.
  std::string Folder(const std::string& relative) const {
    fs::create_directories(Path(relative));
    return Path(relative);
  }
  void File(const std::string& relative) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative)) << "x";
  }
  // ASSERT_TRUE leaves this helper, not the test that called it: a failed write is reported as
  // fatal, yet the test body carries on.
  void SetLM(const std::string& key, const std::string& name, const std::string& value) const {
    ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, key, name, os::RegValue::Text(Expand(value))));
  }
  void SetCU(const std::string& key, const std::string& name, const std::string& value) const {
    ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, key, name, os::RegValue::Text(Expand(value))));
  }

  ostest::TempDir hives_{"mvkhives"};
  ostest::TempDir files_{"mvkfiles"};
  // Optional because the value depends on files_ and is set in SetUp. Being declared last, it is
  // destroyed before both directories.
  std::optional<EnvVar> programFiles_;
};

// The order is the company's CommonFiles, the maker's CommonFiles, the parent of the company's
// DllPath, the parent of the maker's DllPath, then the common program files folder. A candidate
// whose folder does not exist is passed over, and without useCompany the company's entries are
// ignored.
TEST_F(RegUtil, CommonDirTriesItsCandidatesInOrder) {
  struct Entry {
    const char *key, *name, *value;
  };
  // The folders list holds what really exists for the case; a registry value pointing elsewhere is
  // a candidate that must be skipped. Expected paths end with one separator whether or not the
  // value had one. "$/x\SHARED\dll\" has to find X/Shared/Dll and come back as "$/X/Shared/", in
  // the spelling on disk.
  struct Case {
    const char* what;
    const char* company;
    bool useCompany;
    std::vector<Entry> entries;
    std::vector<std::string> folders;
    std::string expected;
  } cases[] = {
      {"company's CommonFiles",
       "Acme",
       true,
       {{"Software\\Acme\\Env", "CommonFiles", "$/acme"}, {kMakerEnv, "CommonFiles", "$/maker"}},
       {"acme", "maker"},
       "$/acme/"},
      {"company's CommonFiles only with the company",
       "Acme",
       false,
       {{"Software\\Acme\\Env", "CommonFiles", "$/acme"}, {kMakerEnv, "CommonFiles", "$/maker/"}},
       {"acme", "maker"},
       "$/maker/"},
      {"maker's CommonFiles when the company's is missing",
       "Acme",
       true,
       {{"Software\\Acme\\Env", "CommonFiles", "$/missing"}, {kMakerEnv, "CommonFiles", "$/maker"}},
       {"maker"},
       "$/maker/"},
      {"company's DllPath gives its parent",
       "Acme",
       true,
       {{kMakerEnv, "CommonFiles", "$/missing"},
        {"Software\\Acme\\Env", "DllPath", "$/X/Shared/Dll"},
        {kMakerEnv, "DllPath", "$/Y/Dll"}},
       {"X/Shared/Dll", "Y/Dll"},
       "$/X/Shared/"},
      {"DllPath with a trailing separator",
       "Acme",
       true,
       {{"Software\\Acme\\Env", "DllPath", "$/X/Shared/Dll/"}},
       {"X/Shared/Dll"},
       "$/X/Shared/"},
      {"DllPath written with backslashes and other case",
       "Acme",
       true,
       {{"Software\\Acme\\Env", "DllPath", "$/x\\SHARED\\dll\\"}},
       {"X/Shared/Dll"},
       "$/X/Shared/"},
      {"maker's DllPath",
       "Acme",
       true,
       {{"Software\\Acme\\Env", "DllPath", "$/missing/Dll"}, {kMakerEnv, "DllPath", "$/Y/Dll"}},
       {"Y/Dll"},
       "$/Y/"},
      {"common program files with the company",
       "Acme",
       true,
       {{kMakerEnv, "CommonFiles", ""}},
       {"ProgramFiles/Acme", "ProgramFiles/Marvek GmbH"},
       "$/ProgramFiles/Acme/"},
      {"common program files without the company",
       "Acme",
       false,
       {},
       {"ProgramFiles/Acme", "ProgramFiles/Marvek GmbH"},
       "$/ProgramFiles/Marvek GmbH/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh hives for each case: otherwise the company's CommonFiles from the first case would
    // still be set and could win in later ones.
    ostest::TempDir hives;
    os::SetRegistryDirectory(hives.path());
    // Removes the files folder itself along with its contents; create_directories in Folder brings
    // it back.
    fs::remove_all(Path(""));
    CRegUtil::setRegistryKey(c.company, nullptr);
    for (const Entry& e : c.entries) SetLM(e.key, e.name, e.value);
    for (const std::string& folder : c.folders) Folder(folder);
    os::RecordingMessageBoxHost boxes;
    std::string out;
    EXPECT_TRUE(CRegUtil::getCommonDir(out, c.useCompany, false));
    EXPECT_EQ(out, Expand(c.expected));
    // The silent flag is false above, so an empty list shows that a successful search raises no
    // box, even after skipping candidates.
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

TEST_F(RegUtil, CommonDirWithoutRegistryFailsWithOneMessage) {
  os::RecordingMessageBoxHost boxes;
  // A marker that shows whether a failed call writes to the output. Here it does, so callers must
  // go by the returned flag and not by the string.
  std::string out = "before";
  EXPECT_FALSE(CRegUtil::getCommonDir(out, true, false));
  EXPECT_EQ(out, Path("ProgramFiles/Marvek GmbH/"));  // the last candidate built
  // SetUp cleared the company; the search with useCompany set has filled in the maker's name as
  // the default.
  ASSERT_NE(CRegUtil::getRegCompany(), nullptr);
  EXPECT_STREQ(CRegUtil::getRegCompany(), "Marvek GmbH");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, kCommonFilesMessage);
  EXPECT_EQ(boxes.boxes[0].style, os::MB_OK);

  EXPECT_FALSE(CRegUtil::getCommonDir(out, true, true));
  EXPECT_EQ(boxes.boxes.size(), 1u);  // silent

  // A system that names no common program files folder: the search ends there.
  EnvVar none("MVK_PROGRAM_FILES_COMMON", "");
  // With no registry values and no program files folder there is no candidate path to build, so
  // this failure leaves the output alone, unlike the first one.
  out = "before";
  EXPECT_FALSE(CRegUtil::getCommonDir(out, true, false));
  EXPECT_EQ(out, "before");
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(RegUtil, MessagesAreTranslated) {
  initLanguage(0, "en");
  os::RecordingMessageBoxHost boxes;
  std::string out;
  CRegUtil::getCommonDir(out, true, false);
  // The second message names the key of the current company, while the first one names the maker's
  // key.
  CRegUtil::setRegistryKey("Acme", nullptr);
  CRegUtil::getLanguage(out, false);
  // Switched back before the first assertion, because a failing ASSERT leaves the test and would
  // pass English on to the tests that expect German texts.
  initLanguage(0, "de");
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text,
            "The path of the shared files of Marvek GmbH was not found.\nCheck the entry \n"
            "\"HKEY_LOCAL_MACHINE\\Software\\Marvek GmbH\\ENV\\COMMONFILES\"\nin the registry");
  EXPECT_EQ(boxes.boxes[1].text,
            "The entry for the language was not found.\nCheck the entry \n"
            "\"HKEY_CURRENT_USER\\Software\\Acme\\ENV\\Lang\"\nin the registry");
}

// An empty value with a separator appended would be "/", a folder that exists, and would pass for
// a hit.
TEST_F(RegUtil, EmptyCommonFilesIsNotTheRootFolder) {
  SetLM(kMakerEnv, "CommonFiles", "");
  std::string out;
  EXPECT_FALSE(CRegUtil::getCommonDir(out, false, true));
  EXPECT_NE(out, "/");
}

// Both lookups build on the common folder, here Shared. getMvksysDllPath prefers Shared/MvksysDll
// and falls back on Shared/Dll.
TEST_F(RegUtil, DllFolders) {
  SetLM(kMakerEnv, "CommonFiles", "$/Shared");
  Folder("Shared");
  os::RecordingMessageBoxHost boxes;
  std::string out = "unchanged";
  EXPECT_FALSE(CRegUtil::getDllPath(out, false));
  EXPECT_FALSE(CRegUtil::getMvksysDllPath(out, false));
  EXPECT_EQ(out, "unchanged");
  ASSERT_EQ(boxes.boxes.size(), 2u);
  // The two boxes are identical, since getMvksysDllPath reports its fallback folder Dll and not
  // MvksysDll.
  for (const os::MessageBoxRequest& box : boxes.boxes)
    EXPECT_EQ(box.text, "Das Verzeichnis der Dlls wurde nicht gefunden.Überprüfen Sie den folgenden Pfad:\n" +
                            Path("Shared/Dll/"));

  Folder("Shared/Dll");
  EXPECT_TRUE(CRegUtil::getDllPath(out, false));
  EXPECT_EQ(out, Path("Shared/Dll/"));
  // MvksysDll does not exist yet, so this is the fallback; once the folder is created below, the
  // same call returns it.
  EXPECT_TRUE(CRegUtil::getMvksysDllPath(out, false));
  EXPECT_EQ(out, Path("Shared/Dll/"));
  Folder("Shared/MvksysDll");
  EXPECT_TRUE(CRegUtil::getMvksysDllPath(out, false));
  EXPECT_EQ(out, Path("Shared/MvksysDll/"));
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

// Although the function has two folders to try, a failed search for the common folder below them
// must be reported once, with the message of that search.
TEST_F(RegUtil, MvksysDllPathShowsOneMessageWhenNothingIsFound) {
  os::RecordingMessageBoxHost boxes;
  std::string out;
  EXPECT_FALSE(CRegUtil::getMvksysDllPath(out, false));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, kCommonFilesMessage);
}

TEST_F(RegUtil, LanguagesFromCompanyOrMakerKey) {
  CRegUtil::setRegistryKey("Acme", "Desk");
  os::RecordingMessageBoxHost boxes;
  std::string out = "xx";
  // On failure getLanguage keeps the old output, whereas getPrintLanguage below returns false too
  // but still delivers "de".
  EXPECT_FALSE(CRegUtil::getLanguage(out, true));
  EXPECT_EQ(out, "xx");
  EXPECT_FALSE(CRegUtil::getPrintLanguage(out, true));
  EXPECT_EQ(out, "de");
  EXPECT_TRUE(boxes.boxes.empty());

  // Nothing is found under either key; the messages name the company's key, as that is where an
  // entry is expected first.
  EXPECT_FALSE(CRegUtil::getLanguage(out, false));
  EXPECT_FALSE(CRegUtil::getPrintLanguage(out, false));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Der Eintrag für die Sprache wurde nicht gefunden.\nÜberprüfen Sie den Eintrag \n"
            "\"HKEY_CURRENT_USER\\Software\\Acme\\ENV\\Lang\"\nin der Registry");
  EXPECT_EQ(boxes.boxes[1].text,
            "Der Eintrag für die Drucksprache wurde nicht gefunden.\nÜberprüfen Sie den Eintrag \n"
            "\"HKEY_CURRENT_USER\\Software\\Acme\\ENV\\Printlang\"\nin der Registry");

  // Set under the maker's key alone, so the reads below succeed through the fallback.
  SetCU(kMakerEnv, "Lang", "fr");
  SetCU(kMakerEnv, "PrintLang", "it");
  EXPECT_TRUE(CRegUtil::getLanguage(out, true));
  EXPECT_EQ(out, "fr");
  // The setters write to the company's key, which is read first: "en" now hides the maker's "fr",
  // and the direct read further down finds it below Acme.
  CRegUtil::setLanguage("en");
  CRegUtil::setPrintLanguage("nl");
  EXPECT_TRUE(CRegUtil::getLanguage(out, true));
  EXPECT_EQ(out, "en");
  EXPECT_TRUE(CRegUtil::getPrintLanguage(out, true));
  EXPECT_EQ(out, "nl");
  std::string stored;
  EXPECT_TRUE(CRegUtil::GetProfileStringCurUser(stored, "Software\\Acme\\Env", "Lang"));
  EXPECT_EQ(stored, "en");
  EXPECT_STREQ(CRegUtil::getRegApplikation(), "Desk");
}

// A null abbreviation marks an id the table does not know: the call must return false and also
// empty the output, so "old" may not survive.
TEST(RegUtilTables, LanguageAbbreviations) {
  struct Case {
    unsigned short id;
    const char* abbreviation;
  } cases[] = {{3098, "sr"}, {2074, "sr"}, {1029, "cz"},    {2067, "fl"},    {1031, "de"}, {2068, "no"},
               {1051, "sk"}, {1060, "sl"}, {1037, nullptr}, {1058, nullptr}, {0, nullptr}};
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(CRegUtil::getLanguageKuerzel(c.id, out), c.abbreviation != nullptr) << c.id;
    EXPECT_EQ(out, c.abbreviation ? c.abbreviation : "") << c.id;
  }
}

// Abbreviations match without regard to case but in full, so "d" and "deu" give -1 although "De"
// is known. The table uses "cz" for Czech, as the id table does, and does not know "cs".
TEST(RegUtilTables, LanguageCodePages) {
  struct Case {
    const char* abbreviation;
    int codePage;
  } cases[] = {{"SK", 1252}, {"sl", 1252}, {"uk", 1252}, {"De", 1252}, {"fl", 1252}, {"ja", -1},
               {"CZ", 1250}, {"cs", -1},   {"hu", 1250}, {"sr", 1251}, {"el", 1253}, {"tr", 1254},
               {"LT", 1257}, {"", -1},     {"d", -1},    {"deu", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(CRegUtil::getLanguageCodepage(c.abbreviation), c.codePage) << c.abbreviation;
}

// A folder counts when it holds an MMD folder and lies one or two levels below a library: Lib/A
// and Lib/B/C do, Lib/B/D/E is too deep and Lib/F has no MMD.
TEST_F(RegUtil, ManufacturerDataFolders) {
  for (const char* folder : {"Lib/A/MMD", "Lib/B/C/MMD", "Lib/B/D/E/MMD", "Lib/F", "One/G/MMD", "Two/H/MMD"})
    Folder(folder);
  File("Lib/I/MMD/file");
  SetLM(kMakerEnv, "CommonLib", "$/Lib");
  // A list separated by semicolons. Missing and empty entries are skipped and the search stops at
  // the first folder that exists, so One is used and Two is not. Path is called for each entry
  // because Expand handles just a leading marker.
  SetLM(kMakerEnv, "CommonLibPlus", Path("Missing") + ";" + Path("One") + ";;" + Path("Two"));
  // The search appends, so the entry already present must stay in front.
  std::vector<std::string> dirs = {"kept"};
  EXPECT_TRUE(CRegUtil::getAllHerstellerDirs(dirs, false));
  // At least five and not exactly five: the folder beside the program is searched as well and may
  // add entries of its own.
  ASSERT_GE(dirs.size(), 5u);
  // The order inside a library depends on how the file system lists it, so entries 1 to 3 are
  // sorted before the comparison. The library still has to come before One, at index 4.
  std::vector<std::string> lib(dirs.begin() + 1, dirs.begin() + 4);
  std::sort(lib.begin(), lib.end());
  EXPECT_EQ(dirs[0], "kept");
  EXPECT_EQ(lib, (std::vector<std::string>{Path("Lib/A/"), Path("Lib/B/C/"), Path("Lib/I/")}));
  EXPECT_EQ(dirs[4], Path("One/G/"));
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), Path("Two/H/")), 0);

  std::vector<std::string> reversed;
  EXPECT_TRUE(CRegUtil::getAllHerstellerDirsReversed(reversed, false));
  // The folders beside the library come last in the list and first in the reversed one.
  ASSERT_GE(reversed.size(), 4u);
  // Read backwards, the last four entries of the reversed list must equal entries 1 to 4 of the
  // first list; "kept" at index 0 is left out because this list started empty.
  EXPECT_TRUE(std::equal(reversed.rbegin(), reversed.rbegin() + 4, dirs.begin() + 1));

  // Read-only folders are skipped only when asked.
  ::chmod(Path("Lib/A").c_str(), 0555);
  // Lib/A is read-only just for the next call. Its write permission is restored afterwards, since
  // entries of a folder without it cannot normally be deleted.
  std::vector<std::string> writable;
  CRegUtil::getAllHerstellerDirs(writable, true);
  ::chmod(Path("Lib/A").c_str(), 0755);
  EXPECT_EQ(std::count(writable.begin(), writable.end(), Path("Lib/A/")), 0);
  EXPECT_EQ(std::count(writable.begin(), writable.end(), Path("Lib/B/C/")), 1);
}

// This search location is derived from the program folder, so the test has to write outside its
// temporary directories and tidy up by itself.
TEST_F(RegUtil, ManufacturerDataBesideTheLibrary) {
  // Toolshelf lies in the program folder; its parent's "DataSrc_2" is searched.
  std::string root = fs::path(MVK_PROGRAM_DIR).parent_path().string() + "/DataSrc_2";
  // Remembers whether the folder was there before, so that the cleanup deletes the whole of it
  // only if this test made it, and otherwise just its own subfolder.
  bool created = !fs::exists(root);
  // Borrows the temporary directory's name, which makes a clash with a real manufacturer's folder
  // unlikely.
  std::string maker = fs::path(files_.path()).filename().string();
  fs::create_directories(root + "/" + maker + "/MMD");
  std::vector<std::string> dirs;
  CRegUtil::getAllHerstellerDirs(dirs, false);
  fs::remove_all(created ? root : root + "/" + maker);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), root + "/" + maker + "/"), 1);
}

// A variant is a file with the same stem, an underscore, two letters and the same extension in
// either case. Of the files below, Report_de.prx and Report_FR.PRX qualify; Report.prx has no
// suffix, Report_long.prx too long a one, and Other_it.prx another stem.
TEST_F(RegUtil, PrintLanguageVariantsOfAFile) {
  for (const char* name : {"Report_de.prx", "Report_FR.PRX", "Report.prx", "Report_long.prx", "Other_it.prx"})
    File(std::string("masks/") + name);
  Folder("masks/Report_xx.prx");  // a folder, not a variant
  std::vector<std::string> names = {"n"}, languages = {"l"};
  // The return value counts the variants found by this call, 2, not the size of the lists, which
  // are appended to and already hold one entry. Each variant also adds an empty name, keeping both
  // lists the same length.
  EXPECT_EQ(CRegUtil::enumPrintLanguages(Path("masks/Report_de.prx"), names, languages), 2);
  EXPECT_EQ(languages, (std::vector<std::string>{"l", "de", "FR"}));
  EXPECT_EQ(names, (std::vector<std::string>{"n", "", ""}));

  // The requested Report_de.prx does not exist here, but the file without a suffix does. It counts
  // as one variant in the display language, or "de" when no language is set.
  File("single/Report.prx");
  struct Case {
    const char* displayLanguage;
    const char* expected;
  } cases[] = {{nullptr, "de"}, {"fr", "fr"}};
  for (const Case& c : cases) {
    if (c.displayLanguage) SetCU(kMakerEnv, "Lang", c.displayLanguage);
    names.clear();
    languages.clear();
    EXPECT_EQ(CRegUtil::enumPrintLanguages(Path("single/Report_de.prx"), names, languages), 1);
    EXPECT_EQ(languages, (std::vector<std::string>{c.expected}));
  }
  // No match, no extension, and a dot that belongs to the folder name: the last must not be
  // mistaken for the start of an extension.
  for (const char* none : {"single/Missing.prx", "single/Report", "single.dir/Report"}) {
    names.clear();
    languages.clear();
    EXPECT_EQ(CRegUtil::enumPrintLanguages(Path(none), names, languages), 0) << none;
    EXPECT_TRUE(languages.empty());
  }
}

TEST_F(RegUtil, TemporaryFolderIsCreatedWhenMissing) {
  std::string missing = Path("tmp/missing");
  {
    // Both tmp and tmp/missing are absent, so the parent has to be created as well.
    EnvVar tmp("TMPDIR", missing.c_str());
    std::string out;
    EXPECT_EQ(CRegUtil::getWindowsTempPath(out), 1);
    EXPECT_EQ(out, missing + "/");
    EXPECT_TRUE(fs::is_directory(missing));
  }
  {
    // With the variable unset, the fallback is /tmp.
    EnvVar tmp("TMPDIR", nullptr);
    std::string out;
    EXPECT_EQ(CRegUtil::getWindowsTempPath(out), 1);
    EXPECT_EQ(out, "/tmp/");
  }
  File("tmp/file");
  // The parent is a regular file, so the folder cannot be created: the call returns 0 and leaves
  // the output alone.
  EnvVar tmp("TMPDIR", Path("tmp/file/sub").c_str());
  std::string out = "unchanged";
  EXPECT_EQ(CRegUtil::getWindowsTempPath(out), 0);
  EXPECT_EQ(out, "unchanged");
}

// The registry entry takes precedence over XDG_DATA_HOME. The test creates neither folder, yet
// both lookups succeed and add a trailing separator.
TEST_F(RegUtil, LocalAppData) {
  EnvVar data("XDG_DATA_HOME", Path("share").c_str());
  std::string out;
  EXPECT_TRUE(CRegUtil::getLocalAppDataPath(out));
  EXPECT_EQ(out, Path("share/"));
  SetCU("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Local AppData",
        "$/appdata");
  EXPECT_TRUE(CRegUtil::getLocalAppDataPath(out));
  EXPECT_EQ(out, Path("appdata/"));
}

TEST_F(RegUtil, ProgramForAnExtension) {
  EnvVar programs("MVK_TEST_PROGRAMS", "/opt/app v1.2");
  const std::string userChoice =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.pdf\\UserChoice";
  std::string out = "unchanged";
  // The extension may be given with or without its dot; the calls below use both forms.
  EXPECT_FALSE(CRegUtil::getAppFromExtension("pdf", out, false));
  EXPECT_EQ(out, "unchanged");

  // The extension's own program id, through the first verb that has a command.
  ASSERT_TRUE(os::RegSetValue(HKEY_CLASSES_ROOT, ".pdf", "", os::RegValue::Text("Viewer.Pdf")));
  // A verb without a command subkey, which the search has to step over to reach view.
  ASSERT_TRUE(os::RegCreateKey(HKEY_CLASSES_ROOT, "Viewer.Pdf\\shell\\print"));
  ASSERT_TRUE(os::RegSetValue(HKEY_CLASSES_ROOT, "Viewer.Pdf\\shell\\view\\command", "",
                              os::RegValue::Text("/usr/bin/viewer.bin %1")));
  // The command holds no ".exe", so it is cut at the blank before "%1".
  EXPECT_TRUE(CRegUtil::getAppFromExtension(".pdf", out, false));
  EXPECT_EQ(out, "/usr/bin/viewer.bin");

  // The user's choice wins; its command has variables expanded and is cut after the program.
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, userChoice, "ProgId", os::RegValue::Text("Acme.Doc")));
  // The expanded program path contains a blank and a dot in "app v1.2". Cutting at the first blank
  // would leave "/opt/app", so the quotes have to delimit the program.
  ASSERT_TRUE(
      os::RegSetValue(HKEY_CLASSES_ROOT, "Acme.Doc\\shell\\open\\command", "",
                      os::RegValue::Text("\"%MVK_TEST_PROGRAMS%/acme.exe\" \"%1\"", os::REG_EXPAND_SZ)));
  struct Case {
    bool quote;
    const char* expected;
  } cases[] = {{false, "/opt/app v1.2/acme.exe"}, {true, "\"/opt/app v1.2/acme.exe\""}};
  for (const Case& c : cases) {
    EXPECT_TRUE(CRegUtil::getAppFromExtension("pdf", out, c.quote));
    EXPECT_EQ(out, c.expected);
  }
  // No blank and no quotes separate the program from its argument, so the cut must come right
  // after ".exe".
  ASSERT_TRUE(os::RegSetValue(HKEY_CLASSES_ROOT, "Acme.Doc\\shell\\open\\command", "",
                              os::RegValue::Text("/opt/acme.exe%1")));
  EXPECT_TRUE(CRegUtil::getAppFromExtension("pdf", out, true));
  EXPECT_EQ(out, "\"/opt/acme.exe\"");
}

// Numbers are read as signed, so 0xFFFFFFFF becomes "-1". A binary value returns true without
// touching the output, whereas a missing one returns false and empties it.
TEST_F(RegUtil, ProfileStrings) {
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "K", "minus", os::RegValue::Dword(0xFFFFFFFF)));
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "K", "ten", os::RegValue::Text(" 10 apples")));
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "K", "raw", os::RegValue::Binary("ab")));
  std::string out;
  EXPECT_TRUE(CRegUtil::GetProfileStringCurUser(out, "K", "minus"));
  EXPECT_EQ(out, "-1");
  out = "kept";
  EXPECT_TRUE(CRegUtil::GetProfileStringCurUser(out, "K", "raw"));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(CRegUtil::GetProfileStringCurUser(out, "K", "missing"));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(CRegUtil::GetProfileStringLMachine(out, "K", "ten"));  // other hive
  int number = 0;
  // Leading blanks are skipped and reading stops at the first character that is not a digit: " 10
  // apples" gives 10.
  EXPECT_TRUE(CRegUtil::GetProfileIntCurUser(number, "K", "ten"));
  EXPECT_EQ(number, 10);
  EXPECT_TRUE(CRegUtil::WriteProfileStringCurUser("v", "New\\Key", "n"));
  // The write created the key and its parent, and key and value names are matched without regard
  // to case.
  EXPECT_TRUE(CRegUtil::GetProfileStringCurUser(out, "new\\key", "N"));
  EXPECT_EQ(out, "v");
}

// A null value deletes the entry and a null entry name deletes the whole section. A null or empty
// section is refused, because the path would then be the company's key with everything below it.
TEST_F(RegUtil, CompanyProfileStrings) {
  CRegUtil::setRegistryKey("Acme", nullptr);
  EXPECT_EQ(CRegUtil::getRegCompanyProfileString("Grid", "col1", "def"), "def");
  EXPECT_TRUE(os::RegKeyExists(HKEY_CURRENT_USER, "Software\\Acme\\Grid"));  // created by the read
  EXPECT_TRUE(CRegUtil::setRegCompanyProfileString("Grid", "col1", "42"));
  EXPECT_TRUE(CRegUtil::setRegCompanyProfileString("Grid", "col2", "7"));
  EXPECT_EQ(CRegUtil::getRegCompanyProfileString("Grid", "col1", "def"), "42");
  EXPECT_TRUE(CRegUtil::setRegCompanyProfileString("Grid", "col1", nullptr));
  EXPECT_EQ(CRegUtil::getRegCompanyProfileString("Grid", "col1", "def"), "def");
  // The entry is already gone, so deleting it again reports false.
  EXPECT_FALSE(CRegUtil::setRegCompanyProfileString("Grid", "col1", nullptr));
  EXPECT_FALSE(CRegUtil::setRegCompanyProfileString(nullptr, nullptr, nullptr));  // never the company key
  EXPECT_FALSE(CRegUtil::setRegCompanyProfileString("", nullptr, nullptr));
  EXPECT_TRUE(os::RegKeyExists(HKEY_CURRENT_USER, "Software\\Acme\\Grid"));
  EXPECT_TRUE(CRegUtil::setRegCompanyProfileString("Grid", nullptr, nullptr));
  EXPECT_FALSE(os::RegKeyExists(HKEY_CURRENT_USER, "Software\\Acme\\Grid"));
  EXPECT_TRUE(os::RegKeyExists(HKEY_CURRENT_USER, "Software\\Acme"));
}

TEST_F(RegUtil, EnvironmentOfTheCurrentUser) {
  CRegUtil::WriteENVtoCU("Region", "AT");
  EXPECT_FALSE(os::RegKeyExists(HKEY_CURRENT_USER, kMakerEnv));  // only into an existing key
  EXPECT_EQ(CRegUtil::ReadENVfromCU("Region"), "");
  ASSERT_TRUE(os::RegCreateKey(HKEY_CURRENT_USER, kMakerEnv));
  // Long enough to show a value cut off by a 256-character buffer.
  const std::string longText(400, 'p');
  CRegUtil::WriteENVtoCU("Region", "AT");
  CRegUtil::WriteENVtoCU("Long", longText);
  EXPECT_EQ(CRegUtil::ReadENVfromCU("region"), "AT");
  EXPECT_EQ(CRegUtil::ReadENVfromCU("Long"), longText);
}

TEST_F(RegUtil, NamesAndKeys) {
  EXPECT_EQ(CRegUtil::getRegCompany(), nullptr);
  // Asking for the maker's key must not set a company as a side effect, which the next line
  // checks.
  EXPECT_EQ(CRegUtil::getEnvKeyName(false), kMakerEnv);
  EXPECT_EQ(CRegUtil::getRegCompany(), nullptr);
  EXPECT_EQ(CRegUtil::getEnvKeyName(true), kMakerEnv);  // defaults the company
  EXPECT_STREQ(CRegUtil::getRegCompany(), "Marvek GmbH");
  // The application outlives the tests that set it (nothing clears it): a company alone leaves it.
  const char* application = CRegUtil::getRegApplikation();
  const std::string before = application ? application : "<none>";
  setRegCompany("Acme");
  EXPECT_EQ(CRegUtil::getEnvKeyName(true), "Software\\Acme\\Env");
  application = CRegUtil::getRegApplikation();
  EXPECT_EQ(application ? application : "<none>", before);
  CRegUtil::setRegistryKey("Other", "Desk");
  setRegCompany("Acme");
  EXPECT_STREQ(CRegUtil::getRegApplikation(), "Desk");  // kept when none is given
}

TEST_F(RegUtil, FolderLookupsWithMessages) {
  os::RecordingMessageBoxHost boxes;
  std::string out = "unchanged";
  EXPECT_FALSE(CRegUtil::getProjektverwaltung(out, false));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Die Projektverwaltung wurde nicht gefunden.\nEine Neuinstallation könnte das Problem beheben.");
  // The file is not created and is still reported as found; the lookup just turns the backslash
  // into a slash.
  SetLM(kMakerEnv, "Prv", "$/prv\\Prv.exe");
  EXPECT_TRUE(CRegUtil::getProjektverwaltung(out, false));
  EXPECT_EQ(out, Path("prv/Prv.exe"));

  SetLM(kMakerEnv, "CommonFiles", "$/Shared");
  Folder("Shared");
  // The address folder is looked up below the common folder, so Shared must be found first for
  // this message to appear and not the one about shared files.
  EXPECT_FALSE(CRegUtil::getAdrPath20(out, false));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text,
            "Der Pfad für das Addressbuch wurde nicht gefunden.Überprüfen Sie den folgenden Pfad:\n" +
                Path("Shared/Adressen/"));
  Folder("Shared/Adressen");
  EXPECT_TRUE(CRegUtil::getAdrPath20(out, false));
  EXPECT_EQ(out, Path("Shared/Adressen/"));
  // The user's entry wins over Shared/Adressen, without an existence check or an added separator.
  SetCU(kMakerEnv, "Postbook20", "/elsewhere/book");  // taken as it is
  EXPECT_TRUE(CRegUtil::getAdrPath20(out, false));
  EXPECT_EQ(out, "/elsewhere/book");

  EXPECT_FALSE(CRegUtil::getOnlineUpdate(out, false));
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[2].text,
            "Das Online-Update-Programm wurde nicht gefunden.\nÜberprüfen Sie bitte folgenden Pfad:\n" +
                Path("Shared/Dll/mvkUpdater.exe"));
  File("Shared/Dll/mvkUpdater.exe");
  EXPECT_TRUE(CRegUtil::getOnlineUpdate(out, false));
  EXPECT_EQ(out, Path("Shared/Dll/mvkUpdater.exe"));
  EXPECT_FALSE(CRegUtil::getOnlineUpdate2k(out, false));
  File("Shared/Dll/mvkUpdater/mvkupdater2k8.exe");
  EXPECT_TRUE(CRegUtil::getOnlineUpdate2k(out, false));
  EXPECT_EQ(out, Path("Shared/Dll/mvkUpdater/mvkupdater2k8.exe"));
  // Three boxes came before, and the failed getOnlineUpdate2k added the fourth.
  EXPECT_EQ(boxes.boxes.size(), 4u);
}

// Unlike the profile functions, these are strict about types: a number is not read as text nor
// text as a number, and a REG_EXPAND_SZ value comes back with its variables unexpanded. An empty
// name addresses the key's default value.
TEST_F(RegUtil, FreeRegistryFunctions) {
  EXPECT_TRUE(RegCreateKeyW(HKEY_CURRENT_USER, "Riser\\Settings"));
  EXPECT_TRUE(RegSetValueW(HKEY_CURRENT_USER, "Riser\\Settings", "Width", 120u));
  EXPECT_TRUE(RegSetValueW(HKEY_CURRENT_USER, "Riser\\Settings", "Name", std::string("Strang")));
  EXPECT_TRUE(RegSetValueW(HKEY_CURRENT_USER, "Riser\\Settings", "", std::string("default")));
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "Riser\\Settings", "Exp",
                              os::RegValue::Text("%X%", os::REG_EXPAND_SZ)));
  uint32_t number = 0;
  std::string text;
  EXPECT_TRUE(RegQueryValueW(HKEY_CURRENT_USER, "riser\\settings", "width", number));
  EXPECT_EQ(number, 120u);
  EXPECT_FALSE(RegQueryValueW(HKEY_CURRENT_USER, "Riser\\Settings", "Name", number));
  EXPECT_FALSE(RegQueryValueW(HKEY_CURRENT_USER, "Riser\\Settings", "Width", text));
  EXPECT_TRUE(RegQueryValueW(HKEY_CURRENT_USER, "Riser\\Settings", "Exp", text));
  EXPECT_EQ(text, "%X%");
  EXPECT_TRUE(RegQueryValueW(HKEY_CURRENT_USER, "Riser\\Settings", "", text));
  EXPECT_EQ(text, "default");
  std::vector<std::string> names = {"old"};
  EXPECT_TRUE(RegEnumValues(HKEY_CURRENT_USER, "Riser\\Settings", names));
  // Names come in the order they were written, not sorted, and replace the previous content of the
  // list.
  EXPECT_EQ(names, (std::vector<std::string>{"Width", "Name", "", "Exp"}));
  EXPECT_TRUE(RegDeleteValueW(HKEY_CURRENT_USER, "Riser\\Settings", "NAME"));
  EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, "Riser\\Settings", "Name"));
  EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, "Riser\\Settings", "Width"));
  EXPECT_FALSE(RegEnumValues(HKEY_CURRENT_USER, "Riser\\Missing", names));
  // A missing key empties the list instead of leaving the names of the previous call.
  EXPECT_TRUE(names.empty());
}

}  // namespace
