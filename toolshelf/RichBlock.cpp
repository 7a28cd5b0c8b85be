/*
 * Breaks RTF blocks into lines to measure them, split them between pages and draw them.
 * measureRichBlock comes first: it moves the RTF into m_richBlocks and leaves its number in the
 * object. splitRichBlock and drawRichBlock lay that stored text out again for the range blockStart
 * to blockEnd, so the pieces of one block share one text. Drawing also measures with measureDC and
 * the object's width, which keeps its line breaks equal to the measured ones.
 */
#include "PrintEngine.h"
#include "gfx/Rtf.h"

#include <algorithm>

namespace {

// The rich-edit formatting works in twips while page units are 1/1322 inch: a rectangle is widened
// by 1073/1000 for it. Scaling the fonts down by the same factor gives the same lines.
constexpr int kTwipsFactor = 1073;

// A piece of a run up to and including the next blank; firstChar counts characters from the start
// of the whole block, not of the range laid out.
struct Word {
  std::string text;
  int firstChar = 0;
  DynamicFontInfo font;
  bool lineEnd = false;  // a paragraph or line end
  int cx = 0;
  int height = 0;
  int ascent = 0;
};

struct Line {
  std::vector<Word> words;
  int firstChar = 0;
  int height = 0;
  int ascent = 0;
};

int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The block's characters from start to end (end -1: all) as lines within width.
std::vector<Line> LayoutBlock(gfx::DC& dc, const std::string& rtf, const PRINTOBJ& o, int start, int end,
                              int width) {
  std::vector<Word> words;
  int index = 0;
  for (const gfx::RtfRun& run : gfx::ParseRtf(rtf)) {
    DynamicFontInfo font = CPrintEngine::fontOf(o);
    if (font.face.empty()) font.face = "Arial";
    font.bold = run.bold;
    font.italic = run.italic;
    font.underline = run.underline;
    font.angle = 0;
    font.size = 0;
    // Points in twips, scaled to page units.
    int height = -(run.halfPoints * 10 * 1000 / kTwipsFactor);
    size_t i = 0;
    while (i < run.text.size()) {
      size_t stop = run.text.find_first_of(" \n", i);
      size_t cut = stop == std::string::npos ? run.text.size() : stop + 1;
      Word w;
      w.text = run.text.substr(i, cut - i);
      w.firstChar = index;
      w.lineEnd = !w.text.empty() && w.text.back() == '\n';
      if (w.lineEnd) w.text.pop_back();
      w.font = font;
      // A 12 point run has 24 half points: 24 * 10 * 1000 / 1073 gives 223 after integer division.
      w.height = height;
      // Counted also for words skipped below, and with the line end removed above, so that
      // positions agree between layouts.
      index += CodePoints(run.text.substr(i, cut - i));
      i = cut;
      if (w.firstChar < start || (end >= 0 && w.firstChar >= end)) continue;
      words.push_back(std::move(w));
    }
  }
  std::vector<Line> lines;
  int used = 0;
  bool open = false;
  for (Word& w : words) {
    gfx::Font font =
        gfx::Font::Create(w.height, 0, 0, 0, w.font.bold ? gfx::FW_BOLD : gfx::FW_NORMAL, w.font.italic,
                          w.font.underline, false, gfx::DEFAULT_CHARSET, w.font.face);
    const gfx::Font* old = dc.SelectObject(&font);
    gfx::TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    w.cx = dc.GetTextExtent(w.text).cx;
    dc.SelectObject(old);
    int lineHeight = tm.tmHeight;
    w.ascent = tm.tmAscent;
    // used > 0 lets a first word wider than the line stay there instead of leaving an empty line
    // before it.
    if (!open || (used > 0 && used + w.cx > width)) {
      lines.push_back({});
      lines.back().firstChar = w.firstChar;
      used = 0;
      open = true;
    }
    Line& line = lines.back();
    line.height = std::max(line.height, lineHeight);
    line.ascent = std::max(line.ascent, w.ascent);
    used += w.cx;
    bool ends = w.lineEnd;
    line.words.push_back(std::move(w));
    if (ends) open = false;
  }
  return lines;
}

int TotalHeight(const std::vector<Line>& lines) {
  int h = 0;
  for (const Line& l : lines) h += l.height;
  return h;
}

}  // namespace

void CPrintEngine::measureRichBlock(PRINTOBJ& o) {
  m_richBlocks.push_back(o.text);
  // Numbered from 1, so the range checks below treat 0 as no block. The text is emptied next, so a
  // second call would store an empty block.
  o.richBlock = static_cast<int>(m_richBlocks.size());
  o.text.clear();
  o.blockStart = 0;
  o.blockEnd = -1;
  auto lines = LayoutBlock(measureDC(), m_richBlocks.back(), o, 0, -1, o.Width());
  o.bottom = o.top + TotalHeight(lines);
}

// room is the lowest allowed bottom position, not a height. With top 100, three lines of 200 and
// room 550, two lines fit: the copy ends at 500, and o keeps the third with bottom 300. o.top is
// not moved, and a bottom equal to top means nothing is left.
void CPrintEngine::splitRichBlock(PRINTOBJ& o, int room, std::vector<PRINTOBJ>& out) {
  if (o.richBlock < 1 || o.richBlock > static_cast<int>(m_richBlocks.size())) return;
  auto lines = LayoutBlock(measureDC(), m_richBlocks[static_cast<size_t>(o.richBlock - 1)], o,
                           std::max(0, o.blockStart), o.blockEnd, o.Width());
  int fitted = 0;
  size_t k = 0;
  while (k < lines.size() && o.top + fitted + lines[k].height <= room) fitted += lines[k++].height;
  int rest = TotalHeight(lines) - fitted;
  if (k > 0) {
    PRINTOBJ copy = o;
    // The copy ends where the rest begins, at the start of a line, so no character is lost or
    // doubled.
    copy.blockEnd = k < lines.size() ? lines[k].firstChar : o.blockEnd;
    copy.bottom = copy.top + fitted;
    out.push_back(std::move(copy));
  }
  if (k < lines.size()) {
    o.blockStart = lines[k].firstChar;
    o.bottom = o.top + rest;
  } else {
    o.bottom = o.top;  // nothing left
  }
}

void CPrintEngine::drawRichBlock(gfx::DC& dc, const PRINTOBJ& o) {
  if (o.richBlock < 1 || o.richBlock > static_cast<int>(m_richBlocks.size())) return;
  auto lines = LayoutBlock(measureDC(), m_richBlocks[static_cast<size_t>(o.richBlock - 1)], o,
                           std::max(0, o.blockStart), o.blockEnd, o.Width());
  int saved = dc.SaveDC();
  dc.IntersectClipRect(o.left, o.top, o.right + 1, o.bottom + 1);
  int y = o.top;
  for (const Line& line : lines) {
    int x = o.left;
    for (const Word& w : line.words) {
      gfx::Font font =
          gfx::Font::Create(w.height, 0, 0, 0, w.font.bold ? gfx::FW_BOLD : gfx::FW_NORMAL, w.font.italic,
                            w.font.underline, false, gfx::DEFAULT_CHARSET, w.font.face);
      const gfx::Font* old = dc.SelectObject(&font);
      // Words with a smaller ascent start lower, which puts a line on one baseline: with ascents
      // of 200 and 150 the second starts 50 lower.
      dc.TextOut(x, y + line.ascent - w.ascent, w.text);
      dc.SelectObject(old);
      x += w.cx;
    }
    y += line.height;
  }
  dc.RestoreDC(saved);
}
