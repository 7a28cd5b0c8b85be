/*
 * Starts other programs with posix_spawn, without waiting for them to end, and opens paths in the
 * desktop's viewer by the same route. StartProgram is the gate: an installed replacement gets the
 * request, otherwise SpawnProgram builds the argument list, spawns and remembers the child's pid.
 * Remembered pids are polled at the next real spawn, so an ended child stays a zombie until then.
 */
#include "os/Process.h"

#include "os/FileSystem.h"

#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstddef>

extern char** environ;

namespace os {

namespace {
ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

// Our children are not waited for; the ones that ended meanwhile are reaped so none stays a zombie.
// Only our own: other children of the process belong to whoever waits for them.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}
void ReapFinished() {
  std::vector<pid_t>& children = Children();
  for (size_t i = 0; i < children.size();) {
    int status = 0;
    // With WNOHANG, 0 means the child still runs. A pid means it has just been reaped and -1 is an
    // error, so either way the entry goes.
    if (waitpid(children[i], &status, WNOHANG) == 0)
      ++i;
    else
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool SpawnProgram(const ProgramStart& start, int* pidOut) {
  if (start.program.empty()) return false;
  ReapFinished();
  // A name without any slash is searched for along PATH by posix_spawnp; anything else is resolved
  // to one path first.
  const bool bare =
      start.program.find('/') == std::string::npos && start.program.find('\\') == std::string::npos;
  const std::string program = bare ? start.program : ResolvePath(start.program);
  std::vector<std::string> args;
  args.reserve(start.arguments.size() + 1);
  args.push_back(program);
  args.insert(args.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must stay unchanged until the spawn has
  // returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (!start.workingFolder.empty()) {
    folder = ResolvePath(start.workingFolder);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = 0;
  const int rc = bare ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                      : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  Children().push_back(pid);
  if (pidOut) *pidOut = pid;
  return true;
}
}  // namespace

bool StartProgram(const ProgramStart& start, int* pid) {
  if (Starter()) return Starter()(start);
  return SpawnProgram(start, pid);
}

bool OpenInSystemViewer(const std::string& path) {
  if (path.empty()) return false;
  return StartProgram({"xdg-open", {ResolvePath(path)}, {}});
}

ProgramStarter SetProgramStarter(ProgramStarter starter) {
  ProgramStarter previous = std::move(Starter());
  Starter() = std::move(starter);
  return previous;
}

RecordingProgramStarter::RecordingProgramStarter() {
  // The lambda holds this, so the object must keep its address while installed. Nested recorders
  // must end in reverse order, as each puts back what it found.
  previous_ = SetProgramStarter([this](const ProgramStart& start) {
    starts.push_back(start);
    return result;
  });
}

RecordingProgramStarter::~RecordingProgramStarter() {
  SetProgramStarter(std::move(previous_));
}

}  // namespace os
