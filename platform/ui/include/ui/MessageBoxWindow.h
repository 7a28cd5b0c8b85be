#pragma once

#include "os/MessageBox.h"
#include "ui/Api.h"

namespace ui {

// Message boxes as windows of their own: a dialog with the text, the icon and the style's buttons,
// made of the standard controls and run modally through the host. A screen host shows it and the user
// answers; a host with no user ends it with the style's default answer. Installs itself while it lives.
class UI_API WindowMessageBoxHost : public os::MessageBoxHost {
 public:
  WindowMessageBoxHost();
  ~WindowMessageBoxHost() override;
  WindowMessageBoxHost(const WindowMessageBoxHost&) = delete;
  WindowMessageBoxHost& operator=(const WindowMessageBoxHost&) = delete;
  int Show(const os::MessageBoxRequest& request) override;

 private:
  os::MessageBoxHost* previous_;
};

}  // namespace ui
