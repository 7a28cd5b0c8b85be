#pragma once

#include "ToolshelfApi.h"
#include "gfx/DC.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A font as report texts describe it. Size: points (page units) when positive, a markup size code
// when negative.
struct TOOLSHELF_API DynamicFontInfo {
  std::string face = "Arial";
  int size = 10;
  gfx::COLORREF color = gfx::RGB(0, 0, 0);
  int angle = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int charSet = gfx::DEFAULT_CHARSET;
  bool superscript = false;
  bool subscript = false;
  // After the font was made: its descent and height.
  int descent = 0;
  int height = 0;

  bool SameFont(const DynamicFontInfo& other) const;
};

// A cached font: made on first use, made again when the zoom changes.
class TOOLSHELF_API CDynamicFont : public DynamicFontInfo {
 public:
  CDynamicFont() = default;
  explicit CDynamicFont(const DynamicFontInfo& info) : DynamicFontInfo(info) {}
  virtual ~CDynamicFont();

  const gfx::Font* getFont(gfx::DC& dc, double zoom);
  // The height the font is made with (logical units, negative: character height).
  int FontHeight(double zoom) const;

 private:
  std::unique_ptr<gfx::Font> m_font;
  double m_zoom = 0;
};

// The process-wide font cache of the report engine.
TOOLSHELF_API std::shared_ptr<CDynamicFont> findFont(const DynamicFontInfo& description);
TOOLSHELF_API void releaseFontCache();
TOOLSHELF_API size_t fontCacheSize();

// A run of text in one font.
struct TOOLSHELF_API CHtmlAtom {
  std::string text;
  std::shared_ptr<CDynamicFont> font;
  int cx = 0;
  int cy = 0;  // superscript and subscript runs are higher by half their text height
  bool marker = false;
  // Placed by positionRuns, relative to the rectangle's top left: the start point of the run.
  int x = 0;
  int y = 0;
};

struct TOOLSHELF_API CHtmlLine {
  std::vector<CHtmlAtom> atoms;
  int align = 0;
  int height = 0;
};

// The line layout of a marked-up text inside a rectangle.
class TOOLSHELF_API CRichLayout {
 public:
  // Cuts the text into runs and lines for the rectangle.
  void layoutRichText(gfx::DC& dc, const std::string& text, const gfx::RECT& rect, int alignment,
                      const DynamicFontInfo& baseFont, bool singleLine);
  // Places the runs; returns the total height.
  int positionRuns(int width, int height, int angle, bool singleLine, double zoom);
  // Lays out when text or rectangle changed, places and draws.
  void drawRichText(gfx::DC& dc, const std::string& text, const gfx::RECT& rect, int alignment,
                    const DynamicFontInfo& baseFont, bool singleLine, double zoom);

  const std::vector<CHtmlLine>& GetLines() const { return m_lines; }
  // Forgets the first n lines (they went to an earlier page).
  void dropLines(size_t n) {
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<long>(std::min(n, m_lines.size())));
  }
  const std::string& GetText() const { return m_text; }
  const gfx::RECT& GetRect() const { return m_rect; }

 private:
  void newLine();
  void addText(gfx::DC& dc, const std::string& text);
  void addWord(gfx::DC& dc, const std::string& word);
  void applyTag(const std::string& tag);

  DynamicFontInfo m_state;
  std::vector<DynamicFontInfo> m_saved;
  int m_align = 0;
  int m_along = 0;  // room along the runs: the width, or the height at 90 and 270 degrees
  std::string m_text;
  gfx::RECT m_rect;
  bool m_laidOut = false;
  std::vector<CHtmlLine> m_lines;
};

// Replaces the markup's entities in a word (&auml; and the like); unknown ones vanish.
TOOLSHELF_API std::string replaceEntities(const std::string& word);
