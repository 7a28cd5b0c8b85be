// The main job's start: Dirur run headless on the demo installation as tools/run-demo.sh runs it,
// with a script that pictures the main window at once and closes the program. Measured: the wall time
// from starting the program until its first picture is written ("first_picture_ms"; the goal is below
// 300 ms), and the whole run to the program's end (the benchmark's own time).
#include "../MemoryFolder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct DemoRun {
  MemoryFolder folder{"dirurstart"};
  std::string script = folder.path() + "/start.script";
  std::string pictures = folder.path() + "/pictures";

  DemoRun() {
    std::ofstream(script) << "snap first\nclose\n";
    fs::copy(fs::path(DIRUR_BUILD_DIR) / "install/Common Files", folder.path() + "/common",
             fs::copy_options::recursive);
  }

  // A fresh copy of the registry hives (the run writes its settings there) and no pictures.
  void Reset() const {
    fs::remove_all(folder.path() + "/registry");
    fs::remove_all(pictures);
    fs::copy(fs::path(DIRUR_SOURCE_DIR) / "data/demo/Registry", folder.path() + "/registry",
             fs::copy_options::recursive);
  }

  // Starts the program; -1 when it cannot be started.
  pid_t Start() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("LANG=", 0) != 0) env.push_back(entry);
    }
    const std::string demo = std::string(DIRUR_SOURCE_DIR) + "/data/demo";
    for (std::string entry :
         {std::string("LANG=de_DE.UTF-8"), "MVK_REGISTRY_DIR=" + folder.path() + "/registry",
          "MVK_SUPPORT_DIR=" + demo + "/Support", "MVK_PROGRAM_FILES_COMMON=" + folder.path() + "/common",
          "XDG_DATA_HOME=" + folder.path() + "/data", "MVK_UI_SCRIPT=" + script,
          "MVK_UI_PICTURES=" + pictures})
      env.push_back(entry);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = std::string(DIRUR_BUILD_DIR) + "/install/Programs/Dirur";
    std::string project = demo + "/Demo.pro";
    char* argv[] = {program.data(), project.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
};

void BM_StartToFirstPicture(benchmark::State& state) {
  DemoRun run;
  const std::string picture = run.pictures + "/first.png";
  double firstPictureMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.Reset();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = run.Start();
    if (pid < 0) {
      state.SkipWithError("Dirur cannot be started");
      return;
    }
    // The picture is written to a temporary file and renamed: once it exists, it is whole.
    int status = 0;
    bool ended = false;
    while (!fs::exists(picture)) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    firstPictureMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ended) ::waitpid(pid, &status, 0);
    if (!fs::exists(picture) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the run wrote no picture or failed");
      return;
    }
  }
  state.counters["first_picture_ms"] = firstPictureMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
