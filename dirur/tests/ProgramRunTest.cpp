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

  // The field "Projekttext 1" of the project-data form in a picture of the main window.
  std::vector<gfx::COLORREF> FirstProjectText(const std::string& picture) const {
    gfx::Bitmap image;
    std::vector<gfx::COLORREF> pixels;
    if (!gfx::LoadImageFile(pictures + "/" + picture + "-1.png", image)) return pixels;
    for (int y = 90; y < 107; ++y)
      for (int x = 351; x < 767; ++x) pixels.push_back(image.GetPixel(x, y));
    return pixels;
  }
  static int Ink(const std::vector<gfx::COLORREF>& pixels) {
    int dark = 0;
    for (gfx::COLORREF c : pixels) dark += gfx::GetRValue(c) < 128 && gfx::GetGValue(c) < 128;
    return dark;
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
constexpr const char* kShowForm = "clickat 111 100 552\nwait 300\n";

TEST(ProgramRun, AnEditSurvivesAKillThroughTheRecoveryCopyTheNextStartOpens) {
  ProgramRun run;
  const std::string before = Slurp(run.project);
  // Typed into "Projekttext 1", auto-save every 120 s, the clock 130 s on; then killed.
  const pid_t pid =
      run.Start(std::string("wait 300\n") + kShowForm +
                    "click 1073\ntype Nach dem Absturz\ncommand 4113\nclock 130000\nwait 600000\n",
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

  // The next start opens the copy instead of the project named on the command line.
  ASSERT_EQ(run.Run(std::string("wait 300\n") + kShowForm + "picture recovered\nclose\n"), 0)
      << Slurp(run.log);
  EXPECT_EQ(run.RecentEntry(1), copy);
  EXPECT_GT(ProgramRun::Ink(run.FirstProjectText("recovered")), 50);
  // Once: the start after that opens what its command line names again.
  EXPECT_EQ(Slurp(run.registry + "/HKCU.reg").find("ExceptionBackup"), std::string::npos);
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
  ASSERT_EQ(run.Run(std::string("wait 300\n") + kShowForm + "picture heizung\nclose\n",
                    {templates + "Heizung.pro"}),
            0)
      << Slurp(run.log);
  // New project (its template question cancelled), then a click on the template of the start page
  // ("Startseite", the page button above "Projektdaten").
  ASSERT_EQ(run.Run(std::string("wait 300\n") + kShowForm +
                    "picture demo\ncommand 57600\nwait 100\nkey ESCAPE\nwait 300\n" + kShowForm +
                    "picture empty\nclickat 111 100 520\nwait 300\nclickat 1002 20 8\nwait 300\n" +
                    kShowForm + "picture template\nclose\n"),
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
      run.Run(std::string("wait 300\nclickat 1001 20 8\nwait 300\n") + kShowForm + "picture recent\nclose\n",
              {}),
      0)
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
  ASSERT_EQ(run.Run(std::string(
                        "wait 300\nclickat 1001 20 8\nwait 300\nkey RETURN\nwait 300\nclickat 1001 20 8\n") +
                        "wait 300\n" + kShowForm + "picture opened\nclose\n",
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
  ASSERT_EQ(run.Run(std::string("wait 300\n") + kShowForm +
                    "click 1073\ntype Gespeichert\ncommand 57603\nwait 300\nclose\n"),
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
  // A program folder of its own: the installed files linked, the program copied (it finds its
  // folder through its own file), and two modules cut short.
  const std::string programs = run.dir.File("Programs/");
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
  const std::string library = Slurp(kProgramFolder + "Gridkit.so");
  ASSERT_GT(library.size(), 8192u);
  const std::string desktopModule = programs + "Videdud.so";
  const std::string cadModule = programs + "Cad/Rohrnetz Gas/FuelNetCad_2k3x32.so";
  fs::create_directories(programs + "Cad/Rohrnetz Gas");
  ASSERT_TRUE(os::WriteFileAtomic(desktopModule, library.substr(0, library.size() / 2)));
  ASSERT_TRUE(os::WriteFileAtomic(cadModule, library.substr(0, 4096)));
  ASSERT_EQ(
      ProgramRun::Finish(run.Start("wait 300\npicture started\nclose\n", {run.project}, programs + "Dirur")),
      0)
      << Slurp(run.log);
  const std::string log = Slurp(run.log);
  EXPECT_NE(log.find("not a module: " + desktopModule), std::string::npos) << log;
  EXPECT_NE(log.find("not a module: " + cadModule), std::string::npos) << log;
  EXPECT_TRUE(os::FileExists(run.pictures + "/started-1.png"));
}

}  // namespace
}  // namespace dirur::test
