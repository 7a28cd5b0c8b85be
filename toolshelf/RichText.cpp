/*
 * Lays out text with a small set of HTML tags and draws it, level or in quarter turns.
 * layoutRichText cuts the text at tags; applyTag changes the current state in m_state, and addText
 * and addWord turn the text between into measured atoms on lines. positionRuns then gives the
 * atoms their coordinates, and drawRichText runs both steps and prints. Fonts come from a cache
 * shared between layouts and are found by their description. Words are measured at zoom 1.0, and
 * the zoom is applied when positioning.
 */
#include "RichText.h"
#include "os/AsciiCase.h"

#include "os/FileSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs share their fonts with the cache, so a released cache never leaves a run without its font.
std::vector<std::shared_ptr<CDynamicFont>>& FontCache() {
  static std::vector<std::shared_ptr<CDynamicFont>> cache;
  return cache;
}

int SizeCodeHeight(int code) {
  switch (code) {
    case 1:
      return -86;
    case 2:
      return -115;
    case 3:
      return -134;
    case 4:
      return -152;
    case 5:
      return -204;
    case 6:
      return -270;
    default:
      return -400;
  }
}

std::string TrimWhite(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// name=value pairs of a tag; a value is quoted or ends at a blank, ',' or ';'.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    std::string name = os::AsciiLower(TrimWhite(text.substr(i, eq - i)));
    size_t v = eq + 1;
    while (v < text.size() && text[v] == ' ') ++v;
    std::string value;
    if (v < text.size() && text[v] == '"') {
      size_t close = text.find('"', v + 1);
      value = text.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
      i = close == std::string::npos ? text.size() : close + 1;
    } else {
      size_t end = text.find_first_of(" ,;", v);
      value = text.substr(v, end == std::string::npos ? std::string::npos : end - v);
      i = end == std::string::npos ? text.size() : end + 1;
    }
    out.emplace_back(name, value);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Colour counts although getFont does not use it, because drawRichText takes the text colour from
// the atom's font. A field left out here would let findFont hand out a font with the wrong
// setting.
bool DynamicFontInfo::SameFont(const DynamicFontInfo& o) const {
  return face == o.face && size == o.size && color == o.color && angle == o.angle && bold == o.bold &&
         italic == o.italic && underline == o.underline && charSet == o.charSet && subscript == o.subscript &&
         superscript == o.superscript;
}

CDynamicFont::~CDynamicFont() = default;

// A positive size is in points: 12 gives -16 after the cut to a whole number, then the zoom is
// applied. Zero and negative sizes are codes: -3 looks up code 3, which is -134. Superscripts and
// subscripts take three quarters of the height, here -100.
int CDynamicFont::FontHeight(double zoom) const {
  // Size codes grow with the zoom as point sizes do.
  double height = size > 0 ? static_cast<int>(size * -1.3375) * zoom : SizeCodeHeight(-size) * zoom;
  if (superscript || subscript) height = height * 3 / 4;
  return static_cast<int>(height);
}

const gfx::Font* CDynamicFont::getFont(gfx::DC& dc, double zoom) {
  // One font is kept, for the last zoom. Another zoom replaces it, so a pointer from an earlier
  // call must not be kept.
  if (!m_font || m_zoom != zoom) {
    m_font = std::make_unique<gfx::Font>(gfx::Font::Create(FontHeight(zoom), 0, angle * -10, 0,
                                                           bold ? gfx::FW_BOLD : gfx::FW_NORMAL, italic,
                                                           underline, false, charSet, face));
    m_zoom = zoom;
    const gfx::Font* old = dc.SelectObject(m_font.get());
    gfx::TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    dc.SelectObject(old);
    // positionRuns reads descent, so getFont must have run for a font before its atoms are placed;
    // addWord sees to that.
    descent = tm.tmDescent;
    height = tm.tmHeight;
  }
  return m_font.get();
}

std::shared_ptr<CDynamicFont> findFont(const DynamicFontInfo& description) {
  auto& cache = FontCache();
  for (auto& font : cache) {
    if (font->SameFont(description)) return font;
  }
  cache.push_back(std::make_shared<CDynamicFont>(description));
  return cache.back();
}

void releaseFontCache() {
  FontCache().clear();
}
size_t fontCacheSize() {
  return FontCache().size();
}

std::string replaceEntities(const std::string& word) {
  std::string out;
  size_t i = 0;
  while (i < word.size()) {
    size_t amp = word.find('&', i);
    if (amp == std::string::npos) break;
    size_t semi = word.find(';', amp + 1);
    if (semi == std::string::npos) break;  // a lone '&' ends the replacing
    out += word.substr(i, amp - i);
    std::string name = word.substr(amp + 1, semi - amp - 1);
    std::string lower = os::AsciiLower(name);
    bool capital = !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
    if (lower == "quot") {
      out += '"';
    } else if (lower == "lt") {
      out += '<';
    } else if (lower == "gt") {
      out += '>';
    } else if (lower == "amp") {
      out += '&';
    } else if (lower == "szlig") {
      out += "ß";
    } else if (lower == "nbsp") {
      // addText has already split the text at blanks, so this blank does not allow a line break.
      out += ' ';
    } else if (lower == "auml") {
      out += capital ? "Ä" : "ä";
    } else if (lower == "ouml") {
      out += capital ? "Ö" : "ö";
    } else if (lower == "uuml") {
      out += capital ? "Ü" : "ü";
    }
    i = semi + 1;
  }
  out += word.substr(std::min(i, word.size()));
  return out;
}

void CRichLayout::newLine() {
  CHtmlLine line;
  line.align = m_align;
  m_lines.push_back(std::move(line));
}

void CRichLayout::addWord(gfx::DC& dc, const std::string& raw) {
  std::string word;
  for (char c : raw) {
    if (c != '\r' && c != '\n') word += c;
  }
  word = replaceEntities(word);
  if (word.empty()) return;
  CHtmlAtom atom;
  atom.text = word;
  atom.font = findFont(m_state);
  const gfx::Font* old = dc.SelectObject(atom.font->getFont(dc, 1.0));
  gfx::SIZE size = dc.GetTextExtent(word);
  dc.SelectObject(old);
  atom.cx = size.cx;
  atom.cy = size.cy;
  // Half the height again is reserved: 60 becomes 90. positionRuns uses this to raise or lower the
  // atom.
  if (m_state.superscript || m_state.subscript) atom.cy += size.cy / 2;
  if (m_lines.empty()) newLine();
  CHtmlLine* line = &m_lines.back();
  // A marker is later centred over the atom before it, so it needs one on the line.
  if (word == "\xE2\x97\x8F" && m_state.superscript && !line->atoms.empty()) atom.marker = true;
  if (!line->atoms.empty()) {
    int used = 0;
    for (const CHtmlAtom& a : line->atoms) used += a.cx;
    // Asked only of a line that has atoms, so a word that is too wide goes on an empty line as it
    // is.
    if (used + atom.cx > m_along) {
      newLine();
      line = &m_lines.back();
    }
  }
  line->atoms.push_back(std::move(atom));
}

void CRichLayout::addText(gfx::DC& dc, const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t lf = text.find('\n', start);
    std::string part = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    size_t w = 0;
    while (w < part.size()) {
      size_t end = part.find_first_of(" -", w);
      end = end == std::string::npos ? part.size() : end + 1;
      addWord(dc, part.substr(w, end - w));
      w = end;
    }
    if (lf == std::string::npos) break;
    newLine();
    start = lf + 1;
  }
}

