// The program itself, run as tools/run-demo.sh runs it (headless, driven by an input script) on a copy
// of the demo installation: projects made new, from a template and from the recent list, a recovery
// copy after a kill, a save after a killed save, a damaged module. No hook of the program is set here.
#include "Fixture.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace dirur::test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = MVK_SOURCE_DIR;
const std::string kProgramFolder = std::string(MVK_BUILD_DIR) + "/install/Programs/";

std::string Slurp(const std::string& path) {
  std::string text;
  os::ReadFile(path, text);
  return text;
}

// One installation: the demo project, registry and common files of its own.
class ProgramRun {
 public:
  ProgramRun() {
    fs::copy(kSource + "/data/demo/Demo.pro", project);
    fs::copy(kSource + "/data/demo/Registry", registry, fs::copy_options::recursive);
    fs::create_directories(dir.File("common"));
  }

  // Starts the program on the script; the arguments follow the program's name.
  pid_t Start(const std::string& script, const std::vector<std::string>& arguments,
              const std::string& program = kProgramFolder + "Dirur") {
    const std::string scriptFile = dir.File("run" + std::to_string(++runs_) + ".script");
    EXPECT_TRUE(os::WriteFileAtomic(scriptFile, script));
    log = dir.File("run" + std::to_string(runs_) + ".log");
    std::map<std::string, std::string> env = {
        {"LANG", "de_DE.UTF-8"},
        {"MVK_REGISTRY_DIR", registry},
        {"MVK_SUPPORT_DIR", kSource + "/data/demo/Support"},
        {"MVK_PROGRAM_FILES_COMMON", dir.File("common")},
        {"XDG_DATA_HOME", dir.File("data")},
        {"MVK_UI_SCRIPT", scriptFile},
        {"MVK_UI_PICTURES", pictures},
        {"PATH", "/usr/bin:/bin"},
    };
    std::vector<std::string> envText, argText = {program};
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      std::vector<char*> argv, envp;
      for (std::string& a : argText) argv.push_back(a.data());
      for (std::string& e : envText) envp.push_back(e.data());
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    return pid;
  }

