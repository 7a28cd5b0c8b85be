/*
 * Lays out data trees as pages and writes these to page files. WriteTempFile sets the page size,
 * then pairs each document with a template and lays it out either as a form, one band that may run
 * on over pages, or as a list, whose bands are queued in m_placed and then packed onto pages. Both
 * fill bands with fillBand, cut them with splitBand and output them with writeBand. Positions
 * inside a band count from its own top; only writeBand's offsets turn them into page positions.
 */
#include "PrintEngine.h"

#include <algorithm>

namespace {

bool g_inchUnits = false;  // with the page width: process-wide

constexpr int kPageUnitsPerInch = 1322;

// The product is formed in 64 bits, so it can't overflow before the division. For positive values
// half the divisor is added first, which rounds to the nearest: 4960 * 1322 / 600 is 10928.53 and
// gives 10929. A divisor of 0 gives 0.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  long long p = static_cast<long long>(a) * b;
  long long half = (c > 0 ? c : -c) / 2;
  return static_cast<int>((p >= 0) == (c > 0) ? (p + (p >= 0 ? half : -half)) / c
                                              : (p - (p >= 0 ? half : -half)) / c);
}

// Boxes and texts are drawn from top and bottom, lines from y1 and y2, so both pairs must move
// together.
void MoveVertically(PRINTOBJ& o, int dy) {
  o.top += dy;
  o.bottom += dy;
  o.y1 += dy;
  o.y2 += dy;
}

int LargestBottom(const CPagePart& band) {
  // Starting at 0 gives an empty band the height 0, which callers test as "nothing left".
  int bottom = 0;
  for (const PRINTOBJ& o : band.objects) bottom = std::max(bottom, o.bottom);
  return bottom;
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n' || s.back() == '\t'))
    s.pop_back();
  return s;
}

}  // namespace

bool CPrintEngine::PageUnitsAreInches() {
  return g_inchUnits;
}

DynamicFontInfo CPrintEngine::fontOf(const PRINTOBJ& o) {
  DynamicFontInfo info;
  info.face = o.face;
  info.size = o.size;
  info.color = o.color;
  info.angle = o.angle;
  info.bold = o.bold;
  info.italic = o.italic;
  info.underline = o.underline;
  return info;
}

// Created on first use and then kept; texts are measured on it at scale 1.0, independent of the
// output device.
gfx::DC& CPrintEngine::measureDC() {
  if (!m_measureDC) m_measureDC = gfx::DC::CreateCompatibleDC(nullptr);
  return *m_measureDC;
}

void CPrintEngine::WriteTempFile(int page) {
  m_curPage = page;
  // Deletes the page files of the previous run, so it has to come before the first startPageFile.
  reset();
  m_pageCount = 0;
  if (m_dc) {
    int physicalWidth = m_dc->GetDeviceCaps(gfx::PHYSICALWIDTH);
    int physicalHeight = m_dc->GetDeviceCaps(gfx::PHYSICALHEIGHT);
    if (physicalWidth > 0 && physicalHeight > 0) {
      SetPageWidth(MulDiv(physicalWidth, kPageUnitsPerInch, m_dc->GetDeviceCaps(gfx::LOGPIXELSX)));
      m_pageHeight = MulDiv(physicalHeight, kPageUnitsPerInch, m_dc->GetDeviceCaps(gfx::LOGPIXELSY));
      g_inchUnits = true;
    } else {
      // Without a physical paper size m_pageHeight stays as it was, and picture heights are taken
      // in screen pixels.
      SetPageWidth(0);
      g_inchUnits = false;
    }
  }
  measureDC();
  for (CDataTree* tree : m_trees) {
    int next = readMaskTemplate(0);
    bool previousWasList = false;
    m_lastY = 0;
    for (const auto& document : tree->GetChildren()) {
      if (!HasTemplate() || m_templates.empty()) break;
      // A document with layoutFlag 0 uses up no template: the one already read serves the next
      // document.
      if (document->layoutFlag == 0) continue;
      if (m_mode == 0) {
        layoutForm(*document);
      } else if (m_mode == 1) {
        layoutList(*document, previousWasList);
      }
      previousWasList = m_mode == 1;
      m_templates.clear();
      m_placed.clear();
      next = readMaskTemplate(next);
    }
  }
  releaseFontCache();
  m_pageCount = static_cast<int>(m_pageFiles.size());
  // A list leaves its last page open so that a following list can go on below it; here the very
  // last page gets written.
  closePageFile();
}

