#include "os/MessageBox.h"

#include "os/Module.h"

#include <cstdio>

namespace os {
namespace {

class StderrHost : public MessageBoxHost {
 public:
  int Show(const MessageBoxRequest& request) override {
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    return MessageBoxDefaultAnswer(request.style);
  }
};

StderrHost& DefaultHost() {
  static StderrHost host;
  return host;
}

MessageBoxHost*& CurrentHost() {
  static MessageBoxHost* host = nullptr;
  return host;
}

std::string& AppTitle() {
  static std::string title;
  return title;
}

}  // namespace

MessageBoxHost::~MessageBoxHost() = default;

std::string GetAppTitle() {
  if (!AppTitle().empty()) return AppTitle();
  std::string path = GetModuleFileName(nullptr);
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void SetAppTitle(std::string_view title) { AppTitle() = std::string(title); }

int AfxMessageBox(std::string_view text, unsigned style) { return MessageBox(nullptr, text, GetAppTitle(), style); }

std::vector<int> MessageBoxButtons(unsigned style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxDefaultAnswer(unsigned style) {
  std::vector<int> buttons = MessageBoxButtons(style);
  size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxHost* SetMessageBoxHost(MessageBoxHost* host) {
  MessageBoxHost* previous = CurrentHost();
  CurrentHost() = host;
  return previous;
}

int MessageBox(const void* owner, std::string_view text, std::string_view caption, unsigned style) {
  MessageBoxRequest request{owner, std::string(caption), std::string(text), style};
  MessageBoxHost* host = CurrentHost();
  return host ? host->Show(request) : DefaultHost().Show(request);
}

RecordingMessageBoxHost::RecordingMessageBoxHost() : previous_(SetMessageBoxHost(this)) {}

RecordingMessageBoxHost::~RecordingMessageBoxHost() { SetMessageBoxHost(previous_); }

int RecordingMessageBoxHost::Show(const MessageBoxRequest& request) {
  boxes.push_back(request);
  if (answers_.empty()) return MessageBoxDefaultAnswer(request.style);
  int answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}

}  // namespace os
