#pragma once

#include "ui/Wnd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class DC;
}

namespace dirur {

// The processing status a module shows in the project list view (the work-bench bar fills it).
struct CModuleStatus {
  std::string title;
  unsigned displayFlags = 0;  // bit 0: show in the processing status
  int shown = 0;              // must be non-zero for the status to be shown
  std::vector<std::string> labels;
  std::vector<std::string> values;
};

// What the desktop views of the start page, the project data, the options and the bars need of the
// application and the main frame; the program fills it at start-up.
struct CDesktopShell {
  ui::CWnd* mainWindow = nullptr;
  std::vector<std::string> recentFiles;      // the application's recent-file list (empty entries kept)
  std::string pendingTemplatePath;           // taken by the document's new-project operation
  std::function<void(ui::UINT)> runCommand;  // the application's command handler
  std::optional<std::string> documentTitle;  // none: no document
  std::string documentPath;                  // the active document's path
  std::string projectExtension = ".pro";     // the document template's filter extension
  std::vector<CModuleStatus> moduleStatus;   // the work bench's module list
  std::function<void()> repaintWorkBench;
  // The printer of a print run, chosen in the print dialog (null: the user cancelled, nothing is
  // printed; unset: pages are counted and laid out without a device).
  std::function<std::unique_ptr<gfx::DC>()> makePrinterDC;
  // Starts a program with one argument, never through a shell; false when it cannot be started.
  std::function<bool(const std::string& program, const std::string& argument)> startProgram;
  // The framework's help for a context (no help file behind it here).
  std::function<void(unsigned context, unsigned command)> winHelp;
  // The part of the main window a print preview takes (client coordinates): the caption and the
  // menu stay in sight. Unset: the whole client area.
  std::function<ui::RECT()> previewArea;
  ui::RECT statusBarRect{};   // the main frame's status bar, screen coordinates
  std::string editionFolder;  // alternative folder of the about bitmap
};
CDesktopShell& GetDesktopShell();

}  // namespace dirur