  // Waits for the program's end (at most a minute); its exit status, -1 when it did not end so.
  static int Finish(pid_t pid) {
    for (int i = 0; i < 600; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }

  // A run on the demo project, or on the arguments given (none: no project).
  int Run(const std::string& script) { return Run(script, {project}); }
  int Run(const std::string& script, const std::vector<std::string>& arguments) {
    return Finish(Start(script, arguments));
  }

  // Kills the program as soon as the condition holds (at most a minute); whether it held.
  static bool KillWhen(pid_t pid, const std::function<bool()>& ready) {
    bool held = false;
    for (int i = 0; i < 600 && !held; ++i) {
      held = ready();
      if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return held;
  }

  // The field "Projekttext 1" of the project-data form in a picture of the main window (below the
  // module tabs and the sub-tab row).
  std::vector<gfx::COLORREF> FirstProjectText(const std::string& picture) const {
    gfx::Bitmap image;
    std::vector<gfx::COLORREF> pixels;
    if (!gfx::LoadImageFile(pictures + "/" + picture + "-1.png", image)) return pixels;
    for (int y = 137; y < 154; ++y)
      for (int x = 351; x < 767; ++x) pixels.push_back(image.GetPixel(x, y));
    return pixels;
  }
  // The lowest row of the work bench's page buttons (the lower half of its strip) in the highlight
  // colour: the bottom of the active tab's button; -1 when none is highlighted.
  static int HighlightBottom(const std::string& picture) {
    gfx::Bitmap image;
    if (!gfx::LoadImageFile(picture, image)) return -1;
    int bottom = -1;
    for (int y = image.Height() / 2; y < image.Height(); ++y)
      if (image.GetPixel(100, y) == gfx::RGB(0, 120, 215)) bottom = y;
    return bottom;
  }
  static int Ink(const std::vector<gfx::COLORREF>& pixels) {
    int dark = 0;
    for (gfx::COLORREF c : pixels) dark += gfx::GetRValue(c) < 128 && gfx::GetGValue(c) < 128;
    return dark;
  }

  // A program folder of its own: the installed files linked, the program copied (it finds its
  // folder through its own file). Its path with the trailing slash.
  std::string OwnProgramFolder() const {
    const std::string programs = dir.File("Programs/");
    fs::create_directories(programs);
    for (const auto& entry : fs::directory_iterator(kProgramFolder)) {
      const std::string name = entry.path().filename();
      if (name == "Dirur" || name == "Cad" || name.find("_tests") != std::string::npos) continue;
      fs::create_symlink(entry.path(), programs + name);
    }
    fs::copy_file(kProgramFolder + "Dirur", programs + "Dirur");
    fs::permissions(programs + "Dirur", fs::perms::owner_all);
    fs::copy(kProgramFolder + "Cad", programs + "Cad",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return programs;
  }

  std::string RecentEntry(int n) const {
    const std::string hive = Slurp(registry + "/HKCU.reg");
    const std::string key = "\"File" + std::to_string(n) + "\"=\"";
    std::size_t at = hive.find("Recent File List]");
    if (at == std::string::npos || (at = hive.find(key, at)) == std::string::npos) return {};
    at += key.size();
    return hive.substr(at, hive.find('"', at) - at);
  }

  TempDir dir;
  const std::string project = dir.File("Demo.pro");
  const std::string registry = dir.File("registry");
  const std::string pictures = dir.File("pictures");
  std::string log;

 private:
  int runs_ = 0;
};

// Opens the form of the project data (the work bench's "Projektdaten" page button).
constexpr const char* kShowForm = "clickat 111 100 372\nidle\n";

TEST(ProgramRun, AfterAKillTheRecoveryCopyIsOfferedAndASaveWritesItIntoTheUsersProject) {
  ProgramRun run;
  const std::string before = Slurp(run.project);
  // Typed into "Projekttext 1", auto-save every 120 s, the clock 130 s on; then killed.
  const pid_t pid = run.Start(
      std::string("idle\n") + kShowForm +
          "click 1073\nkey CTRL+A\ntype Nach dem Absturz\ncommand 4113\nclock 130000\nwait 600000\n",
      {run.project});
  const std::string folder = run.dir.File("data/Marvek/Wiederherstellung/");
  std::string copy;
  ASSERT_TRUE(ProgramRun::KillWhen(pid, [&] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (Slurp(entry.path()).find("Text1:Nach dem Absturz") != std::string::npos) copy = entry.path();
    return !copy.empty() && Slurp(run.registry + "/HKCU.reg").find(copy) != std::string::npos;
  })) << Slurp(run.log);
  EXPECT_EQ(Slurp(run.project), before);

  // The next start opens the user's project, lists the copy on the recovery tab and offers it (the
  // headless answer is the default, Ja); saved, the user's file holds the edit and the copy is gone.
  ASSERT_EQ(run.Run("idle\npicture recovery\ncommand 1436\nidle\npicture hidden\ncommand 57603\n"
                    "idle\nclose\n"),
            0)
      << Slurp(run.log);
  EXPECT_NE(Slurp(run.log).find("Wiederherstellungskopie"), std::string::npos) << Slurp(run.log);
  EXPECT_NE(Slurp(run.project).find("Text1:Nach dem Absturz"), std::string::npos) << Slurp(run.log);
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(run.RecentEntry(1), run.project);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(run.RecentEntry(n).find(folder), std::string::npos) << n;
  EXPECT_EQ(Slurp(run.registry + "/HKCU.reg").find("ExceptionBackup"), std::string::npos);
  // The recovery tab showed, active: its page button, the last of the work bench, was the highlighted
  // one; hiding the tab (1436) took the button and the highlight away.
  EXPECT_GT(ProgramRun::HighlightBottom(run.pictures + "/recovery-1.png"),
            ProgramRun::HighlightBottom(run.pictures + "/hidden-1.png") + 20);
}

// "Gebäudestruktur bearbeiten" (32812) is there only with a module that edits the building structure
// (here the test module; the network modules and the pre-wall module, which also do, are taken away): then it
// brings the building-structure tab forward, its page button, below the project data's, being the highlighted
// one; without one the command, even sent, does nothing.
// A script step waiting for a window goes on once it shows (the main window, by its class); one that
// waits in vain ends the script there, names the line and what it waited for, and the program ends
// with status 1 instead of playing the steps after it into windows that are not there.
TEST(ProgramRun, AScriptWaitsForAWindowAndFailsTheRunWhenItDoesNotCome) {
  const struct {
    const char* wait;
    int status;
    const char* error;
  } cases[] = {
      {"shown MarvekFrame", 0, nullptr},
      {"shown Drucken", 1,
       "Dirur: script line 3: waited 300 ms for the window \"Drucken\" to show, in vain\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    ProgramRun run;
    EXPECT_EQ(run.Run(std::string("idle\nlimit 300\n") + c.wait + "\npicture after\nclose\n"), c.status)
        << Slurp(run.log);
    EXPECT_EQ(os::FileExists(run.pictures + "/after-1.png"), c.status == 0);
    if (c.error) {
      EXPECT_NE(Slurp(run.log).find(c.error), std::string::npos) << Slurp(run.log);
    }
  }
}

TEST(ProgramRun, TheStructureCommandNeedsAStructureModuleAndThenBringsTheStructureTabForward) {
  for (const bool withModule : {false, true}) {
    SCOPED_TRACE(withModule ? "with the module" : "demo");
    ProgramRun run;
    const std::string programs = run.OwnProgramFolder();
    for (const char* module : {"HeatingDesk.so", "PotableDesk.so", "FuelNetDesk.so", "Videdud.so"})
      fs::remove(programs + module);
    if (withModule) fs::copy_file(MVK_STRUCTURE_MODULE, programs + "Utilities.so");
    const std::string program = programs + "Dirur";
    ASSERT_EQ(
        ProgramRun::Finish(run.Start(std::string("idle\n") + kShowForm +
                                         "picture data\ncommand 32812\nidle\npicture structure\nclose\n",
                                     {run.project}, program)),
        0)
        << Slurp(run.log);
    const int data = ProgramRun::HighlightBottom(run.pictures + "/data-1.png");
    ASSERT_GT(data, 0);
    if (withModule)
      EXPECT_GT(ProgramRun::HighlightBottom(run.pictures + "/structure-1.png"), data + 20);
    else
      EXPECT_EQ(ProgramRun::HighlightBottom(run.pictures + "/structure-1.png"), data);
  }
}

TEST(ProgramRun, AMissingOrDamagedRecoveryCopyIsToldAndTheProjectStaysAsSaved) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    ProgramRun run;
    const std::string before = Slurp(run.project);
    const std::string copy = run.dir.File("data/Marvek/Wiederherstellung/Demo-1.pro");
    fs::create_directories(run.dir.File("data/Marvek/Wiederherstellung"));
    if (damaged) {
      ASSERT_TRUE(os::WriteFileAtomic(copy, "[Marvek-Projekt]\n\tFormat:1\n"));
    }
    // The record of an earlier run that did not end normally, in the settings a first run wrote.
    ASSERT_EQ(run.Run("idle\nclose\n"), 0) << Slurp(run.log);
    std::string hive = Slurp(run.registry + "/HKCU.reg");
    const std::size_t settings = hive.find("\\Settings]");
    ASSERT_NE(settings, std::string::npos) << hive;
    hive.insert(settings + 10,
                "\n\"ExceptionBackup\"=\"" + copy + "\"\n\"ExceptionBackupProject\"=\"" + run.project + "\"");
    ASSERT_TRUE(os::WriteFileAtomic(run.registry + "/HKCU.reg", hive));
    ASSERT_EQ(run.Run("idle\nclose\n"), 0) << Slurp(run.log);
    EXPECT_NE(Slurp(run.log).find(damaged ? "ist beschädigt" : "ist nicht vorhanden"), std::string::npos)
        << Slurp(run.log);
    EXPECT_EQ(Slurp(run.project), before);
    EXPECT_EQ(run.RecentEntry(1), run.project);
  }
}

// "Als Vorlage speichern": the project goes, under the name typed, into the templates folder, which the
// start page lists; the project stays bound to its own file; a new project from the template has its
// data. A templates folder that cannot be written (a file of that name) is told and nothing is written.
TEST(ProgramRun, AProjectSavedAsTemplateMakesNewProjects) {
  ProgramRun run;
  const std::string templates = run.dir.File("common/Marvek/User-Standards/Templates/");
  ASSERT_EQ(run.Run(std::string("idle\n") + kShowForm +
                    "click 1073\nkey CTRL+A\ntype Vorlage Ahornweg\ncommand 32844\nidle\nkey CTRL+A\n"
                    "type Ahornweg\nkey RETURN\nidle\ncommand 57603\nidle\nclose\n"),
            0)
      << Slurp(run.log);
  const std::string saved = Slurp(templates + "Ahornweg.pro");
  EXPECT_NE(saved.find("Text1:Vorlage Ahornweg"), std::string::npos) << Slurp(run.log);
  EXPECT_EQ(saved.find("Typ:4515"), std::string::npos) << "no recovery copies in a template";
  EXPECT_NE(Slurp(run.project).find("Text1:Vorlage Ahornweg"), std::string::npos) << "saved to its own file";
  EXPECT_EQ(run.RecentEntry(1), run.project);
  // A click on the template of the start page makes the new project.
  ASSERT_EQ(run.Run(std::string("idle\nclickat 1002 20 8\nidle\n") + kShowForm +
                        "picture template\ncommand 57600\nidle\nkey ESCAPE\nidle\n" + kShowForm +
                        "picture empty\nclose\n",
                    {}),
            0)
      << Slurp(run.log);
  EXPECT_GT(ProgramRun::Ink(run.FirstProjectText("template")), 50);
  EXPECT_EQ(ProgramRun::Ink(run.FirstProjectText("empty")), 0);

  fs::remove_all(templates);
  ASSERT_TRUE(os::WriteFileAtomic(templates.substr(0, templates.size() - 1), "kein Ordner"));
  const std::string before = Slurp(run.project);
  ASSERT_EQ(run.Run(std::string("idle\n") + kShowForm + "command 32844\nidle\nclose\n"), 0) << Slurp(run.log);
  EXPECT_NE(Slurp(run.log).find("kann nicht geschrieben werden"), std::string::npos) << Slurp(run.log);
  EXPECT_EQ(Slurp(run.project), before);
}

TEST(ProgramRun, NewProjectTemplateAndRecentProjectsOpenFromTheStartPage) {
  ProgramRun run;
  std::string text = Slurp(run.project);
  const std::size_t at = text.find("Text1:");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find('\n', at) - at, "Text1:Vorlage Heizung");
  const std::string templates = run.dir.File("common/Marvek/User-Standards/Templates/");
  fs::create_directories(templates);
  ASSERT_TRUE(os::WriteFileAtomic(templates + "Heizung.pro", text));