void CRichLayout::applyTag(const std::string& rawTag) {
  std::string tag = TrimWhite(rawTag);
  bool closing = !tag.empty() && tag[0] == '/';
  if (closing) tag = TrimWhite(tag.substr(1));
  size_t blank = tag.find_first_of(" \t");
  std::string name = os::AsciiLower(tag.substr(0, blank));
  std::string rest = blank == std::string::npos ? std::string() : tag.substr(blank + 1);
  if (name == "b" || name == "strong") {
    // Closing tags switch off without looking at nesting, so a bold base font also ends at a
    // closing b tag.
    m_state.bold = !closing;
  } else if (name == "i" || name == "em") {
    m_state.italic = !closing;
  } else if (name == "u") {
    m_state.underline = !closing;
  } else if (name == "sup") {
    m_state.superscript = !closing;
  } else if (name == "sub") {
    m_state.subscript = !closing;
  } else if (name == "br") {
    newLine();
  } else if (name == "font") {
    if (closing) {
      if (!m_saved.empty()) {
        // Restores the whole state, so bold or italic set inside the font tag ends with it. A
        // closing tag without an opening one is ignored.
        m_state = m_saved.back();
        m_saved.pop_back();
      }
      return;
    }
    m_saved.push_back(m_state);
    for (const auto& [key, value] : Attributes(rest)) {
      if (key == "face") {
        m_state.face = value;
      } else if (key == "size") {
        m_state.size = -std::atoi(value.c_str());
      } else if (key == "color" && value.size() == 7 && value[0] == '#') {
        int d[6];
        bool ok = true;
        // The first bad digit ends the conversion, and then the colour stays as it was. "#FF8000"
        // gives 255, 128, 0.
        for (int k = 0; k < 6; ++k) ok = ok && (d[k] = HexDigit(value[static_cast<size_t>(k) + 1])) >= 0;
        if (ok) m_state.color = gfx::RGB(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
      }
    }
  } else if (name == "p") {
    // Opening and closing p tags both reset to left, Times New Roman and size code 3; bold,
    // italic, underline and colour stay.
    m_align = 0;
    m_state.superscript = m_state.subscript = false;
    m_state.face = "Times New Roman";
    m_state.size = -3;
    if (!closing) {
      newLine();
      // The second line makes a blank one between paragraphs; a paragraph at the very start needs
      // none.
      if (m_lines.size() > 1) newLine();
    }
    for (const auto& [key, value] : Attributes(rest)) {
      if (key != "align") continue;
      std::string v = os::AsciiLower(value);
      int align = v == "left" ? 0 : v == "center" ? 1 : v == "right" ? 2 : -1;
      if (align < 0) continue;
      m_align = align;
      // newLine has already copied the reset alignment into the line, so the line is set here as
      // well.
      if (!m_lines.empty()) m_lines.back().align = align;
    }
  }
}

void CRichLayout::layoutRichText(gfx::DC& dc, const std::string& text, const gfx::RECT& rect, int alignment,
                                 const DynamicFontInfo& baseFont, bool singleLine) {
  (void)singleLine;
  m_lines.clear();
  m_saved.clear();
  m_state = baseFont;
  m_align = alignment;
  m_text = text;
  m_rect = rect;
  m_laidOut = true;
  // Turned by 90 or 270 degrees, lines run along the height of the rectangle, so that is the
  // length at which they wrap.
  m_along = (baseFont.angle == 90 || baseFont.angle == 270) ? rect.bottom - rect.top : rect.right - rect.left;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('<', i);
    if (open == std::string::npos) {
      addText(dc, text.substr(i));
      break;
    }
    if (open > i) addText(dc, text.substr(i, open - i));
    size_t close = text.find('>', open + 1);
    if (close == std::string::npos) break;  // an unclosed tag ends the text
    applyTag(text.substr(open + 1, close - open - 1));
    i = close + 1;
  }
}

