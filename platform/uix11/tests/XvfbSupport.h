#pragma once

// A display of a test's own and commands against it, for the tests that drive the X11 host through the
// X server (xdotool, xclip).

#include "os/Clock.h"
#include "ui/Wnd.h"
#include "uix11/X11Host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace x11test {

// Xvfb picks a free number and tells it through a pipe.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-dpi", "96",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

// A command against the display; its output. The host keeps answering the display meanwhile, so the
// command may ask the process for the clipboard.
inline std::string RunCommand(const std::string& display, const std::string& command,
                              ui::X11Host* host = nullptr) {
  std::string line = "DISPLAY=" + display + " " + command;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return {};
  int fd = fileno(pipe);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string out;
  for (;;) {
    if (host) {
      host->HandleEvents(0);
      ui::PumpMessages();
    }
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, host ? 10 : 1000);
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) out.append(buffer, static_cast<size_t>(n));
    if (n == 0) break;
  }
  pclose(pipe);
  return out;
}

// Runs the host until the condition holds (or a few seconds pass).
inline bool Until(ui::X11Host& host, const std::function<bool()>& done) {
  uint64_t until = os::GetTickCount64() + 5000;
  while (os::GetTickCount64() < until) {
    ui::PumpMessages();
    host.Refresh();
    if (done()) return true;
    host.HandleEvents(20);
    ui::PumpMessages();
  }
  return done();
}

}  // namespace x11test