// Uses only the first template. With a page height of 1000 and lines of 100, a text from 200 to
// 2500 puts 8 lines on the first page, 10 on the second and the remaining 5 on the third.
void CPrintEngine::layoutForm(const CDataTree& document) {
  if (m_templates[0].objects.empty()) return;
  CPagePart band = fillBand(m_templates[0], document);
  // A text running past the page's end goes on over further pages, cut between lines (clipped, the
  // rest was lost); a form without such a text stays one page.
  auto textRunsOn = [this](const CPagePart& b) {
    return std::any_of(b.objects.begin(), b.objects.end(), [this](const PRINTOBJ& o) {
      return o.kind == OBJ_TEXT && o.vBinding != 0 && o.top <= m_pageHeight && o.bottom > m_pageHeight;
    });
  };
  while (true) {
    // The page is opened before the test, so that the final writeBand after the loop also has a
    // page to write to.
    startPageFile();
    if (m_pageHeight < 1 || !textRunsOn(band)) break;
    CPagePart part = splitBand(band, m_pageHeight);
    if (part.objects.empty()) break;  // nothing can be cut: the page shows what it can, as before
    writeBand(part, 0, 0);
    closePageFile();
    if (band.objects.empty() || band.height < 1) return;
  }
  writeBand(band, 0, 0);
  closePageFile();
}

// Works on a copy, so the template stays unfilled for the next record. The order matters: texts
// are filled in first, then growing objects get their real bottom, then the band its height, and
// only then can objects be bound to the band's bottom.
CPagePart CPrintEngine::fillBand(const CPagePart& templ, const CDataTree& node) {
  CPagePart band = templ;
  for (PRINTOBJ& o : band.objects) {
    fillObjectText(node, o);
    if (!o.grows) continue;
    if (o.kind == OBJ_PICTURE) {
      gfx::Bitmap picture;
      if (picture.LoadFile(o.text)) {
        gfx::SIZE himetric = picture.SizeHimetric();
        // The size is in hundredths of a millimetre, 2540 to the inch, and 1270 rounds to the
        // nearest pixel. A picture one inch high gives kScreenDpi pixels and so 1322 page units.
        // If loading fails, the object keeps its template height.
        int pixels = (himetric.cy * gfx::kScreenDpi + 1270) / 2540;
        // Screen pixels become page units when a page unit is 1/1322 inch.
        o.bottom = o.top + (g_inchUnits ? MulDiv(pixels, kPageUnitsPerInch, gfx::kScreenDpi) : pixels);
      }
    } else if (o.kind == OBJ_TEXT) {
      measureGrowingText(o);
    }
  }
  band.height = LargestBottom(band);
  applyBinding(band);
  return band;
}

// Sets the object's bottom from its content. RTF and rich text have their own layouts; plain text
// gets a line feed stored in o.text at each wrap. splitBand cuts at these line feeds and drawPage
// draws line by line from them, so neither wraps again.
void CPrintEngine::measureGrowingText(PRINTOBJ& o) {
  gfx::DC& dc = measureDC();
  if (o.text.rfind("{\\rt", 0) == 0) {
    measureRichBlock(o);
    return;
  }
  if (o.richText) {
    o.rich = std::make_shared<CRichLayout>();
    gfx::RECT rect{o.left, o.top, o.right, o.bottom};
    o.rich->layoutRichText(dc, o.text, rect, o.align, fontOf(o), o.singleLine);
    o.bottom = o.top + o.rich->positionRuns(o.Width(), o.Height(), o.angle, o.singleLine, 1.0);
    return;
  }
  std::string text = TrimEnd(o.text);
  // Drops the CR of each CR LF pair, as only line feeds count as line ends below.
  for (size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos;) text.erase(pos, 1);
  const gfx::Font* old = dc.SelectObject(findFont(fontOf(o))->getFont(dc, 1.0));
  // Words are cut at blanks and line feeds; a blank is a word of its own.
  std::string result, line;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      result += '\n';
      line.clear();
      ++i;
      continue;
    }
    // A paragraph that fits whole needs no cut: no run of its words from its start is wider than it.
    if (line.empty()) {
      size_t paragraphEnd = text.find('\n', i);
      if (paragraphEnd == std::string::npos) paragraphEnd = text.size();
      const std::string_view paragraph = std::string_view(text).substr(i, paragraphEnd - i);
      if (dc.GetTextExtent(paragraph).cx <= o.Width()) {
        result += paragraph;
        i = paragraphEnd;
        continue;
      }
    }
    size_t end = text[i] == ' ' ? i + 1 : text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    // The check for an empty line lets a word wider than the object stand uncut on its own line.
    // With room for 10 equally wide characters, "aaaa bbbb cccc" becomes "aaaa bbbb ", a line feed
    // and "cccc": two lines.
    if (!line.empty() && dc.GetTextExtent(line + word).cx > o.Width()) {
      result += '\n';
      line.clear();
    }
    line += word;
    result += word;
    i = end;
  }
  o.text = result;
  // The height of a line is the font's, whatever the text: measured on nothing, nothing is shaped.
  int lineHeight = dc.GetTextExtent(std::string_view()).cy;
  if (lineHeight == 0) lineHeight = dc.GetTextExtent("W").cy;
  dc.SelectObject(old);
  // One line more than there are line feeds, so an empty text still takes one line. The object can
  // shrink as well as grow.
  o.bottom = o.top + (static_cast<int>(std::count(result.begin(), result.end(), '\n')) + 1) * lineHeight;
}

