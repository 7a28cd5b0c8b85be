/*
 * Turns a binary dialog template into a window, runs it modally or modelessly, and moves values
 * between its controls and variables. Template bytes come from a resource or from the caller;
 * ParseDialogTemplate unpacks them, and CreateFromTemplate scales dialog units to pixels, makes
 * the controls and sends WM_INITDIALOG, which leads to UpdateData(FALSE). OK runs
 * UpdateData(TRUE), and a DDX function that rejects its input throws CUserException, which keeps
 * the dialog open. For a modal dialog EndDialog just records the result and a flag; the loop in
 * DoModal sees the flag and destroys the window. The control classes at the end wrap window
 * messages.
 */
#include "ui/Dialog.h"

#include "WindowImpl.h"
#include "os/CodePage.h"
#include "os/ResourceState.h"
#include "ui/App.h"
#include "ui/DialogBuilder.h"
#include "ui/Host.h"
#include "ui/MulDiv.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ui {
namespace {

// A little-endian cursor whose failure is sticky: after one read past the end, later reads fail
// too and give 0 or empty text. A caller can therefore read a run of fields and test ok() once.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  uint16_t Word() {
    if (pos_ + 2 > bytes_.size()) return Bad();
    uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t Dword() {
    // The two halves are read in separate statements because the order matters: the low word comes
    // first.
    uint32_t lo = Word();
    uint32_t hi = Word();
    return lo | (hi << 16);
  }
  // A string or an ordinal: 0 empty, 0xFFFF ordinal, else UTF-16 up to a zero.
  std::string SzOrOrd(int* ordinal) {
    // -1 tells the caller that text was read, so that ordinal 0 stays distinct from no ordinal.
    if (ordinal) *ordinal = -1;
    if (pos_ + 2 > bytes_.size()) return Bad(), std::string();
    // Peeks without moving pos_: unless it is the 0xFFFF mark, this word is the first character,
    // or the terminator, and Sz must read it again.
    uint16_t first = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    if (first == 0xFFFF) {
      pos_ += 2;
      int value = Word();
      if (ordinal) *ordinal = value;
      return {};
    }
    return Sz();
  }
  std::string Sz() {
    std::u16string units;
    for (;;) {
      // Text that runs out before its zero terminator is a failure and yields an empty string, not
      // the part read so far.
      if (pos_ + 2 > bytes_.size()) return Bad(), std::string();
      uint16_t u = Word();
      if (u == 0) break;
      units.push_back(static_cast<char16_t>(u));
    }
    return os::Utf16ToUtf8(units);
  }
  // Rounds up from the start of the span, so 29 becomes 32. The result may lie beyond the end; the
  // bounds test in the next read catches that.
  void Align4() { pos_ = (pos_ + 3) & ~size_t{3}; }

