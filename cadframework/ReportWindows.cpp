// The module's message box and wait message: the windows beside the message list (ReportUtil.cpp).
#include "ReportUtil.h"

#include "WaitMessage.h"
#include "os/MessageBox.h"
#include "ui/App.h"

int mvkMessageBox(const std::string& text, unsigned type, const std::string& caption) {
  const std::string shown = mvkMessageBoxCaption(caption);
  const unsigned style = type | os::MB_TOPMOST;
  if (shown.empty()) return ui::AfxMessageBox(text, style);
  ui::CWnd* main = ui::AfxGetMainWnd();
  return os::MessageBox(main ? main->m_hWnd : nullptr, text, shown, style);
}

mvkWaitMessageHolder::mvkWaitMessageHolder() : wait_(std::make_unique<CWaitMessage>(ui::AfxGetMainWnd())) {
  wait_->Create(ui::AfxGetMainWnd());
}

mvkWaitMessageHolder* mvkWaitMessageHolder::getInstance() {
  static mvkWaitMessageHolder holder;
  return &holder;
}

void mvkWaitMessageHolder::hide() {
  wait_->Hide();
}
