// Section buttons, section pages and on/off buttons of the gas dialogs.
#include "RollDlg.h"

#include "MarvekLib.h"
#include "os/Module.h"
#include "ui/Dialog.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cstring>

namespace fuelnet {

namespace {

constexpr int kRollStep = 2000;

// Reads a signed 16-bit word, copied with memcpy because the offset need not be aligned. A word
// beyond the end reads as 0, so a short template cannot cause a read past the buffer.
int16_t rollTemplateWord(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

// The template of a page from the module's resources (the page's own module first when it has one).
std::vector<uint8_t> rollPageTemplate(const CRollDlg& page) {
  CLangResourceScope scope;
  std::span<const uint8_t> bytes;
  // A page with a name is looked up by it and its number is ignored. In both branches the second
  // module is searched only when the first gave no bytes.
  if (!page.getTemplateName().empty()) {
    for (os::HINSTANCE module : {page.getResourceModule(), ui::AfxFindResourceHandle(0, os::RT_DIALOG)})
      if (module && bytes.empty()) bytes = os::FindResource(module, os::RT_DIALOG, page.getTemplateName());
  } else {
    for (os::HINSTANCE module :
         {page.getResourceModule(), ui::AfxFindResourceHandle(page.getTemplateId(), os::RT_DIALOG)})
      if (module && bytes.empty()) bytes = os::FindResource(module, os::RT_DIALOG, page.getTemplateId());
  }
  // Returned as a copy. An empty vector means that the template was not found; measurePage and
  // CRollDlg::Create both test for that.
  return {bytes.begin(), bytes.end()};
}

// A raised (or sunken) frame.
void rollFrame(ui::CDC& dc, const ui::RECT& r, bool sunken) {
  const ui::COLORREF light = ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT);
  const ui::COLORREF dark = ui::GetSysColor(ui::COLOR_BTNSHADOW);
  dc.FrameRect(&r, sunken ? dark : light);
  // Moved in at the left and top only, so the second frame paints over the first one's right and
  // bottom edges. The outer left and top lines keep the first colour, which gives the raised or
  // sunken look.
  const ui::RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
  dc.FrameRect(&inner, sunken ? light : dark);
}

// A bitmap of the language module with its light grey shown as the colour behind it.
bool rollBitmap(int id, ui::COLORREF behind, gfx::Bitmap& out) {
  CLangResourceScope scope;
  // Number 0 stands for no bitmap and gives false, as a failed load does; the callers then draw
  // none.
  return id && ui::LoadMappedBitmap(static_cast<ui::UINT>(id), out, ui::RGB(192, 192, 192), behind);
}

// The caption in the parent's font; the text height.
int rollCaption(ui::CWnd& button, ui::CDC& dc, ui::RECT r, ui::UINT format, bool enabled) {
  ui::CFont* old = nullptr;
  if (ui::CWnd* parent = button.GetParent())
    if (ui::CFont* font = parent->GetFont()) old = dc.SelectObject(font);
  gfx::TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(ui::GetSysColor(enabled ? ui::COLOR_BTNTEXT : ui::COLOR_GRAYTEXT));
  // Text that is not centred starts one text height in from the left. The rectangle is a copy, so
  // the caller's stays as it was.
  if (!(format & gfx::DT_CENTER)) r.left += metrics.tmHeight;
  dc.DrawText(button.GetWindowText(), &r, format | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
  if (old) dc.SelectObject(old);
  return metrics.tmHeight;
}

}  // namespace

// ---- COnOffButton

void COnOffButton::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT r;
  GetClientRect(&r);
  // The lowest byte of onColor is red, then green, then blue: 0x0000FF fills with RGB(255, 0, 0).
  const ui::COLORREF fill = on ? ui::RGB(onColor & 0xFF, onColor >> 8 & 0xFF, onColor >> 16 & 0xFF)
                               : ui::GetSysColor(ui::COLOR_BTNFACE);
  dc->FillSolidRect(&r, fill);
  rollFrame(*dc, r, on != 0);
  gfx::Bitmap picture;
  if (rollBitmap(bitmapId, fill, picture)) {
    // Centred, and one pixel further right and down while on, so that it moves with the sunken
    // frame. In a button 30 wide a picture of 16 starts at (30 - 16 - 2) / 2 + 2 = 8, or at 9 when
    // on. The max keeps a picture larger than the button from starting at a negative position.
    const int x = std::max((r.Width() - picture.Width() - 2) / 2, 0) + (on ? 3 : 2);
    const int y = std::max((r.Height() - picture.Height() - 2) / 2, 0) + (on ? 3 : 2);
    dc->gfx()->DrawBitmap(picture, ui::RECT{x, y, x + picture.Width(), y + picture.Height()});
  }
  rollCaption(*this, *dc, r, gfx::DT_CENTER, IsWindowEnabled() != 0);
}

void COnOffButton::setBitmap(int id) {
  bitmapId = id;
  if (m_hWnd) Invalidate();
}

// Only stores the state and repaints; unlike a click it posts no command to the parent.
void COnOffButton::setOn(int state) {
  on = state;
  if (m_hWnd) Invalidate();
}

ui::LRESULT COnOffButton::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Switching on happens at the press, switching off at the release. From off, a press sets on and
  // its release changes nothing; the next press only notes releaseTurnsOff, and its release clears
  // on. Both messages end here, so the base button does not handle the click too.
  if (message == ui::WM_LBUTTONDOWN) {
    pressed = 1;
    if (!on) {
      on = 1;
      releaseTurnsOff = 0;
    } else {
      releaseTurnsOff = 1;
    }
    Invalidate();
    return 0;
  }
  if (message == ui::WM_LBUTTONUP) {
    pressed = 0;
    if (releaseTurnsOff) on = 0;
    releaseTurnsOff = 0;
    Invalidate();
    // Posted after the state has settled, so the parent's handler reads the final value of on.
    if (ui::CWnd* parent = GetParent())
      parent->PostMessage(ui::WM_COMMAND, static_cast<ui::WPARAM>(GetDlgCtrlID()), 0);
    return 0;
  }
  return ui::CButton::WindowProc(message, wParam, lParam);
}

