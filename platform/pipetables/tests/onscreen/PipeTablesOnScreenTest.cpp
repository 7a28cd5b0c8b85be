// The pipe-table dialog ("Rohrtabellen") as a user works it on a display of the test's own: a series
// and the reference table chosen by the mouse, the default rigid series by the keyboard, OK; the
// pipe tables hold the choices afterwards.

#include "../../../os/tests/TestSupport.h"
#include "../../../uix11/tests/XvfbSupport.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "pipetables/PipeTablesDialog.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/WindowQuery.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string PipeTablesOnScreenText(const std::string& key) {
  return key.empty() ? "<keine>" : "Tabelle " + key;
}

// Runs one xdotool step after another from the modal dialog's own loop, each a moment after the
// last, so the program takes every step before the next one looks at its windows.
class Steps : public ui::CWnd {
 public:
  Steps(std::string display, std::vector<std::function<std::string()>> steps)
      : display_(std::move(display)), steps_(std::move(steps)) {
    CreateEx(0, "Static", "", 0, ui::RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, 500);
  }
  ~Steps() override {
    if (m_hWnd) DestroyWindow();
  }
  void OnTimer(ui::UINT_PTR id) override {
    if (next_ >= steps_.size()) {
      KillTimer(id);
      return;
    }
    const std::string command = steps_[next_++]();
    EXPECT_EQ(std::system(("DISPLAY=" + display_ + " xdotool " + command).c_str()), 0) << command;
  }

 private:
  std::string display_;
  std::vector<std::function<std::string()>> steps_;
  std::size_t next_ = 0;
};

class PipeTablesOnScreenIsolated : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb_.Name().empty()) << "Xvfb did not start";
    view_ = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_TRUE(view_);
    // As under a window manager: the dialog gets the keyboard from the host.
    ::Window root = DefaultRootWindow(view_);
    ::Window check = XCreateSimpleWindow(view_, root, -10, -10, 1, 1, 0, 0, 0);
    Atom name = XInternAtom(view_, "_NET_SUPPORTING_WM_CHECK", False);
    unsigned long value = check;
    XChangeProperty(view_, check, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XChangeProperty(view_, root, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XSync(view_, False);
    host_ = ui::X11Host::Open(xvfb_.Name().c_str());
    ASSERT_TRUE(host_);
    ASSERT_TRUE(os::WriteFileAtomic(dir_.path() + "/Reihen.rtb",
                                    "[ROHRTABELLE]\nVERSION:1\n"
                                    "[REIHE]\nWERKSTOFF:CU\nREIHE:CU1\nNAME:Kupfer\nDIM:12x1:10:12:1\n"
                                    "DIM:15x1:12:15:1\n[ENDE_REIHE]\n"
                                    "[REIHE]\nWERKSTOFF:ST\nREIHE:ST1\nNAME:Edelstahl\nDIM:15x1:12:15:1\n"
                                    "[ENDE_REIHE]\n"
                                    "[REIHE]\nWERKSTOFF:MV\nREIHE:MV1\nNAME:Verbund\nART:FLEXIBEL\n"
                                    "DIM:16x2:12:16:2\n[ENDE_REIHE]\n"
                                    "[ENDE_ROHRTABELLE]\n"));
    library_ = os::GetModuleHandle("PipeTables.so");
    ASSERT_TRUE(library_);
    tables_ = reinterpret_cast<pt::CPipeTables* (*)(void*)>(bind(3))(memory_);
    reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(147))(tables_, dir_.path().c_str());
    reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(156))(tables_, "");
    reinterpret_cast<void (*)(pt::CPipeTables*)>(bind(94))(tables_);
  }
  void TearDown() override {
    if (!library_) return;
    reinterpret_cast<void (*)(const std::vector<std::string>*)>(bind(205))(nullptr);
    reinterpret_cast<void (*)(pt::RefTableTextFn)>(bind(206))(nullptr);
    reinterpret_cast<void (*)(pt::CPipeTables*)>(bind(13))(tables_);
    host_.reset();
    if (view_) XCloseDisplay(view_);
  }
  void* bind(unsigned ordinal) {
    void* f = os::GetProcAddressByOrdinal(library_, ordinal);
    EXPECT_TRUE(f) << ordinal;
    return f;
  }
  // A point of the dialog's control (its client area; a row of a list counted from 0) on the screen.
  static std::string At(ui::HWND control, int row = -1) {
    ui::RECT r{};
    ui::GetClientRect(control, r);
    int y = r.bottom / 2;
    if (row >= 0) {
      const int height = static_cast<int>(ui::SendMessage(control, ui::LB_GETITEMHEIGHT, 0, 0));
      y = height * row + height / 2;
    }
    ui::POINT p{std::min(40, r.right / 2), y};
    ui::ClientToScreen(control, p);
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1";
  }
  static ui::HWND Dialog() {
    for (ui::HWND top : ui::TopLevelWindows())
      if (ui::GetWindowText(top) == "Rohrtabellen") return top;
    return nullptr;
  }
  static ui::HWND Item(int id) { return ui::GetDlgItem(Dialog(), id); }

  x11test::Xvfb xvfb_;
  Display* view_ = nullptr;
  std::unique_ptr<ui::X11Host> host_;
  ostest::TempDir dir_{"mvkpipetablesonscreen"};
  os::HMODULE library_ = nullptr;
  alignas(pt::CPipeTables) unsigned char memory_[sizeof(pt::CPipeTables)];
  pt::CPipeTables* tables_ = nullptr;
};

