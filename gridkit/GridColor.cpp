#include "GridColor.h"

#include "MarvekLib.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/App.h"
#include "ui/DialogBuilder.h"
#include "ui/NamedBitmap.h"
#include "ui/Wnd.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

using namespace ui;

namespace {

// Index and name key of the named colours, in the order names are compared.
struct NamedColor {
  int index;
  const char* key;
};
constexpr std::array<NamedColor, 9> kNamedColors{{{0, "VonBlock"},
                                                  {1, "rot"},
                                                  {2, "gelb"},
                                                  {3, "grün"},
                                                  {4, "cyan"},
                                                  {5, "blau"},
                                                  {6, "magenta"},
                                                  {7, "weiss"},
                                                  {256, "VonLayer"}}};

const char* NameKeyOf(int index) {
  for (const NamedColor& c : kNamedColors)
    if (c.index == index) return c.key;
  return nullptr;
}

// The value of the leading digits; nullopt-like -1 when the value leaves the int range.
long long LeadingDigits(const char* text, bool& any) {
  long long value = 0;
  any = false;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    any = true;
    if (value > INT_MAX) continue;  // keep reading, the value is too large already
    value = value * 10 + (*p - '0');
  }
  return value;
}

}  // namespace

COLORREF AciToRgb(int index) {
  switch (index) {
    case 0:
      return RGB(0, 0, 0);
    case 1:
      return RGB(255, 0, 0);
    case 2:
      return RGB(255, 255, 0);
    case 3:
      return RGB(0, 255, 0);
    case 4:
      return RGB(0, 255, 255);
    case 5:
      return RGB(0, 0, 255);
    case 6:
      return RGB(255, 0, 255);
    case 7:
      return RGB(255, 255, 255);
    case 8:
      return RGB(128, 128, 128);
    case 9:
      return RGB(192, 192, 192);
    case 250:
      return RGB(32, 32, 32);
    case 251:
      return RGB(64, 64, 64);
    case 252:
      return RGB(128, 128, 128);
    case 253:
      return RGB(192, 192, 192);
    case 254:
      return RGB(224, 224, 224);
    case 255:
      return RGB(255, 255, 255);
    case 256:
      return RGB(0, 0, 0);
    default:
      break;
  }
  if (index < 10) return RGB(0, 0, 0);
  int h = (index - 10) / 10;
  if (h > 23) h -= 24;
  static constexpr int kValues[5] = {255, 192, 128, 64, 32};
  int band = (index % 10) / 2;
  double v = kValues[band];
  double s = index % 2 == 0 ? 1.0 : 0.5;
  double q = h / 4.0;
  int sector = static_cast<int>(q);
  double f = q - sector;
  double low = v * (1 - s);
  double rising = v * (1 - s * (1 - f));
  double falling = v * (1 - s * f);
  auto rgb = [](double r, double g, double b) {
    return RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
  };
  switch (sector) {
    case 0:
      return rgb(v, rising, low);
    case 1:
      return rgb(falling, v, low);
    case 2:
      return rgb(low, v, rising);
    case 3:
      return rgb(low, falling, v);
    case 4:
      return rgb(rising, low, v);
    case 5:
      return rgb(v, low, falling);
    default:
      return RGB(0, 0, 0);
  }
}

std::string ColorIndexToText(int index) {
  if (const char* key = NameKeyOf(index)) return getLangText(key);
  return std::to_string(index);
}

int ColorTextToIndex(const char* text) {
  if (!text) return 0;
  for (const NamedColor& c : kNamedColors)
    if (std::strcmp(text, getLangText(c.key)) == 0) return c.index;
  bool any = false;
  long long value = LeadingDigits(text, any);
  return value > INT_MAX ? 0 : static_cast<int>(value);
}

std::string glColor::nameForDisplay() const {
  if (m_colorName) return m_colorName;
  if (colorMethod() == kByColor) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d", red(), green(), blue());
    return buffer;
  }
  int index = static_cast<int>(m_rgbm & 0xFFF);
  if (const char* key = NameKeyOf(index)) return getLangText(key);
  return std::to_string(m_rgbm & 0xFF);
}

COLORREF glColor::rgb() const {
  if (colorMethod() == kByAci) return AciToRgb(static_cast<int>(m_rgbm & 0xFFF));
  return RGB(red(), green(), blue());
}

bool RunTrueColorDialog(glColor& color, bool* found) {
  using Dialog = int (*)(glColor&, int, const glColor&, int, void (*)(void*, const glColor&), void*);
  void* address = nullptr;
  if (os::HMODULE program = os::GetModuleHandle(os::GetModuleFileName(nullptr)))
    address = os::GetProcAddress(program, kTrueColorDialogSymbol);
  if (found) *found = address != nullptr;
  if (!address) return false;
  glColor current;
  return reinterpret_cast<Dialog>(address)(color, 1, current, 7, nullptr, nullptr) != 0;
}

// ---- the index colour dialog

