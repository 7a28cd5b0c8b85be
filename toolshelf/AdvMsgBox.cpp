#include "AdvMsgBox.h"

#include "MarvekLib.h"
#include "os/Clock.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/ResourceState.h"
#include "ui/App.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

using namespace ui;

namespace {

// When a box last set its default button; key releases shortly after are the key that opened it.
uint32_t g_defaultButtonTick = 0;

constexpr UINT_PTR kDefaultButtonTimer = 1024;
constexpr unsigned kCallerCaptions = 100;

std::vector<std::string> SplitCaptions(const std::string& list) {
  std::vector<std::string> captions;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t sep = list.find(';', pos);
    if (sep == std::string::npos) sep = list.size();
    captions.push_back(list.substr(pos, sep - pos));
    pos = sep + 1;
  }
  return captions;
}

std::string NormaliseLineEnds(const std::string& text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf.push_back(text[i]);
  }
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  while (!crlf.empty() && (crlf.back() == '\r' || crlf.back() == '\n')) crlf.pop_back();
  return crlf;
}

uintptr_t IconFor(unsigned bits) {
  switch (bits) {
    case 0x10:
      return IDI_HAND;
    case 0x20:
      return IDI_QUESTION;
    case 0x30:
      return IDI_EXCLAMATION;
    case 0x40:
      return IDI_ASTERISK;
    default:
      return 0;
  }
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int RunBox(const char* text, const char* buttons, unsigned style, const char* caption, const char* checkText,
           int* checkState, std::string* input) {
  std::vector<uint8_t> tmpl = makeAdvMsgBoxTemplate();
  CWnd* main = AfxGetMainWnd();
  CWnd* parent = main && main->IsWindowEnabled() ? main : nullptr;
  CAdvMsgBox box(parent);
  if (!box.InitModalIndirect(tmpl, parent)) return -1;
  box.Init(text ? text : "", caption ? caption : "", style, buttons, checkText ? checkText : "", checkState,
           input);
  return static_cast<int>(box.DoModal());
}

}  // namespace

