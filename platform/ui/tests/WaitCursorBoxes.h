#pragma once

#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <vector>

namespace uitest {

// A recording message-box host that notes, for each box, whether the wait cursor was up and how
// deeply it was nested meanwhile.
struct WaitCursorBoxes : os::RecordingMessageBoxHost {
  int Show(const os::MessageBoxRequest& request) override {
    waiting.push_back(ui::GetCursor() == ui::LoadCursor(ui::IDC_WAIT));
    depths.push_back(ui::WaitCursorDepth());
    return RecordingMessageBoxHost::Show(request);
  }
  std::vector<bool> waiting;
  std::vector<int> depths;
};

}  // namespace uitest
