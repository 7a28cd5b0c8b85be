#pragma once

#include "os/Api.h"

#include <string>
#include <string_view>

namespace os {

// The debugger output: trace text that no user sees. It goes to standard error unless a capture
// takes it.
OS_API void OutputDebugString(std::string_view text);

// Collects everything written to the debugger output while it lives (tests). Captures nest.
class OS_API DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  friend void OutputDebugString(std::string_view text);
  std::string text_;
  DebugOutputCapture* previous_;
};

}  // namespace os