std::vector<uint8_t> makeAdvMsgBoxTemplate() {
  std::string face = "MS Shell Dlg";
  if (HFONT stock = GetStockFont(gfx::DEFAULT_GUI_FONT)) face = stock->logFont().lfFaceName;
  std::u16string wide = os::Utf8ToUtf16(face);
  std::vector<uint8_t> bytes(26 + 2 * (wide.size() + 1), 0);
  auto put16 = [&](size_t at, uint32_t v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  put32(0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  put16(14, 100);
  put16(16, 50);
  put16(24, 13);
  for (size_t i = 0; i < wide.size(); ++i) put16(26 + 2 * i, wide[i]);
  return bytes;
}

CAdvMsgBox::CAdvMsgBox(CWnd* parent) : CDialog(0, parent) {}

void CAdvMsgBox::Init(const std::string& text, const std::string& caption, unsigned style,
                      const char* buttons, const std::string& checkText, int* checkState,
                      std::string* input) {
  m_text = NormaliseLineEnds(text);
  m_caption = caption.empty() ? AfxGetAppName() : caption;
  bool own = buttons && *buttons;
  if (own) style &= ~0x0Fu;
  m_buttonSet = own ? kCallerCaptions : (style & 0x0F);
  m_defButton = style & 0xF00;
  m_iconBits = style & 0xF0;
  m_captions.clear();
  m_ids.clear();
  auto add = [&](const char* source, unsigned id) {
    // A translated caption stays one caption, whatever it contains.
    m_captions.push_back(getLangText(source));
    m_ids.push_back(id);
  };
  switch (m_buttonSet) {
    case kCallerCaptions: {
      m_captions = SplitCaptions(buttons);
      for (size_t i = 0; i < m_captions.size(); ++i)
        m_ids.push_back(kCallerCaptions + static_cast<unsigned>(i));
      break;
    }
    case 1:
      add("@Button@OK", IDOK);
      add("@Cancel@Abbrechen", IDCANCEL);
      break;
    case 2:
      add("@Abort@Abbrechen", IDABORT);
      add("Wiederholen", IDRETRY);
      add("Ignorieren", IDIGNORE);
      break;
    case 3:
      add("Ja", IDYES);
      add("Nein", IDNO);
      add("@Cancel@Abbrechen", IDCANCEL);
      break;
    case 4:
      add("Ja", IDYES);
      add("Nein", IDNO);
      break;
    case 5:
      add("Wiederholen", IDRETRY);
      add("@Cancel@Abbrechen", IDCANCEL);
      break;
    default:
      add("@Button@OK", IDOK);
      break;
  }
  m_checkText = checkText;
  m_checkState = checkState;
  m_inputText = input;
}

bool CAdvMsgBox::Closable() const {
  return m_buttonSet == 0 || m_buttonSet == 1 || m_buttonSet == 3 || m_buttonSet == 5;
}

BOOL CAdvMsgBox::OnInitDialog() {
  CDialog::OnInitDialog();
  CFont* guiFont = CFont::FromHandle(GetStockFont(gfx::DEFAULT_GUI_FONT));
  const RECT none{};
  if (m_iconBits) {
    m_icon.Create("", WS_CHILD | SS_ICON, none, this, 0xFFFF);
    m_icon.SetFont(guiFont, TRUE);
    if (uintptr_t id = IconFor(m_iconBits)) m_icon.SetIcon(LoadIcon(id));
  }
  m_message.Create(WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_WANTRETURN, none, this, 0xFFFF);
  m_message.SetFont(guiFont, TRUE);
  m_buttons.clear();
  for (size_t i = 0; i < m_captions.size(); ++i) {
    auto button = std::make_unique<CButton>();
    button->Create(m_captions[i], WS_CHILD | WS_TABSTOP, none, this, m_ids[i]);
    button->SetFont(guiFont, TRUE);
    m_buttons.push_back(std::move(button));
  }
  if (!m_checkText.empty()) {
    m_check.Create(m_checkText, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, none, this, 0xFFFF);
    m_check.SetFont(guiFont, TRUE);
    if (m_checkState) m_check.SetCheck(*m_checkState);
  }
  if (m_inputText) {
    m_input.Create(WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, none, this, 0xFFFF);
    m_input.SetFont(guiFont, TRUE);
    m_input.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  }

  m_iconRect = m_iconBits ? RECT{12, 11, 44, 43} : RECT{15, 14, 15, 14};

  // Text: measured line by line in the message control's font.
  CClientDC dc(&m_message);
  dc.SelectObject(m_message.GetFont());
  std::vector<std::string> lines;
  if (!m_text.empty()) {
    size_t pos = 0;
    for (;;) {
      size_t end = m_text.find("\r\n", pos);
      lines.push_back(m_text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
      if (end == std::string::npos) break;
      pos = end + 2;
    }
  }
  int widest = 0, height = 0;
  for (const std::string& line : lines) {
    SIZE size;
    dc.GetTextExtentPoint32(line.empty() ? " " : line, &size);
    widest = std::max(widest, static_cast<int>(size.cx));
    height += size.cy;
  }
  m_textRect.left = m_iconBits ? m_iconRect.right + 18 : 15;
  m_textRect.top = 14;
  m_textRect.right = m_textRect.left + widest;
  m_textRect.bottom = 14 + height;
  int below = std::max(m_textRect.bottom, m_iconRect.bottom);

  if (!m_checkText.empty()) {
    SIZE size;
    m_checkRect.left = m_textRect.left;
    m_checkRect.top = below + 11;
    m_checkRect.bottom = m_checkRect.top + 13;
    m_checkRect.right =
        dc.GetTextExtentPoint32(m_checkText, &size) ? m_checkRect.left + size.cx + 20 : m_textRect.right;
  } else {
    m_checkRect = {m_textRect.left, below, m_textRect.left, below};
  }
  m_textRect.right = std::max(m_textRect.right, m_checkRect.right);

  if (m_inputText) {
    m_inputRect.left = m_textRect.left;
    m_inputRect.top = below + 11;
    m_inputRect.bottom = m_inputRect.top + 20;
    m_inputRect.right = std::max(m_textRect.right, 300);
  } else {
    m_inputRect = {m_textRect.left, below, m_textRect.left, below};
  }
  m_textRect.right = std::max(m_textRect.right, m_inputRect.right);

  int base = !m_checkText.empty() ? m_checkRect.bottom : m_inputText ? m_inputRect.bottom : m_textRect.bottom;
  auto layout = [&](bool minimum) {
    m_buttonRects.clear();
    int right = 0;
    for (size_t i = 0; i < m_captions.size(); ++i) {
      SIZE size;
      int width = 74;
      if (dc.GetTextExtentPoint32(m_captions[i], &size)) {
        width = static_cast<int>(size.cx) + 10;
        if (minimum) width = std::max(width, 74);
      }
      int left = i == 0 ? 6 : right + 6;
      m_buttonRects.push_back(RECT{left, base + 17, left + width, base + 17 + 23});
      right = left + width;
    }
    return m_buttonRects.empty() ? 0 : m_buttonRects.back().right + m_buttonRects.front().left;
  };
  int total = layout(true);
  if (total > GetSystemMetrics(SM_CXFULLSCREEN)) total = layout(false);
  int contentWidth = m_textRect.right + 15;
  if (!m_buttonRects.empty()) {
    int first = total < contentWidth ? (contentWidth - total) / 2 : 15;
    int shift = first - m_buttonRects.front().left;
    for (RECT& r : m_buttonRects) {
      r.left += shift;
      r.right += shift;
    }
  }
  int lastRight = m_buttonRects.empty() ? 0 : m_buttonRects.back().right;
  int buttonBottom = m_buttonRects.empty() ? base + 17 + 23 : m_buttonRects.back().bottom;
  m_width = std::max(lastRight, static_cast<int>(m_textRect.right)) + 15;
  m_height = GetSystemMetrics(SM_CYCAPTION) + buttonBottom + 17;

  SetWindowText(m_caption);
  if (!Closable())
    if (CMenu* menu = GetSystemMenu(FALSE)) menu->RemoveMenu(1, MF_BYPOSITION);
  SetForegroundWindow();
  SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER);
  auto place = [](CWnd& control, const RECT& r) {
    if (!control.m_hWnd || r.IsEmpty()) return;
    control.MoveWindow(&r);
    control.ShowWindow(SW_SHOW);
  };
  place(m_icon, m_iconRect);
  if (!m_textRect.IsEmpty()) {
    m_message.SetWindowText(m_text);
    place(m_message, m_textRect);
  }
  if (!m_checkRect.IsEmpty()) {
    m_check.SetWindowText(m_checkText);
    place(m_check, m_checkRect);
  }
  if (!m_inputRect.IsEmpty()) {
    m_input.SetWindowText(*m_inputText);
    place(m_input, m_inputRect);
  }
  for (size_t i = 0; i < m_buttons.size(); ++i) place(*m_buttons[i], m_buttonRects[i]);
  SetTimer(kDefaultButtonTimer, 10);
  return TRUE;
}

void CAdvMsgBox::OnTimer(UINT_PTR id) {
  if (id != kDefaultButtonTimer) {
    CDialog::OnTimer(id);
    return;
  }
  KillTimer(id);
  size_t index = m_defButton >> 8;
  if (index >= m_buttons.size()) index = 0;
  if (CWnd* current = GetDlgItem(LOWORD(GetDefID()))) current->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (index < m_buttons.size()) {
    CButton& button = *m_buttons[index];
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button.m_hWnd), 1);
    SetDefID(m_ids[index]);
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  if (m_input.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_input.m_hWnd), 1);
  g_defaultButtonTick = os::GetTickCount();
}

