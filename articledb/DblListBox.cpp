#include "MatDialogs.h"

#include "gfx/Objects.h"
#include "ui/Gdi.h"

#include <algorithm>

namespace {

ui::COLORREF Lighten(ui::COLORREF color, int percent) {
  auto channel = [percent](int v) { return v + (255 - v) * percent / 100; };
  return ui::RGB(channel(gfx::GetRValue(color)), channel(gfx::GetGValue(color)),
                 channel(gfx::GetBValue(color)));
}

ui::COLORREF SelectionOf(ui::COLORREF window, ui::COLORREF highlight) {
  auto channel = [](int w, int h) {
    int mixed = (7 * w + 3 * h) / 10;
    return (mixed * 225 + 127) / 255;  // rounded to the nearest
  };
  return ui::RGB(channel(gfx::GetRValue(window), gfx::GetRValue(highlight)),
                 channel(gfx::GetGValue(window), gfx::GetGValue(highlight)),
                 channel(gfx::GetBValue(window), gfx::GetBValue(highlight)));
}

}  // namespace

matdb::CDblListBox::CDblListBox() {
  ui::COLORREF window = ui::GetSysColor(ui::COLOR_WINDOW);
  ui::COLORREF highlight = ui::GetSysColor(ui::COLOR_HIGHLIGHT);
  ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
  selectionColor = SelectionOf(window, highlight);
  frameColor = highlight;
  stripe90 = Lighten(face, 90);
  stripe50 = Lighten(face, 50);
  stripe65 = Lighten(face, 65);
  stripe30 = Lighten(face, 30);
}

matdb::CDblListBox::~CDblListBox() {
  pictures_.clear();
}

void matdb::CDblListBox::ResetContent() {
  pictures_.clear();
  if (m_hWnd) ui::CListBox::ResetContent();
}

void matdb::CDblListBox::SetPicture(int index, std::unique_ptr<gfx::Bitmap> picture) {
  if (index < 0) return;
  if (pictures_.size() <= static_cast<size_t>(index)) pictures_.resize(static_cast<size_t>(index) + 1);
  pictures_[static_cast<size_t>(index)] = std::move(picture);
}

const gfx::Bitmap* matdb::CDblListBox::PictureAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= pictures_.size()) return nullptr;
  const gfx::Bitmap* picture = pictures_[static_cast<size_t>(index)].get();
  return picture && !picture->IsEmpty() ? picture : nullptr;
}

void matdb::CDblListBox::MeasureItem(ui::MEASUREITEMSTRUCT* mis) {
  if (!mis) return;
  std::string text = GetText(static_cast<int>(mis->itemID));
  int lines = lineCount_;
  if (lines == 0) lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  ui::CClientDC dc(this);
  if (ui::CFont* font = GetFont()) dc.SelectObject(font);
  ui::SIZE extent = dc.GetTextExtent(text);
  int height = static_cast<int>(extent.cy * lines * 1.1);
  if (const gfx::Bitmap* picture = PictureAt(static_cast<int>(mis->itemID)))
    if (height <= picture->Height() + 4) height = picture->Height() + 4;
  mis->itemHeight = static_cast<ui::UINT>(std::max(height, 1));
}

void matdb::CDblListBox::DrawItem(ui::DRAWITEMSTRUCT* dis) {
  if (!dis || !dis->hDC || static_cast<int>(dis->itemID) < 0) return;
  ui::CDC& dc = *dis->hDC;
  int index = static_cast<int>(dis->itemID);
  bool enabled = IsWindowEnabled();
  bool selected = (dis->itemState & ui::ODS_SELECTED) != 0;
  ui::COLORREF back;
  if (enabled)
    back = selected ? selectionColor : (index % 2 ? stripe90 : stripe50);
  else
    back = selected ? selectionColor : (index % 2 ? stripe65 : stripe30);
  ui::RECT item = dis->rcItem;
  dc.FillSolidRect(&item, back);
  if (enabled && selected && (dis->itemAction & (ui::ODA_DRAWENTIRE | ui::ODA_SELECT)))
    dc.FrameRect(&item, frameColor);
  ui::RECT textRect{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2};
  if (const gfx::Bitmap* picture = PictureAt(index)) {
    if (gfx::DC* target = dc.gfx())
      target->DrawBitmap(*picture, gfx::RECT{item.left + 2, item.top + 2, item.left + 2 + picture->Width(),
                                             item.top + 2 + picture->Height()});
    textRect.left = std::max<int>(textRect.left, item.left + picture->Width() + 4);
  }
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(enabled ? ui::RGB(0, 0, 0) : ui::RGB(0xB4, 0xB4, 0xB4));
  if (ui::CFont* font = GetFont()) dc.SelectObject(font);
  dc.DrawText(GetText(index), &textRect, gfx::DT_NOPREFIX | gfx::DT_WORDBREAK);
}

int matdb::CDblListBox::CompareItem(ui::COMPAREITEMSTRUCT*) {
  return 1;  // the new item follows: insertion order
}

ui::BOOL matdb::CDblListBox::OnEraseBkgnd(ui::CDC* dc) {
  if (!dc) return ui::TRUE;
  ui::RECT client;
  GetClientRect(&client);
  if (IsWindowEnabled()) {
    dc->FillSolidRect(&client, GetCount() % 2 ? stripe90 : stripe50);
  } else {
    if (GetCount() == 0) AddString("");
    dc->FillSolidRect(&client, ui::GetSysColor(ui::COLOR_BTNFACE));
  }
  return ui::TRUE;
}