  // The template opened as a file: what its form shows.
  ASSERT_EQ(
      run.Run(std::string("idle\n") + kShowForm + "picture heizung\nclose\n", {templates + "Heizung.pro"}), 0)
      << Slurp(run.log);
  // New project (its template question cancelled). Its form takes over the date it shows (today's)
  // when it is left, which changes the new project: the template is chosen in a run of its own.
  ASSERT_EQ(
      run.Run(std::string("idle\n") + kShowForm + "picture demo\ncommand 57600\nidle\nkey ESCAPE\nidle\n" +
              kShowForm + "picture empty\nclose\n"),
      0)
      << Slurp(run.log);
  // A click on the template of the start page.
  ASSERT_EQ(run.Run(std::string("idle\nclickat 1002 20 8\nidle\n") + kShowForm + "picture template\nclose\n"),
            0)
      << Slurp(run.log);
  const auto demo = run.FirstProjectText("demo");
  const auto empty = run.FirstProjectText("empty");
  const auto fromTemplate = run.FirstProjectText("template");
  ASSERT_FALSE(demo.empty());
  EXPECT_GT(ProgramRun::Ink(demo), 50);
  EXPECT_EQ(ProgramRun::Ink(empty), 0);
  EXPECT_EQ(fromTemplate, run.FirstProjectText("heizung"));
  EXPECT_NE(fromTemplate, demo);
  // A project from a template has no file of its own: the template stays as it was.
  EXPECT_EQ(Slurp(templates + "Heizung.pro"), text);

