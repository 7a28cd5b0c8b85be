#pragma once

#include "os/Module.h"
#include "ui/Controls.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ui {

// A dialog template in the platform's binary layout (little-endian DLGTEMPLATE, items DWORD-aligned):
// style, extended style, item count, x, y, cx, cy (dialog units), menu, class and title (each a
// 0xFFFF + ordinal or a zero-terminated UTF-16 string), then point size and face when DS_SETFONT is
// set; each item: style, extended style, x, y, cx, cy, id, class (0xFFFF + 0x80 Button, 0x81 Edit,
// 0x82 Static, 0x83 ListBox, 0x84 ScrollBar, 0x85 ComboBox, or a name), title, creation-data size.
struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  int id = 0;
  std::string className;
  std::string title;
};
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string title;
  int pointSize = 0;  // with DS_SETFONT
  std::string face;
  std::vector<DialogItemTemplate> items;
};
// False for a damaged template (too short, unterminated strings, more items than bytes).
UI_API bool ParseDialogTemplate(std::span<const uint8_t> bytes, DialogTemplate& out);
// Pixels of dialog units for a template's font (the system font without DS_SETFONT).
UI_API SIZE DialogBaseUnits(const DialogTemplate& tmpl);

// The resource module that holds a resource: the current resource handle first, then the registered
// extension libraries; null when none has it.
UI_API os::HINSTANCE AfxFindResourceHandle(UINT id, const char* type);

class CDialog;

// Thrown by CDataExchange::Fail; the framework catches it in UpdateData.
class UI_API CUserException : public std::exception {
 public:
  const char* what() const noexcept override { return "data exchange failed"; }
};

class UI_API CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate)
      : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Gives the focus back to the last prepared control (its text selected) and ends the exchange.
  [[noreturn]] void Fail();

 private:
  HWND lastControl_ = nullptr;
  bool lastWasEdit_ = false;
};

UI_API void DDX_Text(CDataExchange* dx, int id, std::string& value);
UI_API void DDX_Text(CDataExchange* dx, int id, int& value);
UI_API void DDX_Text(CDataExchange* dx, int id, double& value);
UI_API void DDX_Text(CDataExchange* dx, int id, float& value);
UI_API void DDX_Check(CDataExchange* dx, int id, int& value);
UI_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
UI_API void DDX_CBString(CDataExchange* dx, int id, std::string& value);
UI_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// The framework's number parser of the exchange: blanks and tabs around one number, nothing else;
// a zero only when the text starts with '0'.
UI_API bool AfxSimpleFloatParse(const char* text, double& value);
// The framework's validation prompts (string ids).
enum : UINT {
  AFX_IDP_COMMAND_FAILURE = 61705,
  AFX_IDP_PARSE_INT = 61712,
  AFX_IDP_PARSE_REAL = 61713,
  AFX_IDP_PARSE_INT_RANGE = 61715,
  AFX_IDP_PARSE_REAL_RANGE = 61716
};
// Range checks after an exchange (DialogValidation.cpp): on saving, a value outside [min, max] gets the
// range message with both bounds and the exchange fails with the focus on the control.
UI_API void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
UI_API void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue);
UI_API void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue);

class UI_API CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modal run from a template in memory (copied) or from the resource template id.
  BOOL InitModalIndirect(std::span<const uint8_t> dialogTemplate, CWnd* parent = nullptr);
  virtual intptr_t DoModal();
  // Modeless creation from the resource template.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(std::span<const uint8_t> dialogTemplate, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL saveAndValidate = TRUE) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
  void NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
  void GotoDlgCtrl(CWnd* control) {
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
  }
  CWnd* m_pParentWnd = nullptr;
  UINT m_nIDHelp = 0;
  bool IsEnded() const { return ended_; }

 protected:
  // The template bytes for a run: the in-memory one, or the resource's; empty when there is none.
  std::vector<uint8_t> TemplateBytes() const;
  BOOL CreateFromTemplate(const std::vector<uint8_t>& bytes, CWnd* parent);

  UINT templateId_ = 0;
  std::vector<uint8_t> indirect_;
  bool ended_ = false;
  int result_ = 0;
  bool modal_ = false;
  std::unique_ptr<CFont> font_;
};

// Common dialogs run through the host; their DoModal answers as the host's user does.
class UI_API CCommonDialog : public CDialog {
 public:
  explicit CCommonDialog(CWnd* parent) : CDialog(0, parent) {}
};

}  // namespace ui