namespace {

struct ItemSpec {
  DWORD style;
  short x, y, cx, cy;
  int id;
  const char* className;
  const char* title;
};

// Strip cells, fields and buttons sized so that the cell divisions fall on whole dialog units.
constexpr ItemSpec kItems[] = {
    {WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 7, 7, 144, 16, CAcColor::IDC_STRIP_BASIC, "Static", ""},
    {WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 7, 28, 216, 40, CAcColor::IDC_FIELD_UPPER, "Static", ""},
    {WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 7, 70, 216, 40, CAcColor::IDC_FIELD_LOWER, "Static", ""},
    {WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 7, 116, 96, 16, CAcColor::IDC_STRIP_GREY, "Static", ""},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 160, 7, 30, 14, CAcColor::IDC_BY_LAYER, "Button", "VonLayer"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 193, 7, 30, 14, CAcColor::IDC_BY_BLOCK, "Button", "VonBlock"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 110, 118, 50, 14, CAcColor::IDC_COLOR_TEXT, "Edit",
     ""},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 140, 50, 14, IDOK, "Button", "@Button@OK"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 62, 140, 50, 14, IDCANCEL, "Button", "@Cancel@Abbrechen"},
};

// Index of the colour field cell (column 0-23, row 0-4).
int UpperIndex(int column, int row) {
  return column * 10 + 10 + 8 - 2 * row;
}
int LowerIndex(int column, int row) {
  return column * 10 + 10 + 1 + 2 * row;
}

gfx::Bitmap FieldBitmap(int (*indexOf)(int, int)) {
  constexpr int kCell = 8;
  gfx::Bitmap bitmap(24 * kCell, 5 * kCell);
  auto dc = gfx::DC::CreateCompatibleDC();
  dc->SelectObject(&bitmap);
  for (int column = 0; column < 24; ++column)
    for (int row = 0; row < 5; ++row)
      dc->FillSolidRect({column * kCell, row * kCell, (column + 1) * kCell, (row + 1) * kCell},
                        AciToRgb(indexOf(column, row)));
  dc->SelectObject(static_cast<gfx::Bitmap*>(nullptr));
  return bitmap;
}

constexpr UINT kQueryNewPalette = 0x030F;
constexpr UINT kPaletteChanged = 0x0311;

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A colour field control: its picture stretched over the client area, nothing erased.
class CColorField : public CWnd {
 public:
  explicit CColorField(const gfx::Bitmap& picture) : m_picture(picture) {}
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint(CDC* dc) override {
    if (!dc || !dc->gfx() || m_picture.IsEmpty()) return;
    RECT r;
    GetClientRect(&r);
    dc->gfx()->DrawBitmap(m_picture, r);
  }

 private:
  const gfx::Bitmap& m_picture;
};

// A colour strip control: equal cells from the left in the colours from `first` on, black lines
// around and between them. A cell covers the pixels the click test gives it.
class CColorStrip : public CWnd {
 public:
  CColorStrip(int first, int count) : m_first(first), m_count(count) {}
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint(CDC* dc) override {
    if (!dc || !dc->gfx()) return;
    RECT r;
    GetClientRect(&r);
    gfx::Brush black(RGB(0, 0, 0));
    for (int i = 0; i < m_count; ++i) {
      RECT cell{r.left + (i * r.Width() + m_count - 1) / m_count, r.top,
                r.left + ((i + 1) * r.Width() + m_count - 1) / m_count, r.bottom};
      dc->gfx()->FillSolidRect(cell, AciToRgb(m_first + i));
      dc->gfx()->FrameRect({cell.left, cell.top, cell.right + 1, cell.bottom}, &black);
    }
    dc->gfx()->FrameRect(r, &black);
  }

 private:
  int m_first;
  int m_count;
};

}  // namespace

gfx::Bitmap ColorFieldBitmap(os::HINSTANCE resources, bool upper) {
  gfx::Bitmap bitmap;
  if (ui::LoadBitmap(resources, upper ? kUpperFieldBitmap : kLowerFieldBitmap, bitmap)) return bitmap;
  return FieldBitmap(upper ? UpperIndex : LowerIndex);  // a module without the pictures
}

std::vector<uint8_t> MakeColorDialogTemplate() {
  ui::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  dialog.cx = 230;
  dialog.cy = 161;
  dialog.title = getLangText("Farbe wählen");
  dialog.pointSize = 8;
  dialog.face = "MS Shell Dlg";
  for (const ItemSpec& spec : kItems) {
    ui::DialogItemTemplate item;
    item.style = spec.style;
    item.x = spec.x;
    item.y = spec.y;
    item.cx = spec.cx;
    item.cy = spec.cy;
    item.id = spec.id;
    item.className = spec.className;
    item.title = *spec.title ? getLangText(spec.title) : "";
    dialog.items.push_back(std::move(item));
  }
  return ui::BuildDialogTemplate(dialog);
}

CAcColor::CAcColor(CWnd* parent) : CDialog(IDD, parent) {}

CAcColor::~CAcColor() = default;

