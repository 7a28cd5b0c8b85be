#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// The shell's folder browser: what the program asks and what the user picked.
struct BrowseRequest {
  HWND owner = nullptr;
  std::string title;
  UINT flags = 0;
  std::string initialFolder;
  // The program's callback, which the host calls as the shell dialog would (BFFM_INITIALIZED,
  // BFFM_SELCHANGED with the selected path, BFFM_VALIDATEFAILED with the typed text).
  std::function<int(UINT message, const std::string& text)> callback;
};
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;
inline constexpr UINT BFFM_VALIDATEFAILED = 4;
inline constexpr UINT BFFM_IUNKNOWN = 5;
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x1;
inline constexpr UINT BIF_STATUSTEXT = 0x4;
inline constexpr UINT BIF_EDITBOX = 0x10;
inline constexpr UINT BIF_VALIDATE = 0x20;
struct BrowseAnswer {
  enum Kind { kCancel, kFolder, kVirtual } kind = kCancel;
  std::string path;  // kFolder: a file-system folder; kVirtual: its display name
};

// A popup menu shown by TrackPopupMenu; the menu lives while the host answers.
struct PopupMenuRequest {
  HWND owner = nullptr;
  HMENU menu = nullptr;
  POINT point{};  // screen position
  UINT flags = 0;
  // A menu bar's menu: set to -1 or +1 when the user leaves it by Left or Right for its neighbour.
  int* sideStep = nullptr;
};

// The print dialog: the job's page range, and the printer and pages the user chose. The printer is
// a PDF file or a print queue (ui/Printers.h).
struct PrintDialogRequest {
  HWND owner = nullptr;
  int minPage = 1;
  int maxPage = 0;      // 0: not known yet
  std::string pdfPath;  // the PDF file proposed
  std::string printer;  // the printer proposed (empty: the first, the PDF file)
};
struct PrintDialogAnswer {
  bool ok = false;
  std::string pdfPath;
  int fromPage = 0;          // 0: from the first page
  int toPage = 0;            // 0: to the last page
  std::string printer = {};  // empty or kPdfPrinter: the PDF file at pdfPath; else a CUPS queue
};

// What a screen and a user do: the modal loop asks the host for the user's next action whenever it
// has nothing left to do, beeps and common dialogs are the host's. Message boxes go through
// os::MessageBox and its host.
class UI_API Host {
 public:
  virtual ~Host();
  // The modal loop of window modal is idle: act (post input, advance the clock) and return true, or
  // return false when the user does nothing more; the loop then ends the dialog with IDCANCEL.
  virtual bool ModalIdle(HWND modal);
  // A long step of the user-interface thread that watches for a key (Escape stops it): bring the
  // screen up to date and queue the input given so far, without waiting. The default host has none.
  virtual void PollInput();
  virtual void Beep(UINT type);
  // The default host shows the folder browser's window (ui/FolderDialog.h).
  virtual BrowseAnswer BrowseForFolder(const BrowseRequest& request);
  // The user picks a command of a popup menu (its id) or dismisses it (0). The default host dismisses.
  virtual UINT TrackPopupMenu(const PopupMenuRequest& request);
  // The user confirms the print dialog or cancels it. The default host shows the dialog window
  // (ui/PrintDialog.h).
  virtual PrintDialogAnswer PrintDialog(const PrintDialogRequest& request);
  // A pause of the user-interface thread (a flashing marker): the default host sleeps.
  virtual void Sleep(UINT ms);
};

// The host in use (the default one does nothing, so modal dialogs end at once with IDCANCEL).
UI_API Host& GetHost();
// Installs a host for the process and returns the previous one; null restores the default.
UI_API Host* SetHost(Host* host);

// A host for tests: runs its steps one per idle turn of a modal loop, records beeps and folder
// requests and answers them from a queue. Installs itself while it lives.
class UI_API ScriptedHost : public Host {
 public:
  using Step = std::function<void(HWND modal)>;
  ScriptedHost();
  ~ScriptedHost() override;
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool ModalIdle(HWND modal) override;
  void Beep(UINT type) override { beeps.push_back(type); }
  BrowseAnswer BrowseForFolder(const BrowseRequest& request) override;
  // Popup menus: chooseMenuItem decides when set (it may look at the open menu), else the next of
  // menuAnswers (0, dismissing, when none is left).
  UINT TrackPopupMenu(const PopupMenuRequest& request) override;
  // Print dialogs are answered from printAnswers (cancelled when none is left).
  PrintDialogAnswer PrintDialog(const PrintDialogRequest& request) override;
  // Pauses are recorded, not slept.
  void Sleep(UINT ms) override { pauses.push_back(ms); }

  std::vector<UINT> beeps;
  std::vector<UINT> pauses;
  std::vector<PrintDialogRequest> printRequests;
  std::deque<PrintDialogAnswer> printAnswers;
  std::vector<PopupMenuRequest> menuRequests;  // the menu handle is valid only while it is open
  std::deque<UINT> menuAnswers;
  std::function<UINT(const PopupMenuRequest&)> chooseMenuItem;
  std::vector<BrowseRequest> browseRequests;
  std::deque<BrowseAnswer> browseAnswers;
  std::vector<std::string> modalCaptions;  // the caption of each modal window when it first idled

 private:
  std::deque<Step> steps_;
  std::vector<HWND> seen_;
  Host* previous_;
};

// Input as a user gives it: queued for the message loop, to the window with the focus or the one given.
UI_API void PressKey(UINT vk);  // WM_KEYDOWN, WM_CHAR (for keys that make one), WM_KEYUP
UI_API void KeyDown(UINT vk);
UI_API void KeyUp(UINT vk);
UI_API void TypeText(const std::string& text);  // WM_CHAR per character (UTF-8 bytes as code points
                                                // of one character each)
UI_API void Click(HWND hwnd);                   // left button down and up in the window's centre
UI_API void ClickAt(HWND hwnd, POINT clientPoint);
// The mouse: the left button pressed, the mouse moved, the button released at a screen point. The cursor
// moves there at once; the message finds its window when the loop takes it (the window holding the
// capture, else the one under the point), so what a press or a move before it did decides where it goes.
UI_API void MouseDown(POINT screen);
UI_API void MouseMove(POINT screen);
UI_API void MouseUp(POINT screen);
// A drag with the left button: pressed at a point of one window, moved there in four steps, released
// at a point of another (or the same) window, client co-ordinates each.
UI_API void Drag(HWND from, POINT fromClient, HWND to, POINT toClient);

}  // namespace ui