// ---- CRollDlgButton

bool CRollDlgButton::setPage(CRollDlg* newPage) {
  // An open section was rolled out with the present page's measures, and rollClose needs the same
  // ones to undo it. The caller has to close it before changing pages. The former page is not
  // deleted here.
  if (open) return false;
  page = newPage;
  measurePage();
  return true;
}

void CRollDlgButton::measurePage() {
  // Both stay 0 when there is no page or its template cannot be read.
  pageWidth = extraHeight = 0;
  if (!page) return;
  const std::vector<uint8_t> bytes = rollPageTemplate(*page);
  ui::DialogTemplate tmpl;
  if (bytes.empty() || !ui::ParseDialogTemplate(bytes, tmpl)) return;
  // The extended layout when its size words are plausible, else the standard one.
  int cx = rollTemplateWord(bytes, 22), cy = rollTemplateWord(bytes, 24);
  const int x = rollTemplateWord(bytes, 18), y = rollTemplateWord(bytes, 20);
  if (!(x >= 0 && x <= 5000 && y >= 0 && y <= 2000 && cx > 100 && cx <= 5000 && cy > 10 && cy <= 2000)) {
    cx = rollTemplateWord(bytes, 14);
    cy = rollTemplateWord(bytes, 16);
  }
  // The page has no window yet: the dialog base units of its font convert.
  const ui::SIZE base = ui::DialogBaseUnits(tmpl);
  // Horizontal dialog units are quarters of the base width, vertical ones eighths of the base
  // height. A page of 200 by 160 units with a base of 6 by 13 gives a width of 300 and a height of
  // 260 * 0.92, cut to 239.
  pageWidth = cx * base.cx / 4;
  extraHeight = static_cast<int>(cy * base.cy / 8 * 0.92);
  // Before the first paint the header's height is not yet known and settleHeader subtracts it
  // later. Just one of the two places may do so for a measurement.
  if (!firstPaint) extraHeight -= headerHeight;
}

// Takes the closed button's client height as the header height. It therefore has to run before the
// window grows, which is why rollOpen calls it before resizing. Clearing firstPaint keeps the
// height from being subtracted twice: 239 with a header of 24 leaves 215.
void CRollDlgButton::settleHeader() {
  if (!firstPaint || !m_hWnd) return;
  firstPaint = 0;
  ui::RECT client;
  GetClientRect(&client);
  headerHeight = client.Height();
  extraHeight -= headerHeight;
}

bool CRollDlgButton::inHeader(ui::LPARAM point) const {
  ui::RECT client;
  GetClientRect(&client);
  const int x = ui::GET_X_LPARAM(point), y = ui::GET_Y_LPARAM(point);
  // A button widened for its page still reacts only over the width it had when closed, the part
  // OnPaint draws as header.
  const int width = widthBeforeOpening && open ? widthBeforeOpening : client.Width();
  return x >= 0 && x < width && y >= 0 && y < headerHeight;
}

// Windows after this one in the z-order count as lying below it, so the order of creation has to
// match the layout. SWP_NOZORDER keeps that order while the loop walks along it. A negative dy
// moves them up.
void CRollDlgButton::moveFollowingSiblings(int dy) {
  ui::CWnd* parent = GetParent();
  if (!parent) return;
  ui::RECT mine;
  GetWindowRect(&mine);
  for (ui::CWnd* sibling = GetWindow(ui::GW_HWNDNEXT); sibling;
       sibling = sibling->GetWindow(ui::GW_HWNDNEXT)) {
    ui::RECT r;
    sibling->GetWindowRect(&r);
    // SetWindowPos takes a child's position in its parent's client coordinates, not in screen
    // ones.
    parent->ScreenToClient(&r);
    sibling->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOZORDER);
  }
}