intptr_t CAcColor::DoModal() {
  // The language module's template when it has one, else the built-in one.
  os::HINSTANCE resources = getLanguageResourceHandle();
  if (!resources || os::FindResource(resources, os::RT_DIALOG, IDD).empty())
    InitModalIndirect(MakeColorDialogTemplate(), m_pParentWnd);
  else
    InitModalIndirect(os::FindResource(resources, os::RT_DIALOG, IDD), m_pParentWnd);
  return CDialog::DoModal();
}

void CAcColor::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_COLOR_TEXT, m_strColor);
}

BOOL CAcColor::OnInitDialog() {
  m_nColorIndex = ColorTextToIndex(m_strColor.c_str());
  os::HINSTANCE resources = getLanguageResourceHandle();
  m_upper = ColorFieldBitmap(resources, true);
  m_lower = ColorFieldBitmap(resources, false);
  m_upperField = std::make_unique<CColorField>(m_upper);
  m_lowerField = std::make_unique<CColorField>(m_lower);
  m_upperField->SubclassDlgItem(IDC_FIELD_UPPER, this);
  m_lowerField->SubclassDlgItem(IDC_FIELD_LOWER, this);
  m_basicStrip = std::make_unique<CColorStrip>(1, 9);
  m_greyStrip = std::make_unique<CColorStrip>(250, 6);
  m_basicStrip->SubclassDlgItem(IDC_STRIP_BASIC, this);
  m_greyStrip->SubclassDlgItem(IDC_STRIP_GREY, this);
  m_strColor = ColorIndexToText(m_nColorIndex);
  CDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(IDC_COLOR_TEXT)) text->SendMessage(EM_LIMITTEXT, 10);
  if (!m_bMetaColors) {
    if (CWnd* b = GetDlgItem(IDC_BY_LAYER)) b->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_BY_BLOCK)) b->EnableWindow(FALSE);
  }
  SelectColorText(m_strColor);
  return FALSE;  // the focus is set
}

void CAcColor::SelectColorText(const std::string& text) {
  CWnd* edit = GetDlgItem(IDC_COLOR_TEXT);
  if (!edit) return;
  edit->SetWindowText(text);
  edit->SetFocus();
  edit->SendMessage(EM_SETSEL, 0, -1);
}

std::string CAcColor::HitColor(POINT p) const {
  auto cellOf = [&](int id, int columns, int rows, int& column, int& row) {
    CWnd* control = GetDlgItem(id);
    if (!control) return false;
    RECT r;
    control->GetWindowRect(&r);
    if (!Inside(r, p) || r.Width() <= 0 || r.Height() <= 0) return false;
    column = (p.x - r.left) * columns / r.Width();
    row = (p.y - r.top) * rows / r.Height();
    return true;
  };
  int column = 0, row = 0;
  if (cellOf(IDC_STRIP_BASIC, 9, 1, column, row)) return ColorIndexToText(column + 1);
  if (cellOf(IDC_STRIP_GREY, 6, 1, column, row)) return std::to_string(250 + column);
  if (cellOf(IDC_FIELD_UPPER, 24, 5, column, row)) return ColorIndexToText(UpperIndex(column, row));
  if (cellOf(IDC_FIELD_LOWER, 24, 5, column, row)) return ColorIndexToText(LowerIndex(column, row));
  return {};
}

void CAcColor::OnLButtonDown(POINT clientPoint) {
  ClientToScreen(&clientPoint);
  std::string text = HitColor(clientPoint);
  if (!text.empty()) {
    m_strColor = text;
    SelectColorText(text);
  }
}

void CAcColor::OnOK() {
  std::string text = GetDlgItemText(IDC_COLOR_TEXT);
  int index = -1;
  for (const NamedColor& c : kNamedColors)
    if (text == getLangText(c.key)) index = c.index;
  if (index < 0) {
    bool any = false;
    long long value = LeadingDigits(text.c_str(), any);
    if (any && value >= 1 && value <= 255) index = static_cast<int>(value);
  }
  if (index < 0) {
    os::MessageBox(m_hWnd, getLangText("Ausgewählte Farbe ist ungültig"), AfxGetAppName(), os::MB_ICONSTOP);
    SelectColorText(text);
    return;
  }
  m_strColor = text;
  m_nColorIndex = index;
  EndDialog(IDOK);
}

void CAcColor::OnClose() {
  m_upper = gfx::Bitmap();
  m_lower = gfx::Bitmap();
  if (GetDlgItem(IDC_COLOR_TEXT)) m_strColor = GetDlgItemText(IDC_COLOR_TEXT);
  m_nColorIndex = ColorTextToIndex(m_strColor.c_str());
  EndDialog(IDCANCEL);
}

void CAcColor::OnPaint(CDC* dc) {
  // The field and strip controls draw themselves; a palette would be realised here.
  CDialog::OnPaint(dc);
}

LRESULT CAcColor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      OnLButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;  // then the default handling
    case WM_CLOSE:
      OnClose();
      return 0;
    case kQueryNewPalette:
    case kPaletteChanged:
      return 0;  // the display works without a palette: no colours change
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_BY_LAYER) {
        SelectColorText(m_strColor = getLangText("VonLayer"));
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_BY_BLOCK) {
        SelectColorText(m_strColor = getLangText("VonBlock"));
        return 0;
      }
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
