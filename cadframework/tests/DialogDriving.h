#pragma once
// Driving the framework's dialogs as a user does: the tests' own language module holds the templates
// (lang/de.rc), ArticleDb's its own; steps run on the modal dialog's idle turns.

#include "MarvekLib.h"
#include "MatRecordList.h"
#include "os/Module.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dialogdriving {

// The German language modules of the tests and of ArticleDb.
inline void LoadGermanResources() {
  initLanguage(0, "de");
  auto articleDbLanguage = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(
      os::GetModuleOfAddress(reinterpret_cast<const void*>(&MatOpenRecord)), "initLanguage"));
  ASSERT_NE(articleDbLanguage, nullptr);
  articleDbLanguage(0, "de");
}

template <class Dialog>
Dialog& DialogOf(ui::HWND modal) {
  return *static_cast<Dialog*>(ui::CWnd::FromHandlePermanent(modal));
}

inline void ClickButton(ui::HWND dialog, int id) {
  ui::Click(ui::GetDlgItem(dialog, id));
}

// Clicks the entry of a list box as the user does.
inline void ClickEntry(ui::HWND list, int index) {
  ui::RECT r;
  ui::SendMessage(list, ui::LB_GETITEMRECT, static_cast<ui::WPARAM>(index), reinterpret_cast<ui::LPARAM>(&r));
  ui::ClickAt(list, ui::POINT{r.left + 5, r.top + 2});
}

// Picks a combo box entry; the dialog hears of it as from the dropped list.
inline void ChooseInCombo(ui::HWND dialog, int id, int index, ui::WORD notification) {
  ui::HWND combo = ui::GetDlgItem(dialog, id);
  ui::SendMessage(combo, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index), 0);
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, notification),
                  reinterpret_cast<ui::LPARAM>(combo));
}

inline std::vector<std::string> Entries(ui::HWND control, bool combo) {
  std::vector<std::string> texts;
  int count = static_cast<int>(ui::SendMessage(control, combo ? ui::CB_GETCOUNT : ui::LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    auto index = static_cast<ui::WPARAM>(i);
    auto length = ui::SendMessage(control, combo ? ui::CB_GETLBTEXTLEN : ui::LB_GETTEXTLEN, index, 0);
    std::string text(static_cast<size_t>(std::max<ui::LRESULT>(length, 0)) + 1, '\0');
    ui::SendMessage(control, combo ? ui::CB_GETLBTEXT : ui::LB_GETTEXT, index,
                    reinterpret_cast<ui::LPARAM>(text.data()));
    text.resize(text.size() - 1);
    texts.push_back(text);
  }
  return texts;
}

// The selected entry's text; "-" for none.
inline std::string Selected(ui::HWND control, bool combo) {
  int selected =
      static_cast<int>(ui::SendMessage(control, combo ? ui::CB_GETCURSEL : ui::LB_GETCURSEL, 0, 0));
  if (selected < 0) return "-";
  return Entries(control, combo).at(static_cast<size_t>(selected));
}

inline bool Enabled(ui::HWND dialog, int id) {
  return ui::IsWindowEnabled(ui::GetDlgItem(dialog, id)) != 0;
}

}  // namespace dialogdriving
