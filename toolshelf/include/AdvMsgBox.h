#pragma once

#include "ToolshelfApi.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The suite's own message box: sized to its text, with an optional icon, standard or caller-given
// button captions (";"-separated), an optional check box and an optional input field. Styles are the
// message-box styles (os/MessageBox.h). Results: the ending button's id (IDOK ...), or its index for
// caller captions; -1 when the dialog cannot be built.
TOOLSHELF_API int advMessageBox(const char* text, const char* buttons, unsigned style, const char* caption,
                                const char* checkText, int* checkState);
TOOLSHELF_API int advMessageBox(const char* text, unsigned style, const char* caption);
// The text is the string of that id in the caller's current resources.
TOOLSHELF_API int advMessageBox(unsigned textId, unsigned style, const char* caption);
TOOLSHELF_API int advInputBox(const char* text, unsigned style, const char* caption, std::string& value);

// The template every box starts from (cx 100, cy 50 dialog units, the stock GUI font's face).
TOOLSHELF_API std::vector<uint8_t> makeAdvMsgBoxTemplate();

class TOOLSHELF_API CAdvMsgBox : public ui::CDialog {
 public:
  explicit CAdvMsgBox(ui::CWnd* parent);
  void Init(const std::string& text, const std::string& caption, unsigned style, const char* buttons,
            const std::string& checkText, int* checkState, std::string* input);

  ui::BOOL OnInitDialog() override;
  void OnCancel() override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  void OnTimer(ui::UINT_PTR id) override;

  ui::CEdit m_message;
  ui::CStatic m_icon;
  std::vector<std::unique_ptr<ui::CButton>> m_buttons;
  ui::CButton m_check;
  ui::CEdit m_input;
  std::vector<ui::RECT> m_buttonRects;
  ui::RECT m_textRect, m_iconRect, m_checkRect, m_inputRect;
  int m_width = 0, m_height = 0;
  std::string m_text, m_caption;
  unsigned m_buttonSet = 0, m_defButton = 0, m_iconBits = 0;
  std::string m_checkText;
  int* m_checkState = nullptr;
  std::string* m_inputText = nullptr;
  int m_pressX = 0, m_pressY = 0;
  std::vector<std::string> m_captions;
  std::vector<unsigned> m_ids;

 private:
  ui::BOOL Activate();
  bool Closable() const;
};

// A small input dialog (template 2001 of the library's language module): a prompt, a note, a value
// edit or a choice list, and an optional check box.
class TOOLSHELF_API CDlgInput : public ui::CDialog {
 public:
  CDlgInput(const std::string& note, const std::string& title, const std::string& prompt, double value);
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::vector<std::string>* m_choices = nullptr;
  std::string m_checkCaption;
  int m_check = 0;
  std::string m_valueText;
  double m_value;

 private:
  std::string note_, title_, prompt_;
};