 private:
  uint16_t Bad() {
    ok_ = false;
    // Moving to the end is what makes the failure stick, since no later read can fit.
    pos_ = bytes_.size();
    return 0;
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

// Returns false for truncated data, an impossible item count or an unknown class atom. In those
// cases out may already be partly filled, so callers must not use it.
bool ParseDialogTemplate(std::span<const uint8_t> bytes, DialogTemplate& out) {
  out = {};
  Reader r(bytes);
  out.style = r.Dword();
  out.exStyle = r.Dword();
  int count = r.Word();
  // Coordinates are signed 16-bit values: the word 0xFFFF means -1, not 65535.
  out.x = static_cast<short>(r.Word());
  out.y = static_cast<short>(r.Word());
  out.cx = static_cast<short>(r.Word());
  out.cy = static_cast<short>(r.Word());
  int ordinal;
  // The menu and class fields vary in length, so they are decoded just to get past them; their
  // values are dropped.
  r.SzOrOrd(&ordinal);  // menu
  r.SzOrOrd(&ordinal);  // class
  out.title = r.Sz();
  // The font fields exist only under this flag. Reading them without it would eat the start of the
  // first item.
  if (out.style & DS_SETFONT) {
    out.pointSize = r.Word();
    out.face = r.Sz();
  }
  if (!r.ok()) return false;
  // Every item needs at least 24 bytes; a count beyond that is damage, not a reason to loop.
  if (static_cast<size_t>(count) * 24 > bytes.size()) return false;
  for (int i = 0; i < count; ++i) {
    r.Align4();
    DialogItemTemplate item;
    item.style = r.Dword();
    item.exStyle = r.Dword();
    item.x = static_cast<short>(r.Word());
    item.y = static_cast<short>(r.Word());
    item.cx = static_cast<short>(r.Word());
    item.cy = static_cast<short>(r.Word());
    item.id = r.Word();
    int atom;
    std::string name = r.SzOrOrd(&atom);
    // A class given by ordinal becomes its name, for example 0x80 becomes "Button". An atom
    // outside the table rejects the whole template.
    if (atom >= 0) {
      const char* cls = DialogAtomClass(atom);
      if (!cls) return false;
      name = cls;
    }
    item.className = name;
    int titleOrdinal;
    item.title = r.SzOrOrd(&titleOrdinal);
    uint16_t extra = r.Word();
    // The creation data is counted in bytes but skipped in words: a count of 3 skips two words, 4
    // bytes. The ok() test ends the loop when the data runs out.
    for (uint16_t k = 0; k < extra && r.ok(); k += 2) r.Word();
    if (!r.ok()) return false;
    out.items.push_back(std::move(item));
  }
  return true;
}

// Gives the pixel size that stands for 4 horizontal and 8 vertical dialog units. Without a font in
// the template it is a fixed 8 by 16.
SIZE DialogBaseUnits(const DialogTemplate& tmpl) {
  if (!(tmpl.style & DS_SETFONT)) return {8, 16};
  gfx::Font font = gfx::Font::PointFont(tmpl.pointSize * 10, tmpl.face, GetScreenDpi());
  CClientDC dc(nullptr);
  dc.SelectFont(&font);
  SIZE extent = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  gfx::TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  // The text is 52 letters long, so this is the average letter width rounded to nearest: an extent
  // of 390 gives 390 / 26 = 15, then (15 + 1) / 2 = 8.
  return {(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

// The current resource module wins over the extension modules, which are tried in their listed
// order. Null means that none of them holds the resource.
os::HINSTANCE AfxFindResourceHandle(UINT id, const char* type) {
  if (os::HINSTANCE current = os::GetResourceHandle();
      current && !os::FindResource(current, type, id).empty())
    return current;
  for (const os::ExtensionModule& m : os::ExtensionModules())
    if (m.resources && !os::FindResource(m.resources, type, id).empty()) return m.resources;
  return nullptr;
}

// ---- data exchange

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = GetDlgItem(m_pDlgWnd->m_hWnd, id);
  // Remembered so that Fail can return the user to the control being exchanged. Each DDX function
  // must therefore prepare its control before it can fail.
  lastControl_ = control;
  lastWasEdit_ = false;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  // Set after PrepareCtrl, which clears it.
  lastWasEdit_ = true;
  return control;
}

// Leaves by throwing on both paths, so code after a call to it does not run. Focus moves only
// while saving, when there is user input to correct.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) throw CUserException();
  if (IsWindow(lastControl_)) {
    SetFocus(lastControl_);
    // The range 0 to -1 selects the whole text, so typing replaces the rejected input.
    if (lastWasEdit_) SendMessage(lastControl_, EM_SETSEL, 0, -1);
  }
  throw CUserException();
}

bool AfxSimpleFloatParse(const char* text, double& value) {
  while (*text == ' ' || *text == '\t') ++text;
  char first = *text;
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(text, &end);
  // strtod also returns 0 when it reads no number, so a zero counts only if the text starts with
  // '0'. "0.0" passes, while "abc" and an empty text fail.
  if (d == 0.0 && first != '0') return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything but blanks after the number rejects it, so "12 " passes and "12abc" does not. value
  // is written only on success.
  if (*end != '\0') return false;
  value = d;
  return true;
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = GetWindowText(control);
  else
    SetWindowText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    std::string text = GetWindowText(control);
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Rejects text without digits, trailing characters and numbers that do not fit an int. The
    // explicit limits matter where long is 64 bits wide, since strtol then accepts 3000000000
    // without ERANGE.
    if (end == p || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
      AfxMessageBox(static_cast<UINT>(AFX_IDP_PARSE_INT));
      // Throws, so value keeps its old content when the text is rejected.
      dx->Fail();
    }
    value = static_cast<int>(v);
  } else {
    SetWindowText(control, std::to_string(value));
  }
}

namespace {
void TextFloat(CDataExchange* dx, int id, double& value, int digits) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    std::string text = GetWindowText(control);
    double parsed = 0;
    if (!AfxSimpleFloatParse(text.c_str(), parsed)) {
      AfxMessageBox(static_cast<UINT>(AFX_IDP_PARSE_REAL));
      dx->Fail();
    }
    value = parsed;
  } else {
    char buffer[64];
    // Limiting the significant digits hides binary rounding noise: a float 0.1 widened to double
    // prints as "0.1" with 6 digits, not as 0.10000000149.
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    SetWindowText(control, buffer);
  }
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, double& value) {
  TextFloat(dx, id, value, DBL_DIG);
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  double d = value;
  // On loading, d is not changed, so the cast below gives value back as it was. On a rejected save
  // this throws and value is not written.
  TextFloat(dx, id, d, FLT_DIG);
  value = static_cast<float>(d);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(SendMessage(control, BM_GETCHECK));
  else
    SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value));
}

