/*
 * Sends debug text to stderr, or into the innermost live capture of the process; captures form a
 * stack linked through previous_, with one mutex guarding it.
 */
#include "os/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace os {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

DebugOutputCapture*& CurrentCapture() {
  static DebugOutputCapture* capture = nullptr;
  return capture;
}

}  // namespace

void OutputDebugString(std::string_view text) {
  std::lock_guard lock(SinkMutex());
  if (DebugOutputCapture* capture = CurrentCapture()) {
    capture->text_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
}

DebugOutputCapture::DebugOutputCapture() {
  std::lock_guard lock(SinkMutex());
  previous_ = CurrentCapture();
  CurrentCapture() = this;
}

DebugOutputCapture::~DebugOutputCapture() {
  std::lock_guard lock(SinkMutex());
  // Puts the outer capture back, so nested captures must end in reverse order of their creation.
  CurrentCapture() = previous_;
}

}  // namespace os