  // Started without a project: "Projekte" lists the demo project, a click opens it.
  EXPECT_EQ(run.RecentEntry(1), run.project);
  ASSERT_EQ(
      run.Run(std::string("idle\nclickat 1001 20 8\nidle\n") + kShowForm + "picture recent\nclose\n", {}), 0)
      << Slurp(run.log);
  EXPECT_EQ(run.FirstProjectText("recent"), demo);
}

TEST(ProgramRun, DamagedRecentEntriesAreDroppedAndAMissingProjectLeavesTheList) {
  ProgramRun run;
  const std::string missing = run.dir.File("Fehlt.pro");
  std::string hive = Slurp(run.registry + "/HKCU.reg");
  hive += "\n[HKEY_CURRENT_USER\\Software\\Marvek GmbH\\MarvekBQ13\\Recent File List]\n\"File1\"=\"" +
          missing + "\"\n\"File2\"=\"relativ/Haus.pro\"\n\"File3\"=\"" + run.project + "\"\n\"File4\"=\"\"\n";
  ASSERT_TRUE(os::WriteFileAtomic(run.registry + "/HKCU.reg", hive));
  // The first entry is the missing project: its failure is reported (the box answered), and the
  // demo project, second in the list now, opens.
  ASSERT_EQ(run.Run(std::string("idle\nclickat 1001 20 8\nidle\nkey RETURN\nidle\nclickat 1001 20 8\n") +
                        "idle\n" + kShowForm + "picture opened\nclose\n",
                    {}),
            0)
      << Slurp(run.log);
  EXPECT_EQ(run.RecentEntry(1), run.project);
  EXPECT_EQ(run.RecentEntry(2), "");
  EXPECT_GT(ProgramRun::Ink(run.FirstProjectText("opened")), 50);
}