TEST_F(PipeTablesOnScreenIsolated, ChoicesByMouseAndKeysReachThePipeTables) {
  reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(139))(tables_, "CU#DIN1988#Kupfer#CU1");
  const std::vector<std::string> keys{"", "RefA", "RefB"};
  reinterpret_cast<void (*)(const std::vector<std::string>*)>(bind(205))(&keys);
  reinterpret_cast<void (*)(pt::RefTableTextFn)>(bind(206))(&PipeTablesOnScreenText);
  Steps user(xvfb_.Name(),
             {
                 // The series "Edelstahl" (the second row) by a click.
                 [] { return At(Item(pt::CPipeTablesDialog::kSeriesList), 1); },
                 // Its reference table: the box dropped by a click, the third row of its list clicked.
                 [] { return At(Item(pt::CPipeTablesDialog::kReferenceCombo)); },
                 [] {
                   ui::COMBOBOXINFO info{};
                   ui::GetComboBoxInfo(Item(pt::CPipeTablesDialog::kReferenceCombo), info);
                   return At(info.hwndList, 2);
                 },
                 // The default rigid series by the keyboard: its box reached by a click (which drops
                 // it), Down chooses the next entry, Return closes the list.
                 [] { return At(Item(pt::CPipeTablesDialog::kDefaultRigid)); },
                 [] { return std::string("key Down Return"); },
                 [] { return At(Item(ui::IDOK)); },
             });
  EXPECT_EQ(reinterpret_cast<int (*)(pt::CPipeTables*, ui::CWnd*)>(bind(120))(tables_, nullptr), 1);
  EXPECT_EQ(reinterpret_cast<int (*)(pt::CPipeTables*)>(bind(201))(tables_), 1) << "changed";
  auto first = reinterpret_cast<pt::CPipeSeries* (*)(pt::CPipeTables*)>(bind(32));
  auto next = reinterpret_cast<pt::CPipeSeries* (*)(pt::CPipeTables*, const pt::CPipeSeries*)>(bind(101));
  pt::CPipeSeries* copper = first(tables_);
  ASSERT_TRUE(copper);
  pt::CPipeSeries* steel = next(tables_, copper);
  ASSERT_TRUE(steel);
  EXPECT_EQ(steel->seriesKey, "ST1");
  EXPECT_EQ(steel->setName, "RefB");
  EXPECT_EQ(copper->setName, "");
  EXPECT_EQ(tables_->GetDefaultSeries(false)->seriesKey, "ST1") << "Down chose the next rigid series";
}

}  // namespace