// Works first in unturned coordinates, a along the lines and c across them, and turns them at the
// end. Returns the summed line heights, without the space added by centring.
int CRichLayout::positionRuns(int width, int height, int angle, bool singleLine, double zoom) {
  const bool upright = angle == 90 || angle == 270;
  const int along = upright ? height : width;
  const int across = upright ? width : height;
  int total = 0;
  struct Placed {
    CHtmlAtom* atom;
    double a, c;  // along the run direction and across it, from the start of the rectangle
  };
  std::vector<Placed> placed;
  for (CHtmlLine& line : m_lines) {
    int lineHeight = 0;
    int maxDescent = 0;
    for (const CHtmlAtom& atom : line.atoms) {
      lineHeight = std::max(lineHeight, static_cast<int>(atom.cy * zoom));
      maxDescent = std::max(maxDescent, atom.font ? atom.font->descent : 0);
    }
    // An empty line has no atom to measure and takes the height of size code 3.
    if (line.atoms.empty()) lineHeight = static_cast<int>(134 * zoom);
    line.height = lineHeight;
    size_t first = placed.size();
    double x = 0;
    double lastX = 0;
    int lastWidth = 0;
    for (CHtmlAtom& atom : line.atoms) {
      double w = atom.cx * zoom;
      double a = x;
      // Puts the atoms on one baseline. With a line height of 100 and a greatest descent of 20, an
      // atom of height 50 and descent 10 gets 10 - 50 - 20 + 100 = 40, so its baseline is at 80,
      // as for an atom of height 100 and descent 20.
      double c = total + (atom.font ? atom.font->descent : 0) * zoom - atom.cy * zoom - maxDescent * zoom +
                 lineHeight;
      if (atom.font && atom.font->subscript) c += atom.cy * zoom / 2;
      if (atom.marker) {
        // A previous atom 100 wide at 40 and a marker 20 wide give 80: the marker starts at 80 and
        // is raised by 120. x does not advance, so the following text ignores it.
        double diff = lastWidth * zoom - w;
        a = lastX + diff / 2;
        c -= 1.5 * diff;
      } else {
        lastX = x;
        lastWidth = atom.cx;
        x += w;
      }
      placed.push_back({&atom, a, c});
    }
    double shift = 0;
    if (line.align == 2) {
      shift = along - x;
    } else if (line.align == 1) {
      shift = (along - x) / 2;
    }
    for (size_t k = first; k < placed.size(); ++k) placed[k].a += shift;
    total += lineHeight;
  }
  double down = singleLine && across > total ? (across - total) / 2.0 : 0;
  for (Placed& p : placed) {
    double a = p.a, c = p.c + down;
    double px = a, py = c;
    switch (angle) {
      case 90:
        // At 90 degrees lines run down and stack from the right edge to the left: width 200, a 30
        // and c 10 give x 190 and y 30.
        px = width - c;
        py = a;
        break;
      case 180:
        px = width - a;
        py = height - c;
        break;
      case 270:
        px = c;
        py = height - a;
        break;
      default:
        break;
    }
    p.atom->x = static_cast<int>(std::lround(px));
    p.atom->y = static_cast<int>(std::lround(py));
  }
  return total;
}

void CRichLayout::drawRichText(gfx::DC& dc, const std::string& text, const gfx::RECT& rect, int alignment,
                               const DynamicFontInfo& baseFont, bool singleLine, double zoom) {
  if (!m_laidOut || text != m_text || rect != m_rect) {
    layoutRichText(dc, text, rect, alignment, baseFont, singleLine);
  }
  // Done on each draw because the zoom may have changed; the layout itself is repeated only when
  // there is none yet or the text or rectangle differs.
  positionRuns(rect.right - rect.left, rect.bottom - rect.top, baseFont.angle, singleLine, zoom);
  const gfx::Font* oldFont = dc.GetCurrentFont();
  gfx::COLORREF oldColor = dc.GetTextColor();
  for (const CHtmlLine& line : m_lines) {
    for (const CHtmlAtom& atom : line.atoms) {
      if (atom.text.empty() || !atom.font) continue;
      dc.SelectObject(atom.font->getFont(dc, zoom));
      dc.SetTextColor(atom.font->color);
      // Atom positions are relative to the rectangle, hence the offset.
      dc.TextOut(rect.left + atom.x, rect.top + atom.y, atom.text);
    }
  }
  dc.SelectObject(oldFont);
  dc.SetTextColor(oldColor);
}