BOOL CAdvMsgBox::Activate() {
  HWND focus = ui::GetFocus();
  if (!focus) return FALSE;
  if (GetClassName(focus) == "Edit" && m_input.m_hWnd && m_inputText) {
    *m_inputText = m_input.GetWindowText();
    EndDialog(IDOK);
    return TRUE;
  }
  DWORD low = static_cast<DWORD>(ui::GetWindowLong(focus, GWL_STYLE)) & 0xFFFF;
  if (GetClassName(focus) != "Button" || (low != BS_PUSHBUTTON && low != BS_DEFPUSHBUTTON)) return FALSE;
  if (m_check.m_hWnd && m_checkState) *m_checkState = m_check.GetCheck();
  if (m_input.m_hWnd && m_inputText) *m_inputText = m_input.GetWindowText();
  int id = ui::GetDlgCtrlID(focus);
  EndDialog(m_buttonSet == kCallerCaptions ? id - static_cast<int>(kCallerCaptions) : id);
  return TRUE;
}

BOOL CAdvMsgBox::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_KEYDOWN:
      if (msg->wParam == VK_RETURN && Activate()) return TRUE;
      break;
    case WM_KEYUP: {
      if (os::GetTickCount() - g_defaultButtonTick < 300) return TRUE;
      HWND focus = ui::GetFocus();
      if (msg->wParam == VK_RETURN && Activate()) return TRUE;
      if (msg->wParam == VK_SPACE && focus && GetClassName(focus) == "Button" && Activate()) return TRUE;
      break;
    }
    case WM_LBUTTONDOWN:
      m_pressX = msg->pt.x;
      m_pressY = msg->pt.y;
      break;
    case WM_LBUTTONUP: {
      HWND focus = ui::GetFocus();
      if (focus && GetClassName(focus) == "Button") {
        RECT r;
        ui::GetWindowRect(focus, r);
        if (Contains(r, msg->pt) && Contains(r, POINT{m_pressX, m_pressY}) && Activate()) return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CAdvMsgBox::OnCancel() {
  if (Closable()) EndDialog(IDCANCEL);
}

int advMessageBox(const char* text, const char* buttons, unsigned style, const char* caption,
                  const char* checkText, int* checkState) {
  return RunBox(text, buttons, style, caption, checkText, checkState, nullptr);
}

int advMessageBox(const char* text, unsigned style, const char* caption) {
  return RunBox(text, nullptr, style, caption, nullptr, nullptr, nullptr);
}

int advMessageBox(unsigned textId, unsigned style, const char* caption) {
  std::string text;
  os::LoadString(os::GetResourceHandle(), textId, text);
  return RunBox(text.c_str(), nullptr, style, caption, nullptr, nullptr, nullptr);
}

int advInputBox(const char* text, unsigned style, const char* caption, std::string& value) {
  return RunBox(text, nullptr, style, caption, nullptr, nullptr, &value);
}

// ---- CDlgInput

namespace {
constexpr int kCheck = 1000, kPrompt = 1001, kValueEdit = 1002, kValueCombo = 1003, kNote = 1004;

// The shortest text that reads back as the same number.
std::string ShortestText(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
}  // namespace

CDlgInput::CDlgInput(const std::string& note, const std::string& title, const std::string& prompt,
                     double value)
    : CDialog(2001, nullptr), m_value(value), note_(note), title_(title), prompt_(prompt) {}

intptr_t CDlgInput::DoModal() {
  CLangResourceScope scope;
  return CDialog::DoModal();
}

BOOL CDlgInput::OnInitDialog() {
  CLangResourceScope scope;
  CDialog::OnInitDialog();
  SetWindowText(title_);
  if (CWnd* hide = GetDlgItem(m_choices ? kValueEdit : kValueCombo)) hide->ShowWindow(SW_HIDE);
  if (m_choices) {
    HWND combo = ui::GetDlgItem(m_hWnd, kValueCombo);
    for (const std::string& choice : *m_choices)
      ui::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    ui::SendMessage(combo, CB_SETCURSEL, 0, 0);
    if (!m_choices->empty()) m_valueText = m_choices->front();
  }
  if (CWnd* check = GetDlgItem(kCheck)) check->SetWindowText(m_checkCaption);
  UpdateData(FALSE);
  POINT cursor;
  GetCursorPos(cursor);
  SetWindowPos(nullptr, cursor.x, cursor.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(SW_SHOW);
  return TRUE;
}

void CDlgInput::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate && !m_choices && m_value != DBL_MAX) m_valueText = ShortestText(m_value);
  DDX_Text(dx, kPrompt, prompt_);
  DDX_Text(dx, kNote, note_);
  if (GetDlgItem(kCheck)) DDX_Check(dx, kCheck, m_check);
  if (m_choices)
    DDX_CBString(dx, kValueCombo, m_valueText);
  else
    DDX_Text(dx, kValueEdit, m_valueText);
  if (m_value != DBL_MAX) {
    std::replace(m_valueText.begin(), m_valueText.end(), ',', '.');
    m_value = std::strtod(m_valueText.c_str(), nullptr);
  }
}
