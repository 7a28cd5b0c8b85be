/*
 * Prints the label data page by page, for a preview or as a print job. OnBeginPrinting has to run
 * first, since it builds the fonts and the scale that page output uses; OnEndPrinting undoes it.
 * For a page, LabelPagePlaces works out which copies go where, and PrintLabel draws each at its
 * place. PrintJob runs the same steps itself on a printer context.
 */
#include "LabelView.h"

#include "ProNode.h"
#include "ui/MulDiv.h"
#include "ui/PrintSetupDialog.h"

namespace {
void labelReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // cannot loop.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

gfx::Font MakeLabelFont(const CLabelStyle& s) {
  gfx::LOGFONT lf;
  // The height is passed on unchanged; the caller must already have converted it to device units
  // and chosen its sign.
  lf.lfHeight = s.height;
  lf.lfWidth = s.width;
  lf.lfEscapement = s.escapement;
  lf.lfOrientation = s.orientation;
  lf.lfWeight = s.weight;
  lf.lfItalic = s.italic != 0;
  lf.lfUnderline = s.underline != 0;
  lf.lfStrikeOut = s.strikeOut != 0;
  lf.lfCharSet = s.charSet;
  lf.lfFaceName = s.faceName;
  return gfx::Font(lf);
}

int LabelStyleOfAttribute(const std::string& name) {
  if (name != "Text" && name != "Highlight" && name != "Header") return -1;
  // The third character tells the three accepted names apart: 'x' in "Text", 'g' in "Highlight",
  // 'a' in "Header".
  return name[2] == 'x' ? kStyleText : name[2] == 'g' ? kStyleHighlight : kStyleHeader;
}

std::vector<std::string> LabelValueFields(const std::string& value) {
  std::vector<std::string> fields;
  std::string field;
  ProNodeSetTextPos(value.c_str());
  for (;;) {
    ProNodeReadString(field, true);
    // The first empty field ends the list, so fields after it are not read.
    if (field.empty()) break;
    std::string unified = field;
    // Written "\n", CR LF and a bare line feed all become "&n" first and CR LF last. CR LF must be
    // replaced before the bare line feed, or its carriage return would be left over. An "&n"
    // already in the text becomes a line break too.
    labelReplaceAll(unified, "\\n", "&n");
    labelReplaceAll(unified, "\r\n", "&n");
    labelReplaceAll(unified, "\n", "&n");
    labelReplaceAll(unified, "&n", "\r\n");
    fields.push_back(std::move(unified));
  }
  return fields;
}

CLabelView::CLabelView(CLabelDoc& doc, bool drawFrames, int labelsPerPage, int pages,
                       const ui::CPrintSetupDialog* setup)
    : doc_(doc), drawFrames_(drawFrames), labelsPerPage_(labelsPerPage), pages_(pages), setup_(setup) {}

ui::BOOL CLabelView::OnPreparePrinting(ui::CPrintInfo& info) {
  info.minPage = 1;
  info.maxPage = pages_;
  return ui::TRUE;
}

void CLabelView::OnBeginPrinting(gfx::DC* dc, ui::CPrintInfo&) {
  // A second call before OnEndPrinting does nothing, so the fonts are not rebuilt while one of
  // them is selected.
  if (!dc || begun_) return;
  dc_ = dc;
  const int dpi = dc->GetDeviceCaps(gfx::LOGPIXELSX);
  for (size_t i = 0; i < fonts_.size(); ++i) {
    CLabelStyle style = doc_.styles[i];
    // Divides by 600 where the screen conversion uses 720, and makes the height positive, which
    // means cell height: 80 tenths at 600 dpi give 80 device units.
    const int height = ui::MulDiv(style.height, dpi, 600);
    style.height = height < 0 ? -height : height;
    fonts_[i] = MakeLabelFont(style);
  }
  previousFont_ = dc->SelectObject(&fonts_[kStyleText]);
  // Every letter other than 'l' and 'c' counts as right.
  alignment_ = doc_.alignment == 'l' ? 0 : doc_.alignment == 'c' ? 1 : 2;
  begun_ = true;
  scale_ = ComputeLabelScale(*dc, doc_.def.unit);
}

void CLabelView::OnPrint(gfx::DC* dc, ui::CPrintInfo& info) {
  if (dc) PrintPage(*dc, info.currentPage);
}

void CLabelView::OnEndPrinting() {
  // Takes the view's own font out of the context, as PrintLabel leaves its last one selected.
  if (dc_ && previousFont_) dc_->SelectObject(previousFont_);
  dc_ = nullptr;
  previousFont_ = nullptr;
  begun_ = false;
}

void CLabelView::OnFilePrint() {
  PrintJob();
}

bool CLabelView::PrintJob() {
  if (!setup_) return false;
  // From the preview's tool bar: the preview keeps its own fonts and scale, the job gets the printer's.
  if (begun_) {
    CLabelView job(doc_, drawFrames_, labelsPerPage_, pages_, setup_);
    return job.PrintJob();
  }
  std::unique_ptr<gfx::DC> dc = setup_->CreatePrinterDC(doc_.title);
  if (!dc) return false;
  ui::CPrintInfo info;
  OnPreparePrinting(info);
  OnBeginPrinting(dc.get(), info);
  bool ok = dc->StartDoc(doc_.title) > 0;
  for (int page = 1; ok && page <= pages_; ++page) {
    dc->StartPage();
    PrintPage(*dc, page);
    ok = dc->EndPage() > 0;
  }
  // EndDoc stands first so that it also runs when a page has failed; ok then still stays false.
  ok = dc->EndDoc() > 0 && ok;
  OnEndPrinting();
  return ok;
}

std::vector<CLabelPlace> LabelPagePlaces(const CProNodeBase* data, const CLabelDef& def,
                                         const CLabelScale& scale, int labelsPerPage, int page) {
  std::vector<CLabelPlace> places;
  if (!data) return places;
  // Passes over the copies of earlier pages: page 3 with 24 labels each skips 48. labelsPerPage
  // must therefore match what the same definition and scale fit on a page, or copies would be lost
  // or repeated between pages.
  long skip = static_cast<long>(page - 1) * labelsPerPage;
  double x = def.L(5), y = def.L(6);
  for (const auto& child : data->Nodes()) {
    if (child->name != "Label") continue;
    for (int copy = LabelCopies(*child); copy > 0; --copy) {
      if (skip > 0) {
        --skip;
        continue;
      }
      places.push_back({child.get(), x, y});
      // The page is full; the copies left over belong to the next page.
      if (!NextLabelPosition(def, scale, x, y)) return places;
    }
  }
  return places;
}

void CLabelView::PrintPage(gfx::DC& dc, int page) {
  for (const CLabelPlace& place : LabelPagePlaces(doc_.data, doc_.def, scale_, labelsPerPage_, page))
    PrintLabel(dc, *place.label, place.x, place.y);
}

// Goes through the content twice: the first pass adds up the text heights, the second draws from
// the offset that centres the block vertically. Both must skip the same attributes. Returns what
// was drawn, with rectangles and heights.
std::vector<CLabelLine> CLabelView::PrintLabel(gfx::DC& dc, const CProNodeBase& label, double x, double y) {
  std::vector<CLabelLine> lines;
  const CLabelDef& def = doc_.def;
  const CLabelScale& s = scale_;
  const double w = def.L(1), h = def.L(2);
  if (drawFrames_)
    dc.Rectangle(static_cast<int>(x * s.sx) - s.offsetX, static_cast<int>(y * s.sy) - s.offsetY,
                 static_cast<int>((x + w) * s.sx) - s.offsetX, static_cast<int>((y + h) * s.sy) - s.offsetY);
  const CProNodeBase* content = label.FindNode("Content");
  if (!content) return lines;
  const int available = static_cast<int>((h - def.L(10) - def.L(12)) * s.sy);
  int measured = 0;
  for (const auto& att : content->Atts()) {
    int style = LabelStyleOfAttribute(att->name);
    if (style < 0) continue;
    dc.SelectObject(&fonts_[static_cast<size_t>(style)]);
    for (const std::string& field : LabelValueFields(att->value)) {
      gfx::RECT r{0, 0, s.physWidth, 100};
      measured +=
          dc.DrawText(field, r, gfx::DT_CALCRECT | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX | gfx::DT_CENTER);
    }
  }
  // With 320 units available and 100 measured the text starts 110 below the inner top margin. Text
  // that is too tall starts at the margin and is clipped at the bottom.
  int offset = (available - measured) / 2;
  if (offset < 0) offset = 0;
  const unsigned align = alignment_ == 0 ? gfx::DT_LEFT : alignment_ == 1 ? gfx::DT_CENTER : gfx::DT_RIGHT;
  for (const auto& att : content->Atts()) {
    int style = LabelStyleOfAttribute(att->name);
    if (style < 0) continue;
    dc.SelectObject(&fonts_[static_cast<size_t>(style)]);
    dc.SetTextColor(doc_.styles[static_cast<size_t>(style)].color);
    for (const std::string& field : LabelValueFields(att->value)) {
      // Only the top moves down with offset; the other edges stay those of the inner text area.
      gfx::RECT r{static_cast<int>((x + def.L(9)) * s.sx) - s.offsetX,
                  static_cast<int>((y + def.L(10)) * s.sy) + offset - s.offsetY,
                  static_cast<int>((x + w - def.L(11)) * s.sx) - s.offsetX,
                  static_cast<int>((y + h - def.L(12)) * s.sy) - s.offsetY};
      // Restoring lifts the clip rectangle again; without that, each field would be clipped to the
      // overlap with all earlier ones.
      const int saved = dc.SaveDC();
      dc.IntersectClipRect(r.left, r.top, r.right, r.bottom);
      const int height = dc.DrawText(field, r, align | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX);
      dc.RestoreDC(saved);
      lines.push_back({field, style, r, height});
      // The next field starts below the height really drawn, including wrapped lines.
      offset += height;
    }
  }
  return lines;
}