// Needs an up-to-date band.height: with a height of 300, an object bound to the bottom and ending
// at 120 moves down by 180. Bindings other than 0 and 1 leave the object in place.
void CPrintEngine::applyBinding(CPagePart& band) {
  // Bound objects keep their height and move to the band's top or bottom.
  for (PRINTOBJ& o : band.objects) {
    if (o.vBinding == 0) {
      MoveVertically(o, -o.top);
    } else if (o.vBinding == 1) {
      MoveVertically(o, band.height - o.bottom);
    }
  }
}

void CPrintEngine::placeBand(CPagePart band) {
  if (band.wrapAfter) {
    band.pageBreak = 1;
    // The marker object only requests the page break and must not be printed.
    std::erase_if(band.objects, [](const PRINTOBJ& o) { return o.variable == "PAGE_WRAP"; });
  }
  if (band.height < 1) return;
  m_placed.push_back(std::move(band));
}

// Templates are nested: the first and last are the page's head and foot, and between them each
// level has a head counted from the front and a foot counted from the back. With 6 templates there
// are 2 levels: level 0 uses 1 and 4, level 1 uses 2 and 3. The recursion runs between head and
// foot, so a record's children land between its own two bands.
void CPrintEngine::emitRecordBands(const CDataTree& node, int level) {
  const int n = static_cast<int>(m_templates.size());
  const int levels = (n - 2) / 2;
  if (level >= levels || node.GetChildren().empty()) return;
  for (const auto& child : node.GetChildren()) {
    CPagePart& head = m_templates[static_cast<size_t>(level + 1)];
    placeBand(fillBand(head, *child));
    // The head is saved as a repeating header only once, however many records use it; layoutList
    // later updates its texts.
    if (head.repeat == 1 && !head.savedAsHeader) {
      m_headers.push_back(head);
      head.savedAsHeader = 1;
    }
    emitRecordBands(*child, level + 1);
    placeBand(fillBand(m_templates[static_cast<size_t>(n - level - 2)], *child));
  }
}