// Binds a member object to its control once. UpdateData runs this on every exchange in both
// directions, so an object that already has a window is left alone.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (!hwnd || !control.SubclassWindow(hwnd)) throw CUserException();
}

// Loading first tries to select a list item that begins with the text, searching from the top
// (-1). If there is none, the text itself is put into the control.
void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = GetWindowText(control);
  } else if (SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(value.c_str())) == CB_ERR) {
    SetWindowText(control, value);
  }
}

// The index -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(SendMessage(control, CB_GETCURSEL));
  else
    SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index));
}

// ---- dialogs

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}
CDialog::~CDialog() = default;

BOOL CDialog::InitModalIndirect(std::span<const uint8_t> dialogTemplate, CWnd* parent) {
  DialogTemplate parsed;
  // Parsed before anything is stored, so a bad template leaves the dialog's earlier state as it
  // was.
  if (!ParseDialogTemplate(dialogTemplate, parsed)) return FALSE;
  // Keeps an own copy because the span does not own its bytes, and DoModal may run long after this
  // call.
  indirect_.assign(dialogTemplate.begin(), dialogTemplate.end());
  if (parent) m_pParentWnd = parent;
  return TRUE;
}

// A template set by InitModalIndirect takes precedence over the resource id. Empty bytes mean that
// no template was found, which callers treat as failure.
std::vector<uint8_t> CDialog::TemplateBytes() const {
  if (!indirect_.empty()) return indirect_;
  if (templateId_ == 0) return {};
  os::HINSTANCE module = AfxFindResourceHandle(templateId_, os::RT_DIALOG);
  if (!module) return {};
  auto bytes = os::FindResource(module, os::RT_DIALOG, templateId_);
  return {bytes.begin(), bytes.end()};
}

BOOL CDialog::CreateFromTemplate(const std::vector<uint8_t>& bytes, CWnd* parent) {
  DialogTemplate tmpl;
  if (bytes.empty() || !ParseDialogTemplate(bytes, tmpl) || m_hWnd) return FALSE;
  SIZE base = DialogBaseUnits(tmpl);
  // With base units of 8 by 16, a width of 50 units becomes 50 * 8 / 4 = 100 pixels and a height
  // of 14 becomes 14 * 16 / 8 = 28.
  auto px = [&](int v) { return MulDiv(v, base.cx, 4); };
  auto py = [&](int v) { return MulDiv(v, base.cy, 8); };
  HWND parentHwnd = parent ? parent->m_hWnd : nullptr;
  // The window starts hidden so that the user does not see it being filled; the template's own
  // WS_VISIBLE is honoured at the end.
  DWORD style = tmpl.style & ~WS_VISIBLE;
  HWND hwnd = CreateWindowEx(tmpl.exStyle, "#32770", tmpl.title, style, 0, 0, 0, 0, parentHwnd, 0);
  if (!hwnd) return FALSE;
  // Must come before CenterWindow and WM_INITDIALOG below, which work through this object's
  // window.
  Attach(hwnd);
  RECT in = NonClientInsets(hwnd);
  POINT origin{px(tmpl.x), py(tmpl.y)};
  // A popup's template position is relative to the parent's client area, so it is converted to
  // screen coordinates. Child dialogs stay in parent coordinates, and DS_ABSALIGN positions are
  // screen coordinates already.
  if (parentHwnd && !(style & WS_CHILD) && !(style & DS_ABSALIGN)) ui::ClientToScreen(parentHwnd, origin);
  // The template gives the client size, so the frame is added: 400 pixels of content with insets
  // of 3 and 3 make a window 406 wide.
  hwnd->rect = {origin.x, origin.y, origin.x + px(tmpl.cx) + in.left + in.right,
                origin.y + py(tmpl.cy) + in.top + in.bottom};
  if (tmpl.style & DS_SETFONT) {
    // The window stores only the font's handle, so the dialog object keeps the font itself.
    font_ = std::make_unique<CFont>();
    font_->CreatePointFont(tmpl.pointSize * 10, tmpl.face);
    hwnd->font = font_->m_hObject;
  }
  for (const DialogItemTemplate& item : tmpl.items) {
    HWND control = CreateWindowEx(item.exStyle, item.className, item.title, item.style | WS_CHILD, px(item.x),
                                  py(item.y), px(item.cx), py(item.cy), hwnd, item.id);
    // A control that cannot be created is skipped, and the rest of the dialog still opens.
    if (!control) continue;
    if (hwnd->font) ui::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(hwnd->font), 0);
    if (item.className == "Button" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      hwnd->ctl.defId = item.id;
  }
  HWND first = nullptr;
  for (HWND c : hwnd->children)
    if ((c->style & WS_TABSTOP) && !(c->style & WS_DISABLED)) {
      first = c;
      break;
    }
  if (style & DS_CENTER) CenterWindow();
  // Noted before initialisation so that a move made by the handler can be told from the template
  // position.
  RECT placed = hwnd->rect;
  // A nonzero answer asks for the default focus. The handler may also have destroyed the window,
  // hence the tests on the local handle from here on.
  if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && IsWindow(hwnd)) {
    // A dialog that makes its controls in its initialisation gives the focus to its first one too.
    if (!first)
      for (HWND c : hwnd->children)
        if ((c->style & WS_TABSTOP) && !(c->style & WS_DISABLED)) {
          first = c;
          break;
        }
    if (first && IsWindow(first)) ui::SetFocus(first);
  }
  // A modal dialog that did not place itself comes up centred over its owner, as the framework's do.
  if (modal_ && IsWindow(hwnd) && !(style & (WS_CHILD | DS_CENTER)) && !ui::IsWindowVisible(hwnd) &&
      hwnd->rect.left == placed.left && hwnd->rect.top == placed.top)
    CenterWindow();
  if (IsWindow(hwnd) && (tmpl.style & WS_VISIBLE)) ui::ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd);
}