TEST(ProgramRun, ASaveRemovesWhatAKilledSaveLeftAndKeepsTheBackup) {
  ProgramRun run;
  const std::string before = Slurp(run.project);
  const std::string stale = run.dir.File(".~Demo.pro.aB3xY9");
  const std::string staleBackup = run.dir.File("Demo.bak.~new");
  const std::string otherProject = run.dir.File(".~Haus.pro.aB3xY9");
  for (const std::string& file : {stale, staleBackup, otherProject})
    ASSERT_TRUE(os::WriteFileAtomic(file, "halb"));
  ASSERT_EQ(run.Run(std::string("idle\n") + kShowForm +
                    "click 1073\nkey CTRL+A\ntype Gespeichert\ncommand 57603\nidle\nclose\n"),
            0)
      << Slurp(run.log);
  EXPECT_NE(Slurp(run.project).find("Text1:Gespeichert"), std::string::npos);
  EXPECT_EQ(Slurp(run.dir.File("Demo.bak")), before);
  EXPECT_FALSE(os::FileExists(stale));
  EXPECT_FALSE(os::FileExists(staleBackup));
  // Another project's leftovers are not this save's business.
  EXPECT_TRUE(os::FileExists(otherProject));
}

TEST(ProgramRun, ATruncatedModuleIsSkippedAndNamedInTheLog) {
  ProgramRun run;
  // Two modules cut short.
  const std::string programs = run.OwnProgramFolder();
  const std::string library = Slurp(kProgramFolder + "Gridkit.so");
  ASSERT_GT(library.size(), 8192u);
  const std::string desktopModule = programs + "Videdud.so";
  const std::string cadModule = programs + "Cad/Rohrnetz Gas/FuelNetCad_2k3x32.so";
  fs::create_directories(programs + "Cad/Rohrnetz Gas");
  ASSERT_TRUE(os::WriteFileAtomic(desktopModule, library.substr(0, library.size() / 2)));
  ASSERT_TRUE(os::WriteFileAtomic(cadModule, library.substr(0, 4096)));
  ASSERT_EQ(
      ProgramRun::Finish(run.Start("idle\npicture started\nclose\n", {run.project}, programs + "Dirur")), 0)
      << Slurp(run.log);
  const std::string log = Slurp(run.log);
  EXPECT_NE(log.find("not a module: " + desktopModule), std::string::npos) << log;
  EXPECT_NE(log.find("not a module: " + cadModule), std::string::npos) << log;
  EXPECT_TRUE(os::FileExists(run.pictures + "/started-1.png"));
}

