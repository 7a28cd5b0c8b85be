#pragma once

#include "os/Api.h"

#include <memory>
#include <string>
#include <string_view>

namespace os {

// A change notification on a folder (last-write changes, creation, removal and renaming of its
// entries; not recursive). Nothing calls back: the owner asks whether it has fired since it was armed,
// and arms it again after handling the change. A watch that the system cannot set up always answers
// fired, so its owner falls back to checking for itself.
class OS_API FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Starts watching a folder (armed). False when the folder cannot be watched.
  bool Watch(std::string_view folder);
  bool Active() const;
  void Close();

  bool Fired();
  void Rearm();

  struct State;  // shared with the process's notifier

 private:
  std::unique_ptr<State> state_;
};

}  // namespace os
