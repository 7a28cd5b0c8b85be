#pragma once

#include "os/Api.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Message-box styles and answers keep the platform's values.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONHAND = 0x10,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
  MB_APPLMODAL = 0x0000,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
  MB_SETFOREGROUND = 0x10000,
  MB_TOPMOST = 0x40000,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
  const void* owner = nullptr;  // owning window, null for none
  std::string caption;
  std::string text;
  unsigned style = MB_OK;

  unsigned Buttons() const { return style & MB_TYPEMASK; }
  unsigned Icon() const { return style & MB_ICONMASK; }
};

// The buttons a style shows, in order, as answer codes.
OS_API std::vector<int> MessageBoxButtons(unsigned style);
// The answer of the default button of a style.
OS_API int MessageBoxDefaultAnswer(unsigned style);

// What a screen and a user do with a message box. The default host writes each box to standard
// error and answers with its default button.
class OS_API MessageBoxHost {
 public:
  virtual ~MessageBoxHost();
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs a host for the whole process and returns the one it replaces; null restores the default.
OS_API MessageBoxHost* SetMessageBoxHost(MessageBoxHost* host);

// Every message the suite shows to the user goes through here.
OS_API int MessageBox(const void* owner, std::string_view text, std::string_view caption, unsigned style);

// The program's title, the caption of AfxMessageBox; by default the running program's file name
// without folder and extension.
OS_API std::string GetAppTitle();
OS_API void SetAppTitle(std::string_view title);

// A box with the program's title as caption, owned by no window.
OS_API int AfxMessageBox(std::string_view text, unsigned style = MB_OK);

// A host for tests: records every box and answers from a queue (the default button when the queue is
// empty). Installs itself while it lives.
class OS_API RecordingMessageBoxHost : public MessageBoxHost {
 public:
  RecordingMessageBoxHost();
  ~RecordingMessageBoxHost() override;
  RecordingMessageBoxHost(const RecordingMessageBoxHost&) = delete;
  RecordingMessageBoxHost& operator=(const RecordingMessageBoxHost&) = delete;

  int Show(const MessageBoxRequest& request) override;
  void Answer(int answer) { answers_.push_back(answer); }

  std::vector<MessageBoxRequest> boxes;

 private:
  std::vector<int> answers_;
  MessageBoxHost* previous_;
};

}  // namespace os