// First queues all bands of the document, then fills page after page. A band that fits is written
// whole; otherwise it is split, clipped or left for the next page. Each round has to write or
// shrink something, or the loop would not end.
void CPrintEngine::layoutList(const CDataTree& document, bool continueOnPage) {
  const int headHeight = m_templates.front().height;
  const int footHeight = m_templates.back().height;
  m_placed.clear();
  emitRecordBands(document, 0);
  if (m_placed.empty()) return;
  size_t next = 0;
  bool firstPage = true;
  int y = 0;
  while (next < m_placed.size()) {
    if (!firstPage || !m_continue || !continueOnPage) {
      startPageFile();
      CPagePart head = fillBand(m_templates.front(), document);
      writeBand(head, 0, 0);
      y = headHeight;
    } else {
      // Goes on 10 units below the previous list, without a new page head; clearing m_continue
      // limits this to one use.
      y = m_lastY + 10;
      m_continue = 0;
    }
    firstPage = false;
    for (CPagePart& header : m_headers) {
      // Only heads of a lower level than the next band are repeated, so a head that comes next
      // itself is not printed twice.
      if (header.level < m_placed[next].level) {
        writeBand(header, 0, y);
        y += header.height;
      }
    }
    int room = m_pageHeight - y - footHeight;
    if (room < 1) return;
    const int pageRoom = room;
    bool pageEnded = false;
    bool wroteBand = false;
    while (next < m_placed.size() && m_placed[next].height <= room) {
      CPagePart& band = m_placed[next++];
      writeBand(band, 0, y);
      wroteBand = true;
      y += band.height;
      room -= band.height;
      if (band.repeat == 1) {
        // Repeated heads show the values of the last head written.
        for (CPagePart& header : m_headers) {
          if (header.level != band.level || header.name != band.name) continue;
          for (PRINTOBJ& target : header.objects) {
            if (target.variable == "STATIC") continue;
            for (const PRINTOBJ& source : band.objects) {
              if (source.variable == target.variable) {
                target.text = source.text;
                break;
              }
            }
          }
        }
      }
      if (band.pageBreak) {
        // Moves to the top of the foot, so that m_lastY counts the page as full.
        y = m_pageHeight - footHeight;
        pageEnded = true;
        break;
      }
    }
    if (next < m_placed.size() && !pageEnded) {
      CPagePart& band = m_placed[next];
      // A band taller than a whole page's room would never fit by waiting, so it is split even if
      // its template doesn't ask for it. With 900 units of room per page and 200 left, a band of
      // 1200 is split now, while one of 500 with split 0 waits for the next page.
      if (band.height > pageRoom && band.split == 0) band.split = 1;
      bool progressed = wroteBand;
      // splitBand changes the band even when it cuts nothing off, so the clipping below needs the
      // untouched state.
      CPagePart before = band;
      if (band.split) {
        CPagePart part = splitBand(band, room);
        if (!part.objects.empty()) {
          writeBand(part, 0, y);
          y += part.height;
          progressed = true;
        }
      }
      if (!progressed) {
        // Nothing of the band fits even on a page of its own and nothing can be cut from it: what
        // starts within the room goes on this page, clipped; the rest follows on the next.
        band = std::move(before);
        CPagePart clipped;
        clipped.name = band.name;
        clipped.level = band.level;
        std::vector<PRINTOBJ> rest;
        for (PRINTOBJ& o : band.objects) {
          if (o.top < room) {
            o.bottom = std::min(o.bottom, room);
            o.y1 = std::min(o.y1, room);
            o.y2 = std::min(o.y2, room);
            clipped.objects.push_back(std::move(o));
          } else {
            // With a room of 900, an object from 850 to 1000 is cut off at 900, and one starting
            // at 950 starts at 50 on the next page.
            MoveVertically(o, -room);
            rest.push_back(std::move(o));
          }
        }
        band.objects = std::move(rest);
        band.height = LargestBottom(band);
        clipped.height = LargestBottom(clipped);
        writeBand(clipped, 0, y);
        y += clipped.height;
      }
      if (band.objects.empty() || band.height < 1) ++next;
    }
    m_lastY = y;
    // Filled after the page's bands are written, when updateSums has already seen them.
    CPagePart foot = fillBand(m_templates.back(), document);
    writeBand(foot, 0, m_pageHeight - footHeight);
  }
}

// Moves the rich text lines that end within room to out, as one plain text object per run, and
// leaves the others in o. The top of o stays and its bottom shrinks by the height taken; moving
// the rest is up to the caller.
void CPrintEngine::takeRichLines(PRINTOBJ& o, int room, std::vector<PRINTOBJ>& out) {
  if (!o.rich) return;
  CRichLayout& layout = *o.rich;
  // Must come first: it sets the line heights and run positions read below.
  layout.positionRuns(o.Width(), o.Height(), o.angle, o.singleLine, 1.0);
  int given = 0;
  size_t taken = 0;
  const auto& lines = layout.GetLines();
  while (taken < lines.size() && o.top + given + lines[taken].height <= room) given += lines[taken++].height;
  for (size_t k = 0; k < taken; ++k) {
    for (const CHtmlAtom& atom : lines[k].atoms) {
      if (atom.text.empty() || !atom.font) continue;
      PRINTOBJ run;
      run.kind = OBJ_TEXT;
      run.text = atom.text;
      run.face = atom.font->face;
      run.size = (atom.font->superscript || atom.font->subscript) ? atom.font->size * 3 / 4 : atom.font->size;
      run.color = atom.font->color;
      run.bold = atom.font->bold;
      run.italic = atom.font->italic;
      run.underline = atom.font->underline;
      run.fillColor = o.fillColor;
      run.variable = o.variable;
      run.align = o.align;
      run.vBinding = o.vBinding;
      run.angle = o.angle;
      run.left = run.x1 = o.left + atom.x;
      run.top = run.y1 = o.top + atom.y;
      run.right = run.x2 = run.left + atom.cx;
      run.bottom = run.y2 = run.top + atom.cy;
      out.push_back(std::move(run));
    }
  }
  if (o.frame) {
    PRINTOBJ outline = o;
    outline.kind = OBJ_RECT;
    outline.text.clear();
    outline.rich.reset();
    outline.richText = false;
    // White means no fill when drawn, so the frame can't cover anything. The angle is cleared
    // below because a rectangle with an angle above 0 gets rounded corners.
    outline.fillColor = gfx::RGB(255, 255, 255);
    outline.bottom = std::min(o.bottom, room);
    outline.angle = 0;
    out.push_back(std::move(outline));
  }
  // The rest keeps its lines; the layout is shared with copies, so the object takes its own.
  auto rest = std::make_shared<CRichLayout>(layout);
  rest->dropLines(taken);
  o.rich = std::move(rest);
  o.bottom -= given;
}