// Blocks until the dialog ends and returns the value given to EndDialog. It returns -1 when the
// template or the window fails, or when the window is destroyed without EndDialog.
intptr_t CDialog::DoModal() {
  std::vector<uint8_t> bytes = TemplateBytes();
  DialogTemplate check;
  // Tested before the owner is disabled, so a bad template needs no undoing.
  if (bytes.empty() || !ParseDialogTemplate(bytes, check)) return -1;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? GetTopLevel(parent->m_hWnd) : nullptr;
  // Only an owner that was enabled here is enabled again later. In nested modal dialogs the inner
  // one thus leaves alone an owner that the outer one disabled.
  bool disabledOwner = owner && ui::IsWindowEnabled(owner);
  if (disabledOwner) ui::EnableWindow(owner, FALSE);
  // Reset before creation, because OnInitDialog may already call EndDialog and a later reset would
  // lose that.
  ended_ = false;
  result_ = -1;
  modal_ = true;
  if (!CreateFromTemplate(bytes, parent)) {
    if (disabledOwner) ui::EnableWindow(owner, TRUE);
    modal_ = false;
    return -1;
  }
  // A local copy, so the loop can still test the window after it has been destroyed.
  HWND self = m_hWnd;
  ModifyFrameworkFlags(self, 0, WF_MODALLOOP);
  if (!ended_) ui::ShowWindow(self, SW_SHOW);
  while (!ended_ && IsWindow(self)) {
    MSG msg;
    if (PeekMessage(msg, TRUE)) {
      ProcessMessage(msg);
      continue;
    }
    // With no message waiting, the host does its idle work; when it returns false, the dialog is
    // cancelled without going through OnCancel.
    if (!GetHost().ModalIdle(self) && !ended_) EndDialog(IDCANCEL);
  }
  ModifyFrameworkFlags(self, WF_MODALLOOP, 0);
  // Done before the dialog is hidden: with its owner still disabled, the system would activate
  // some other window instead.
  if (disabledOwner) ui::EnableWindow(owner, TRUE);
  if (IsWindow(self)) ui::ShowWindow(self, SW_HIDE);
  if (owner && IsWindow(owner)) ui::SetForegroundWindow(owner);
  if (IsWindow(self)) DestroyWindow();
  modal_ = false;
  return result_;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  templateId_ = templateId;
  if (parent) m_pParentWnd = parent;
  return CreateFromTemplate(TemplateBytes(), m_pParentWnd);
}

BOOL CDialog::CreateIndirect(std::span<const uint8_t> dialogTemplate, CWnd* parent) {
  if (!InitModalIndirect(dialogTemplate, parent)) return FALSE;
  return CreateFromTemplate(indirect_, m_pParentWnd);
}

