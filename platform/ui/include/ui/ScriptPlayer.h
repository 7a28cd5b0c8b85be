#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"
#include "ui/Host.h"
#include "ui/Screen.h"

#include "os/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A host for headless runs: plays an input script as a user would and paints the top-level windows
// to PNG files. One step per line ("#" comments and empty lines skipped):
//   key <name or number>   press a key (RETURN, ESCAPE, TAB, SPACE, arrows, HOME, END, PRIOR, NEXT,
//                          F1-F12, a letter or a digit), held Ctrl or Shift before it: CTRL+A, SHIFT+END
//   type <text>            type the text
//   click <control>        click the control of the active window: its id (the first visible control
//                          with it, in window order), or ids separated by "/" where ids repeat in
//                          nested windows: "30127/30127" is the control 30127 inside the control 30127
//   clickat <control> <x> <y>
//                          click the control at a point of its client area
//   drag <control> <x> <y> <control> <x> <y>
//                          press the left button at a point of one control, move to a point of
//                          another and release it there; held keys before it: drag CTRL+5000 4 4 ...
//   command <id>           send the active window the command
//   wait <ms>              let the time pass, messages and timers running
//   idle                   wait until the program has done what it started: every timer of up to a
//                          second has ticked once (a timer that repeats counts once). With the
//                          player's clock the clock moves on to the tick.
//   shown <title>          wait until a top-level window with the title (or the window class) shows
//   gone <title>           wait until no top-level window with the title (or the class) shows (both on
//                          real time: the player's clock does not move for them)
//                          The three waits end the script with an error naming what was waited for
//                          when it has not come in time:
//   limit <ms>             the time the waits after it give the program (30000 at first)
//   clock <ms>             move the program's clock on by that much at once, every timer due on the
//                          way running in turn (from the first such step on the clock moves only so)
//   picture <name>         paint every visible top-level window to <folder>/<name>-<n>.png
//   snap <name>            paint the window on top (the modal dialog while one runs, else the visible
//                          top-level window made last) to <folder>/<name>.png
//   close                  close the active window
// Steps run in the program's message loop and in modal loops alike, from the first Step on: modal loops
// before it (the program's start) are the previous host's. Pauses meant for the eye (the host's
// Sleep) are skipped: a run without a screen has no one to see them.
class UI_API ScriptPlayer : public Host {
 public:
  ScriptPlayer();
  ~ScriptPlayer() override;
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Reads the script; false with the reason ("line n: ...") when it cannot be read or a step is unknown.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, std::string& error);
  void SetPictureFolder(const std::string& folder) { folder_ = folder; }

  bool ModalIdle(HWND modal) override;
  void Sleep(UINT) override {}
  // The main loop is idle: plays the next step; false when the script is done.
  bool Step();
  bool Done() const {
    return next_ >= steps_.size() && deadline_ == 0 && untilLimit_ == 0 && clockLeft_ == 0;
  }
  // A wait ran out of time: the script stopped there.
  bool Failed() const { return failed_; }

  std::vector<std::string> pictures;  // files written, in order
  std::vector<std::string> errors;    // steps that could not be carried out

  // The player the environment asks for: the script in $MVK_UI_SCRIPT, pictures to
  // $MVK_UI_PICTURES (else the current folder); null without a script. Installs itself as host.
  static std::unique_ptr<ScriptPlayer> FromEnvironment(std::string& error);

 private:
  struct Command {
    std::string verb;
    std::string argument;
    int line = 0;
  };
  bool Play(HWND modal);
  HWND ActiveWindow(HWND modal) const;

  // Moves the own clock on to the next timer due (or by what is left); false when nothing is left.
  bool AdvanceClock();

  std::vector<Command> steps_;
  std::size_t next_ = 0;
  uint64_t deadline_ = 0;  // of a wait, on the steady clock
  // A step waiting for the program (idle, shown, gone): what it waits for, until when on the steady
  // clock, and how it is named in the error when it does not come.
  std::function<bool()> until_;
  uint64_t untilLimit_ = 0;
  std::string untilWhat_;
  int untilLine_ = 0;
  bool failed_ = false;
  bool started_ = false;
  static constexpr uint64_t kWaitLimitMs = 30000;
  uint64_t waitLimitMs_ = kWaitLimitMs;
  std::unique_ptr<os::FixedClock> clock_;
  uint64_t clockLeft_ = 0;
  std::string folder_ = ".";
  Host* previous_ = nullptr;
};

}  // namespace ui