// Cuts the band at room: returns the upper part and leaves the rest in band, moved up by room.
// With a room of 500 and lines of 50, a text from 400 to 700 gives 2 lines to the part; its other
// 4 then stand from 0 to 200.
CPagePart CPrintEngine::splitBand(CPagePart& band, int room) {
  CPagePart part;
  part.name = band.name;
  part.repeat = band.repeat;
  part.pageBreak = band.pageBreak;
  part.level = band.level;
  std::vector<PRINTOBJ> rest;
  for (PRINTOBJ& o : band.objects) {
    if (o.bottom <= room) {
      part.objects.push_back(std::move(o));
      continue;
    }
    // Only texts not bound to the top are cut. Other objects crossing the cut go whole into the
    // rest.
    bool straddles = o.kind == OBJ_TEXT && o.top <= room && o.vBinding != 0;
    if (straddles && o.richText && o.rich) {
      takeRichLines(o, room, part.objects);
    } else if (straddles && o.richBlock > 0) {
      splitRichBlock(o, room, part.objects);
    } else if (straddles) {
      gfx::DC& dc = measureDC();
      const gfx::Font* old = dc.SelectObject(findFont(fontOf(o))->getFont(dc, 1.0));
      int lineHeight = std::max(1, dc.GetTextExtent("Wg").cy);
      dc.SelectObject(old);
      size_t cut = 0;
      int lines = 0;
      while (cut < o.text.size() && o.top + (lines + 1) * lineHeight <= room) {
        size_t lf = o.text.find('\n', cut);
        cut = lf == std::string::npos ? o.text.size() : lf + 1;
        ++lines;
      }
      if (lines > 0) {
        PRINTOBJ copy = o;
        copy.text = o.text.substr(0, cut);
        copy.bottom = copy.top + lines * lineHeight;
        o.text.erase(0, cut);
        o.bottom -= lines * lineHeight;
        part.objects.push_back(std::move(copy));
      }
    }
    if (straddles && o.top < room) {
      // The rest of a cut text starts the rest of the band.
      MoveVertically(o, room - o.top);
    }
    // A text whose lines were all taken has no height left and is dropped, or the rest would never
    // become empty.
    if (!(straddles && o.Height() <= 0)) rest.push_back(std::move(o));
  }
  band.objects = std::move(rest);
  part.height = LargestBottom(part);
  applyBinding(part);
  for (PRINTOBJ& o : band.objects) {
    // An object that starts above the cut but could not be cut keeps its old top in the rest.
    if (o.top >= room) MoveVertically(o, -room);
  }
  band.height = LargestBottom(band);
  return part;
}

void CPrintEngine::writeBand(CPagePart& band, int dx, int dy) {
  updateSums(band, m_sums);
  for (PRINTOBJ& o : band.objects) {
    if (o.kind == OBJ_TEXT && o.richText && o.rich) {
      std::vector<PRINTOBJ> runs;
      // takeRichLines uses up lines and shortens the object, so it gets a copy and the band stays
      // as it was.
      PRINTOBJ copy = o;
      takeRichLines(copy, copy.bottom, runs);
      for (const PRINTOBJ& run : runs) writeObjectRecord(run, dx, dy);
      continue;
    }
    writeObjectRecord(o, dx, dy);
  }
}