bool CRollDlgButton::rollOpen() {
  SetFocus();
  settleHeader();
  ui::CWnd* parent = GetParent();
  if (parent && GetWindow(ui::GW_HWNDNEXT)) {
    parent->SendMessage(WM_EXDIALOG_GROW, 0, extraHeight);
    moveFollowingSiblings(extraHeight);
  }
  if (!page) return false;
  ui::RECT r;
  GetWindowRect(&r);
  if (parent) parent->ScreenToClient(&r);
  // Kept before any widening; rollClose, inHeader and OnPaint go back to this width.
  widthBeforeOpening = r.Width();
  int width = r.Width();
  int height = r.Height();
  // Steps of 2000 pixels; the last is cut to what remains less one pixel.
  for (rolledHeight = 0; rolledHeight < extraHeight; rolledHeight += kRollStep) {
    // An extraHeight of 4500 adds 2000, 2000 and 499.
    height += rolledHeight + kRollStep > extraHeight ? extraHeight - rolledHeight - 1 : kRollStep;
    if (widenToPage) width = std::max(width, pageWidth);
    pageWidth = width;
    SetWindowPos(nullptr, r.left, r.top, width, height, ui::SWP_NOMOVE | ui::SWP_NOZORDER);
    Invalidate();
  }
  // The loop ends on a multiple of the step, 6000 for a height of 4500. rollClose counts down from
  // this value, so it has to be the real height.
  rolledHeight = extraHeight;
  ui::RECT client;
  GetClientRect(&client);
  ui::RECT place{client.left + 4, headerHeight + 2, client.right - 4, client.bottom - 8};
  // Create leaves the page hidden, so it is first moved into place below the header and only then
  // shown.
  if (!page->m_hWnd) page->Create(this);
  if (page->m_hWnd) {
    page->MoveWindow(&place);
    page->ShowWindow(ui::SW_SHOW);
  }
  Invalidate();
  for (ui::CWnd* sibling = GetWindow(ui::GW_HWNDNEXT); sibling; sibling = sibling->GetWindow(ui::GW_HWNDNEXT))
    sibling->Invalidate();
  open = 1;
  return true;
}

bool CRollDlgButton::rollClose() {
  ui::CWnd* parent = GetParent();
  ui::RECT r;
  GetWindowRect(&r);
  if (parent) parent->ScreenToClient(&r);
  int height = r.Height();
  bool told = false;
  for (int left = rolledHeight; left > 0; left -= kRollStep) {
    // Takes back the steps of rollOpen, the one pixel included: 4500 goes down by 2000, 2000 and
    // 499.
    height -= left < kRollStep ? left - 1 : kRollStep;
    SetWindowPos(nullptr, 0, 0, r.Width(), height, ui::SWP_NOMOVE | ui::SWP_NOZORDER);
    // The parent is told once with the whole height, not at each step.
    if (!told && parent) {
      parent->SendMessage(WM_EXDIALOG_SHRINK, 0, extraHeight);
      told = true;
    }
  }
  if (widenToPage && widthBeforeOpening)
    SetWindowPos(nullptr, 0, 0, widthBeforeOpening, height, ui::SWP_NOMOVE | ui::SWP_NOZORDER);
  rolledHeight = 0;
  if (page && page->m_hWnd) {
    page->UpdateData(ui::TRUE);  // a closed section keeps what was entered
    // Only the window goes. The page object stays, and the next rollOpen creates a window for it
    // again.
    page->DestroyWindow();
  }
  moveFollowingSiblings(-extraHeight);
  open = 0;
  return true;
}

void CRollDlgButton::OnPaint(ui::CDC* dc) {
  // The header's height has to be known before the header is drawn with it.
  settleHeader();
  if (!dc) return;
  ui::RECT client;
  GetClientRect(&client);
  const int width =
      open && widthBeforeOpening ? std::min(widthBeforeOpening, client.Width()) : client.Width();
  const ui::RECT header{0, 0, width, headerHeight};
  const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
  dc->FillSolidRect(&client, face);
  rollFrame(*dc, header, pressedOnHeader != 0);
  const bool enabled = IsWindowEnabled() != 0;
  const int textHeight = rollCaption(*this, *dc, header, 0, enabled);
  gfx::Bitmap arrow;
  // A disabled section shows no arrow, and an arrow that fails to load is left out.
  if (enabled && rollBitmap(open ? 26129 : 26128, face, arrow)) {
    // Centred in a square of 1.3 text heights at the header's right end, a third of the text in.
    const int square = static_cast<int>(textHeight * 1.3);
    const int right = width - textHeight / 3;
    // With a text height of 16 and a header 200 wide, the square is 20 and its right end 195; an
    // arrow 9 wide starts at 195 - 20 + 5 = 180.
    const int x = right - square + (square - arrow.Width()) / 2;
    const int y = (headerHeight - arrow.Height()) / 2;
    dc->gfx()->DrawBitmap(arrow, ui::RECT{x, y, x + arrow.Width(), y + arrow.Height()});
  }
}