// A modal window stays alive until DoModal leaves its loop, so handlers can still use the controls
// after this call. A modeless dialog is hidden but not destroyed.
void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (!modal_ && IsWindow(m_hWnd)) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // TRUE lets CreateFromTemplate choose the focus; an override that sets the focus itself returns
  // FALSE.
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

// Returns FALSE when an exchange is rejected. Fields exchanged before the failing one keep their
// new values, and other exception types pass through.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (!msg || !IsWindow(m_hWnd)) return FALSE;
  // Only messages in the keyboard range go on to shortcut and dialog-key handling.
  if (msg->message < WM_KEYDOWN || msg->message > WM_SYSKEYUP) return FALSE;
  // A dialog inside another one (a page in its sheet) leaves the keys to the outer dialog.
  if ((GetStyle() & WS_CHILD) && (GetExStyle() & WS_EX_CONTROLPARENT)) return FALSE;
  // A dialog inside a frame's window (a form in a view): the frame's shortcut keys first.
  if (GetStyle() & WS_CHILD)
    if (CWnd* top = GetTopLevelParent(); top && top != this && top->TranslateFrameAccelerator(msg))
      return TRUE;
  return IsDialogMessage(m_hWnd, *msg);
}

BOOL CDialog::OnCmdMsg(UINT id, int code) {
  if (code != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // CreateFromTemplate reads this result to decide on the focus, so OnInitDialog's answer must be
  // returned unchanged.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- control objects

void CEdit::GetSel(int& start, int& end) const {
  DWORD a = 0, b = 0;
  // Both ends come back through pointers, because the message's return value has only 16 bits for
  // each.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  start = static_cast<int>(a);
  end = static_cast<int>(b);
}

void CEdit::SetSel(int start, int end, BOOL) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
}

void CEdit::ReplaceSel(std::string_view text) {
  // A string_view need not end in zero, but the message takes a zero-terminated string. The other
  // text wrappers below copy for the same reason.
  std::string copy(text);
  SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

int CListBox::FindStringExact(int startAfter, std::string_view text) const {
  std::string copy(text);
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                                      reinterpret_cast<LPARAM>(copy.c_str())));
}

int CListBox::AddString(std::string_view text) {
  std::string copy(text);
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str())));
}

int CListBox::InsertString(int index, std::string_view text) {
  std::string copy(text);
  return static_cast<int>(
      SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(copy.c_str())));
}

std::string CListBox::GetText(int index) const {
  LRESULT length = SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  // One extra byte takes the terminator the control writes: a text of 5 uses 6 bytes and is then
  // cut back to 5.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void CListBox::DrawItem(DRAWITEMSTRUCT*) {}
void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CListBox::CompareItem(COMPAREITEMSTRUCT*) {
  return 0;
}

namespace {
// Routes owner-draw messages sent back to a list or combo box to its own overridable methods. On
// FALSE *result is untouched and the message counts as unhandled.
template <typename Control>
BOOL OwnerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      control.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      control.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_COMPAREITEM:
      *result = control.CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}
}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  return OwnerDraw(*this, message, lParam, result);
}

int CComboBox::AddString(std::string_view text) {
  std::string copy(text);
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str())));
}

int CComboBox::InsertString(int index, std::string_view text) {
  std::string copy(text);
  return static_cast<int>(
      SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(copy.c_str())));
}

std::string CComboBox::GetLBText(int index) const {
  LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

int CComboBox::SelectString(int start, std::string_view text) {
  std::string copy(text);
  return static_cast<int>(
      SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(copy.c_str())));
}

void CComboBox::DrawItem(DRAWITEMSTRUCT*) {}
void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CComboBox::CompareItem(COMPAREITEMSTRUCT*) {
  return 0;
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  return OwnerDraw(*this, message, lParam, result);
}

int CListCtrl::InsertItem(int index, std::string_view text, LPARAM data) {
  std::string copy(text);
  // item points into copy, so copy must outlive the SendMessage call.
  LVITEM item;
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = copy.c_str();
  item.lParam = data;
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

uintptr_t CListCtrl::GetItemData(int index) const {
  LVITEM item;
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // A failed lookup gives 0, which cannot be told from an item whose stored data is 0.
  if (!SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<uintptr_t>(item.lParam);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEM item;
  item.state = state;
  // Only state bits set in the mask change; the others keep their value.
  item.stateMask = mask;
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

}  // namespace ui
