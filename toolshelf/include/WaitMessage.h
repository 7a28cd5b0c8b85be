#pragma once

#include "ToolshelfApi.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <memory>
#include <string>

// The modeless progress window of long operations (template 2000 of the library's language module:
// text 1001 over progress bar 1000). While shown by Show it keeps one window disabled.
class TOOLSHELF_API CWaitMessage : public ui::CDialog {
 public:
  explicit CWaitMessage(ui::CWnd* parent = nullptr);
  ~CWaitMessage() override;

  ui::BOOL Create(ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL DestroyWindow() override;

  void SetText(const std::string& text);
  void SetProzent(int percent);
  void SetPosition(int position);
  void SetRange(int lower, int upper);
  void Show(ui::CWnd* parent);
  void Hide();

  std::string m_text;
  ui::CProgressCtrl m_progress;

 private:
  struct Disabled {
    // By handle: the window may be gone (and its object freed) before the wait window is hidden.
    ui::HWND window = nullptr;
    int wasEnabled = -1;  // 1 enabled, 0 disabled, -1 nothing remembered
  };
  void GiveBack();
  std::unique_ptr<Disabled> disabled_;
};

// A combo box whose drop-down list grows as wide as its widest entry.
class TOOLSHELF_API CWideComboBox : public ui::CComboBox {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Widen();
};
