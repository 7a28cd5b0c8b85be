#pragma once
// The module's wait message with a window, as in the running program: the common library's language
// module (which holds its template) started as the host starts it.

#include "ReportUtil.h"
#include "WaitMessage.h"
#include "os/Module.h"

#include <gtest/gtest.h>

inline CWaitMessage* waitMessageWithWindow() {
  auto language = reinterpret_cast<void (*)(int, const char*)>(
      os::GetProcAddress(os::GetModuleHandle("Toolshelf.so"), "initLanguage"));
  EXPECT_TRUE(language);
  if (language) language(0, "de");
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  // An earlier test of this process may have made the holder before that language was started.
  if (!wait->m_hWnd) wait->Create(nullptr);
  EXPECT_TRUE(wait->m_hWnd);
  return wait;
}