// What the drinking-water module keeps in a project (scheme settings and consumption units with the
// building, a storey's record, a riser's data) is saved with it and read back when it is opened again;
// a project opened next in the same run does not inherit the settings or units of the one before.
TEST(ProgramRun, TheNetworkModulesRecordsComeBackAfterSavingAndStayWithTheirProject) {
  ProgramRun run;
  std::string planned = Slurp(run.project);
  const auto insertAfter = [&](const std::string& at, const std::string& text) {
    const std::size_t found = planned.find(at);
    ASSERT_NE(found, std::string::npos) << at;
    planned.insert(found + at.size(), text);
  };
  insertAfter("Name:Wohnung 1\n\t\t\t\t\t[ENDE_ConsumUnit]\n",
              "[ConsumUnit]\nId:2\nName:Wohnung 2\n[ENDE_ConsumUnit]\n[ConsumUnit]\nId:3\nName:Laden\n"
              "[ENDE_ConsumUnit]\n");
  insertAfter("BlockName:HouseConnection\n", "ConsumUnitId:3\n");
  insertAfter("[PotableDesk]\n\t\t\t\t\t\t\t[Storey]\n", "LayerKey:KG\nAbhangdecke:120\n");
  insertAfter("MediumKeys:TWK:TWW:TWZ\n", "Filter:1\n");
  ASSERT_TRUE(os::WriteFileAtomic(run.project, planned));
  // The second project: the demo house without any module's records on its building.
  std::string other = Slurp(kSource + "/data/demo/Demo.pro");
  const std::size_t from = other.find("[Modulerweiterung]");
  ASSERT_NE(from, std::string::npos);
  other.erase(from, other.find("[Element]", from) - from);
  const std::string second = run.dir.File("Zweit.pro");
  ASSERT_TRUE(os::WriteFileAtomic(second, other));

  // Saved, then the second project opened (the open dialog) and saved.
  ASSERT_EQ(run.Run(std::string("idle\n") + kShowForm + "command 57603\nidle\ncommand 57601\nidle\ntype " +
                    second + "\nkey RETURN\nidle\n" + kShowForm + "command 57603\nidle\nclose\n"),
            0)
      << Slurp(run.log);
  const std::string saved = Slurp(run.project);
  const std::string secondSaved = Slurp(second);
  ASSERT_NE(secondSaved, other) << Slurp(run.log);
  for (const char* value :
       {"Name:Wohnung 2", "Name:Laden", "ConsumUnitId:3", "LayerKey:KG", "Abhangdecke:120", "Filter:1"}) {
    EXPECT_NE(saved.find(value), std::string::npos) << value << "\n" << saved;
    EXPECT_EQ(secondSaved.find(value), std::string::npos) << value;
  }
  EXPECT_EQ(secondSaved.find("[ConsumUnit]"), std::string::npos);
  EXPECT_LT(saved.find("Name:Wohnung 1"), saved.find("Name:Wohnung 2"));
  EXPECT_LT(saved.find("Name:Wohnung 2"), saved.find("Name:Laden"));
  // The heating module's records (written back as read) and those of the gas module (not loaded) stay.
  for (const char* value : {"BlockName:X_KESSEL_GAS", "Pin:38", "MediumKeys:VL:RL", "MediumKeys:GAS"})
    EXPECT_NE(saved.find(value), std::string::npos) << value;

  // Opened again in a new run and saved: the module wrote what it had read (the first save is now
  // the backup).
  ASSERT_EQ(run.Run(std::string("idle\n") + kShowForm + "command 57603\nidle\nclose\n"), 0) << Slurp(run.log);
  EXPECT_NE(Slurp(run.log).find("PotableDesk: 3 storeys, 1 risers from the project\n"), std::string::npos)
      << Slurp(run.log);
  EXPECT_EQ(Slurp(run.dir.File("Demo.bak")), saved);
  EXPECT_EQ(Slurp(run.project), saved);
}

// Every file the run left below its folder (registry, data, project, logs) that holds the text; the
// input scripts aside.
std::vector<std::string> FilesHolding(const ProgramRun& run, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(run.dir.File(""))) {
    if (!entry.is_regular_file() || entry.path().extension() == ".script") continue;
    std::string bytes;
    if (os::ReadFile(entry.path().string(), bytes) && bytes.find(text) != std::string::npos)
      found.push_back(entry.path().string());
  }
  return found;
}

// The runs of columns with dark pixels in a rectangle of a picture: left, width, top and bottom row.
struct DarkRun {
  int left, width, top, bottom;
};
std::vector<DarkRun> DarkRuns(const gfx::Bitmap& picture, int left, int top, int right, int bottom) {
  std::vector<DarkRun> runs;
  bool inRun = false;
  for (int x = left; x < right; ++x) {
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y) {
      const gfx::COLORREF c = picture.GetPixel(x, y);
      if (gfx::GetRValue(c) + gfx::GetGValue(c) + gfx::GetBValue(c) < 300) {
        if (first < 0) first = y;
        last = y;
      }
    }
    if (first < 0) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.push_back({x, 0, first, last});
    inRun = true;
    DarkRun& run = runs.back();
    ++run.width;
    run.top = std::min(run.top, first);
    run.bottom = std::max(run.bottom, last);
  }
  return runs;
}

