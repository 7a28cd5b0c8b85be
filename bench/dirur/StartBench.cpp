// The headless main job's start: Dirur on the demo installation (as tools/run-demo.sh starts it) with
// a script that pictures the main window at once and closes the program. The time reported is from
// starting the process to the picture's file being written (the goal: under 300 ms); the close and
// the settings written after it are not counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ProgramDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

void BM_DemoFirstPicture(benchmark::State& state) {
  const std::string source = MVK_SOURCE_DIR;
  const fs::path work = fs::temp_directory_path() / ("dirur-start-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  {
    std::ofstream script(work / "first.script");
    script << "picture main-window\nclose\n";
  }
  const std::string program = ProgramDir() + "/Dirur";
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* name : {"registry", "common", "pictures", "data"}) fs::remove_all(work / name);
    fs::copy(source + "/data/demo/Registry", work / "registry", fs::copy_options::recursive);
    fs::copy(ProgramDir() + "/../Common Files", work / "common", fs::copy_options::recursive);
    std::vector<std::string> env = {"LANG=de_DE.UTF-8",
                                    "MVK_REGISTRY_DIR=" + (work / "registry").string(),
                                    "MVK_SUPPORT_DIR=" + source + "/data/demo/Support",
                                    "MVK_PROGRAM_FILES_COMMON=" + (work / "common").string(),
                                    "XDG_DATA_HOME=" + (work / "data").string(),
                                    "MVK_UI_SCRIPT=" + (work / "first.script").string(),
                                    "MVK_UI_PICTURES=" + (work / "pictures").string()};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string project = source + "/data/demo/Demo.pro";
    char* argv[] = {const_cast<char*>(program.c_str()), project.data(), nullptr};
    state.ResumeTiming();

    const auto start = std::chrono::system_clock::now();
    pid_t pid = 0;
    int status = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const bool ran = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data()) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    struct stat picture {};
    if (!ran || ::stat((work / "pictures" / "main-window-1.png").c_str(), &picture) != 0) {
      state.SkipWithError("Dirur did not picture its main window");
      break;
    }
    const auto written =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(picture.st_mtim.tv_sec) +
            std::chrono::nanoseconds(picture.st_mtim.tv_nsec)));
    state.SetIterationTime(std::chrono::duration<double>(written - start).count());
  }
  fs::remove_all(work);
}
BENCHMARK(BM_DemoFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
