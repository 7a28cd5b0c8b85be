#pragma once
// The module's wait message with a window, as in the running program: the common library's language
// module (which holds its template) started as the host starts it.

#include "ReportUtil.h"
#include "WaitMessage.h"
#include "os/Module.h"
#include "ui/Controls.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// A progress bar of the wait window, attached for a while: every position set, with the text the
// window shows at that moment.
class WaitStepsBar : public ui::CWnd {
 public:
  std::vector<std::pair<std::string, int>> steps;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::PBM_SETPOS)
      steps.emplace_back(ui::GetWindowText(ui::GetDlgItem(ui::GetParent(m_hWnd), 1001)),
                         static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};
