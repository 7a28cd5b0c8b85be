#include "os/FolderWatch.h"

#include "os/FileSystem.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>

namespace os {

struct FolderWatch::State {
  int wd = -1;
  bool fired = false;
  bool failed = false;  // no system watch: always fired
};

namespace {

// One notification instance for the whole process: the system allows few per user, and a process may
// watch many folders. It is never destroyed: watches held by objects of other libraries end while the
// process exits (records a library releases when it is unloaded), in no order that could be relied on.
class Notifier {
 public:
  static Notifier& Instance() {
    // Never destroyed: a library's objects torn down at exit after this one (the article database's
    // records) still close their watches; the system closes the instance with the process.
    static Notifier& notifier = *new Notifier;
    notifier.AfterFork();
    return notifier;
  }

  int Add(const std::string& folder, FolderWatch::State* state) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return -1;
    int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                 IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd >= 0) watchers_[wd].insert(state);
    return wd;
  }

  void Remove(int wd, FolderWatch::State* state) {
    std::lock_guard lock(mutex_);
    auto it = watchers_.find(wd);
    if (it == watchers_.end()) return;
    it->second.erase(state);
    if (it->second.empty()) {
      watchers_.erase(it);
      ::inotify_rm_watch(fd_, wd);
    }
  }

  // Reads what is pending and marks the watches it concerns.
  void Drain() {
    std::lock_guard lock(mutex_);
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t pos = 0; pos + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + pos);
        if (event->mask & IN_Q_OVERFLOW) {
          for (auto& [wd, states] : watchers_)
            for (FolderWatch::State* state : states) state->fired = true;
        } else if (auto it = watchers_.find(event->wd); it != watchers_.end()) {
          for (FolderWatch::State* state : it->second) state->fired = true;
        }
        pos += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  Notifier() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), pid_(::getpid()) {}

  // A child made by fork shares the parent's instance: reading it would take the parent's events and
  // removing a watch would end the parent's. The child gets its own; watches it inherited can no
  // longer tell, so they answer fired from now on.
  void AfterFork() {
    std::lock_guard lock(mutex_);
    if (::getpid() == pid_) return;
    pid_ = ::getpid();
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (auto& [wd, states] : watchers_)
      for (FolderWatch::State* state : states) {
        state->failed = true;
        state->wd = -1;
      }
    watchers_.clear();
  }

  std::mutex mutex_;
  int fd_;
  pid_t pid_;
  std::map<int, std::set<FolderWatch::State*>> watchers_;
};

}  // namespace

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() {
  Close();
}

bool FolderWatch::Watch(std::string_view folder) {
  Close();
  state_ = std::make_unique<State>();
  state_->wd = Notifier::Instance().Add(ResolvePath(folder), state_.get());
  if (state_->wd < 0) {
    state_->failed = true;
    return false;
  }
  return true;
}

bool FolderWatch::Active() const {
  return state_ != nullptr;
}

void FolderWatch::Close() {
  if (!state_) return;
  Notifier& notifier = Notifier::Instance();
  if (state_->wd >= 0) notifier.Remove(state_->wd, state_.get());
  state_.reset();
}

bool FolderWatch::Fired() {
  if (!state_) return false;
  if (state_->failed) return true;
  Notifier::Instance().Drain();
  return state_->fired || state_->failed;
}

void FolderWatch::Rearm() {
  if (!state_) return;
  Notifier& notifier = Notifier::Instance();
  if (!state_->failed) notifier.Drain();
  state_->fired = false;
}

}  // namespace os