ui::LRESULT CRollDlgButton::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WM_ROLLDLG_OPEN:
      // The result is false when the section is already open, so a repeated request does not grow
      // the dialog again.
      return !open && rollOpen();
    case WM_ROLLDLG_CLOSE:
      return open && rollClose();
    case ui::WM_LBUTTONDOWN:
      if (inHeader(lParam)) {
        pressed = pressedOnHeader = 1;
        // With the mouse captured, the release arrives here even when the pointer has left the
        // button.
        ui::SetCapture(m_hWnd);
        return 0;
      }
      break;
    case ui::WM_LBUTTONUP:
      // Where the release happens is not tested: a press that began on the header toggles the
      // section. Without a page it only redraws the button.
      if (pressedOnHeader) {
        pressed = pressedOnHeader = 0;
        if (page) open ? rollClose() : rollOpen();
        ui::ReleaseCapture();
        Invalidate();
        return 0;
      }
      break;
    case ui::WM_DESTROY:
      // A page still showing goes with its button.
      if (page && page->m_hWnd) {
        // The window goes first, while the object can still take over its controls' values in
        // WM_DESTROY. The delete requires a page made with new; a page without a window is not
        // deleted here.
        page->DestroyWindow();
        delete page;
        page = nullptr;
      }
      break;
    default:
      break;
  }
  return ui::CButton::WindowProc(message, wParam, lParam);
}

// ---- CRollDlg

CRollDlg::CRollDlg(const std::string& name, ui::CWnd* parent, os::HINSTANCE module)
    : CDllDialog(0, parent), templateName(name), resourceModule(module) {}

CRollDlg::CRollDlg(ui::UINT id, ui::CWnd* parent, os::HINSTANCE module)
    : CDllDialog(id, parent), templateId(id), resourceModule(module) {}

ui::BOOL CRollDlg::Create(ui::CWnd* newOwner) {
  owner = newOwner;
  CLangResourceScope scope;
  ui::BOOL made = ui::FALSE;
  // A page known only by number takes the base class's way; one with a name or its own module is
  // built from the bytes found by rollPageTemplate.
  if (templateName.empty() && !resourceModule) {
    made = CDialog::Create(templateId, newOwner);
  } else {
    std::vector<uint8_t> bytes = rollPageTemplate(*this);
    made = !bytes.empty() && CDialog::CreateIndirect(bytes, newOwner);
  }
  // Hidden until rollOpen has given the page its place.
  if (made) ShowWindow(ui::SW_HIDE);
  return made;
}

ui::BOOL CRollDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (ui::CWnd* first = GetDlgItem(1)) first->SetFocus();
  return ui::TRUE;
}

// The base is not called, so Escape does not close the page by itself; the key is passed to the
// owner, the section button.
void CRollDlg::OnCancel() {
  if (owner) owner->PostMessage(ui::WM_KEYDOWN, ui::VK_ESCAPE, 0);
}

ui::BOOL CRollDlg::PreTranslateMessage(ui::MSG* msg) {
  if (msg->message == ui::WM_KEYDOWN && msg->wParam == ui::VK_RETURN) {
    ui::HWND focus = ui::GetFocus();
    const bool multiLine = focus && ui::GetClassName(focus) == "Edit" &&
                           (ui::GetWindowLong(focus, ui::GWL_STYLE) & ui::ES_MULTILINE);
    // Return moves on to the next field like Tab instead of pressing a default button, but still
    // starts a new line in a multi-line edit field. The message is changed before the base sees
    // it.
    if (!multiLine) msg->wParam = ui::VK_TAB;
  }
  return CDllDialog::PreTranslateMessage(msg);
}

ui::BOOL mvkBauteilSubDialog::OnInitDialog() {
  CRollDlg::OnInitDialog();
  // Writes the page's fields into the new controls, so a section opened again shows what rollClose
  // took over.
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

// Takes over the entries also when the page goes without rollClose, as when its button is
// destroyed with the section open.
ui::LRESULT mvkBauteilSubDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Only while the controls are still there: the windows here end a window's children before it.
  if (message == ui::WM_DESTROY && ui::GetWindow(m_hWnd, ui::GW_CHILD)) UpdateData(ui::TRUE);
  return CRollDlg::WindowProc(message, wParam, lParam);
}

}  // namespace fuelnet
