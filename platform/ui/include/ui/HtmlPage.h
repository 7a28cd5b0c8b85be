#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <memory>
#include <string>

namespace gfx {
class DC;
}

namespace ui {

// An HTML page laid out and drawn by the HTML engine (litehtml) through gfx device contexts: text,
// fonts, borders, backgrounds, list markers, images and links. Images and style sheets are read from
// local files relative to the page's address.
class UI_API HtmlPage {
 public:
  HtmlPage();
  ~HtmlPage();
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  // Parses the page (UTF-8; anything else is drawn as far as it decodes). The address ("file:///..."
  // or a path) resolves relative links, images and style sheets.
  void Load(const std::string& html, const std::string& address);
  void Clear();
  bool IsEmpty() const;
  // Lays the page out for a width (pixels) when the width changed; returns the page's height.
  int Layout(int width);
  int Width() const;
  int Height() const;
  // Draws the part of the page inside clip (device pixels) with the page's top-left at (x, y).
  void Draw(gfx::DC& dc, int x, int y, const RECT& clip);
  // The page's title (empty without one).
  const std::string& Title() const;
  // The top of the element named by an anchor (its id, or the name of an <a>); -1 when none.
  int AnchorTop(const std::string& anchor) const;
  // A press and release at a point of the page: the resolved address of the link clicked, else empty.
  std::string Click(POINT pagePoint);
  // The address a link reference takes relative to a page's address ("#x" stays on the page).
  static std::string ResolveLink(const std::string& base, const std::string& link);

 private:
  class Container;
  std::unique_ptr<Container> container_;
};

}  // namespace ui
