#pragma once

#include "os/Api.h"

#include <functional>
#include <string>
#include <vector>

namespace os {

// A program start: the program (a path, or a bare name searched in PATH), its arguments one by one
// and the working folder (empty: the caller's). Arguments are never read by a shell.
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string workingFolder;
};

// Starts the program and does not wait for it; false when it cannot be started. The process id goes
// to `pid` when asked for (the caller may then wait for it). Finished children of earlier starts are
// collected on the way.
OS_API bool StartProgram(const ProgramStart& start, int* pid = nullptr);
// Opens a document in the system's viewer for its kind ("xdg-open <path>").
OS_API bool OpenInSystemViewer(const std::string& path);

// Tests see every start instead of the system: the starter answers in place of the start. Returns the
// starter it replaces; an empty one restores the system's.
using ProgramStarter = std::function<bool(const ProgramStart&)>;
OS_API ProgramStarter SetProgramStarter(ProgramStarter starter);

// A starter for tests: records every start and answers with `result`. Installs itself while it lives.
class OS_API RecordingProgramStarter {
 public:
  RecordingProgramStarter();
  ~RecordingProgramStarter();
  RecordingProgramStarter(const RecordingProgramStarter&) = delete;
  RecordingProgramStarter& operator=(const RecordingProgramStarter&) = delete;

  std::vector<ProgramStart> starts;
  bool result = true;

 private:
  ProgramStarter previous_;
};

}  // namespace os