TEST(ProgramRun, TheProxyPasswordIsShownAsBulletsAndKeptInNoFile) {
  ProgramRun run;
  // The options (12137): online mode and proxy on, own settings with credentials, a typed password.
  ASSERT_EQ(run.Run("idle\ncommand 12137\nidle\nclick 1288\nclick 1292\nclick 1293\nclick 1296\n"
                    "click 1295\ntype Geheim42\nidle\npicture options\nclick 1\nidle\nclose\n"),
            0)
      << Slurp(run.log);
  gfx::Bitmap sheet;
  ASSERT_TRUE(gfx::LoadImageFile(run.pictures + "/options-2.png", sheet)) << Slurp(run.log);
  // The password field (dialog units 60, 104, 120 x 13 of the page right of the page list): one
  // round mark per character, all alike, where the text would show letters of differing shapes.
  std::vector<DarkRun> marks = DarkRuns(sheet, 236, 184, 410, 200);
  // The field has the keyboard: its caret, a line one pixel wide, is no mark.
  std::erase_if(marks, [](const DarkRun& run) { return run.width <= 1; });
  ASSERT_EQ(marks.size(), 8u) << Slurp(run.log);
  for (const DarkRun& mark : marks) {
    // Alike up to the pixel the text's position rounds to.
    EXPECT_LE(std::abs(mark.width - marks[0].width), 1);
    EXPECT_LE(std::abs(mark.top - marks[0].top), 1);
    EXPECT_LE(std::abs(mark.bottom - marks[0].bottom), 1);
    EXPECT_LE(std::abs(mark.width - (mark.bottom - mark.top + 1)), 2);
  }
  EXPECT_EQ(FilesHolding(run, "Geheim42"), std::vector<std::string>{});
  // The settings were stored (the proxy switched on), the password not among them.
  std::string hive;
  ASSERT_TRUE(os::ReadFile(run.registry + "/HKCU.reg", hive));
  EXPECT_NE(hive.find("\"USEPROXY\"=dword:00000001"), std::string::npos);
}

// The user-standards manager in the running program: a resizable dialog that draws its size grip.
// The CAD modules learn the program's company and profile before their start: the scheme module's
// tool-bar key, made when the host quits, lies below them.
TEST(ProgramRun, TheSchemeModulesKeyLiesBelowTheProgramsCompanyAndProfile) {
  ProgramRun run;
  ASSERT_EQ(run.Run("idle\nclose\n", {}), 0) << Slurp(run.log);
  const std::string hive = Slurp(run.registry + "/HKCU.reg");
  EXPECT_NE(
      hive.find("[HKEY_CURRENT_USER\\Software\\Marvek GmbH\\MarvekBQ13\\Settings\\SchemeCad12\\Dialogs\\"
                "DlgSymbolToolbar]"),
      std::string::npos)
      << hive;
  EXPECT_EQ(hive.find("\\\\Settings"), std::string::npos);  // no key of an empty name
}

TEST(ProgramRun, TheUserStandardsManagerOpensWithItsSizeGrip) {
  ProgramRun run;
  EXPECT_EQ(run.Run("idle\ncommand 4137\nidle\npicture standards\nkey ESCAPE\nidle\nclose\n"), 0)
      << Slurp(run.log);
  int grips = 0;
  for (const auto& entry : fs::directory_iterator(run.pictures)) {
    gfx::Bitmap shot;
    if (entry.path().filename().string().rfind("standards-", 0) != 0 ||
        !gfx::LoadImageFile(entry.path().string(), shot))
      continue;
    // The grip's first grey stroke starts 11 pixels left of the client's bottom-right corner; the
    // picture may hold the window's frame around the client area.
    for (int frame = 0; frame <= 8; ++frame) {
      const int x = shot.Width() - 1 - frame - 10, y = shot.Height() - 1 - frame;
      if (x > 0 && shot.GetPixel(x, y) == gfx::RGB(172, 168, 153) &&
          shot.GetPixel(x - 1, y) == gfx::RGB(255, 255, 255))
        ++grips;
    }
  }
  EXPECT_EQ(grips, 1);
}

}  // namespace
}  // namespace dirur::test
