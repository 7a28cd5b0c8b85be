#include "RichText.h"

#include <gtest/gtest.h>

namespace {

struct RunInfo {
  std::string text;
  bool bold;
  int line;
};

class RichText : public ::testing::Test {
 protected:
  void TearDown() override { releaseFontCache(); }

  std::vector<RunInfo> Runs(const std::string& text, int width = 1000) {
    layout.layoutRichText(*dc, text, {0, 0, width, 500}, 0, base, false);
    std::vector<RunInfo> runs;
    int index = 0;
    for (const CHtmlLine& line : layout.GetLines()) {
      for (const CHtmlAtom& atom : line.atoms) runs.push_back({atom.text, atom.font->bold, index});
      ++index;
    }
    return runs;
  }

  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateCompatibleDC();
  DynamicFontInfo base;
  CRichLayout layout;
};

std::string Texts(const std::vector<RunInfo>& runs) {
  std::string out;
  for (const RunInfo& r : runs) out += "[" + r.text + "]";
  return out;
}

TEST_F(RichText, TagsAndWordsMakeRuns) {
  auto runs = Runs("<b>fett</b> normal");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "fett");
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[1].text, " ");
  EXPECT_FALSE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "normal");
  EXPECT_FALSE(runs[2].bold);

  EXPECT_EQ(Texts(Runs("Wand-Ecke")), "[Wand-][Ecke]");
  // Too narrow for both: the line breaks after the hyphen.
  dc->SelectObject(findFont(base)->getFont(*dc, 1.0));
  int width = dc->GetTextExtent("Wand-").cx;
  runs = Runs("Wand-Ecke", width + 1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].line, 1);

  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : {Case{"&Ouml;l", "[Öl]"}, Case{"a&nbsp;b", "[a b]"}, Case{"x&foo;y", "[xy]"},
                        Case{"&AUML;&auml;&szlig;&amp;&lt;&gt;&quot;", "[Ääß&<>\"]"}, Case{"a&b", "[a&b]"},
                        Case{"a&amp;b&c", "[a&b&c]"}, Case{"Q<sub>s</sub>", "[Q][s]"},
                        Case{"eins<br>zwei</br>", "[eins][zwei]"}, Case{"<unknown>x", "[x]"},
                        Case{"broken <b", "[broken ]"}, Case{"<<<>>>", "[>>]"}, Case{"", ""}}) {
    EXPECT_EQ(Texts(Runs(c.text)), c.expected) << c.text;
  }
  runs = Runs("eins\nzwei<br>drei");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].line, 1);
  EXPECT_EQ(runs[2].line, 2);
}

TEST_F(RichText, FontTagSetsFaceSizeAndColour) {
  Runs("a<font face=\"Times New Roman\" size=2 color=#FF0000>x</font>b<font color=red>c");
  const auto& atoms = layout.GetLines().at(0).atoms;
  ASSERT_EQ(atoms.size(), 4u);
  const CDynamicFont& red = *atoms[1].font;
  EXPECT_EQ(red.face, "Times New Roman");
  EXPECT_EQ(red.size, -2);
  EXPECT_EQ(red.color, gfx::RGB(255, 0, 0));
  EXPECT_EQ(red.FontHeight(1.0), -115);
  EXPECT_EQ(red.FontHeight(2.0), -230);                 // size codes grow with the zoom
  EXPECT_EQ(atoms[2].font->color, gfx::RGB(0, 0, 0));   // restored at </font>
  EXPECT_EQ(atoms[2].font.get(), atoms[0].font.get());  // one cached font for one description
  EXPECT_EQ(atoms[3].font->color, gfx::RGB(0, 0, 0));   // "red" is no colour of the form #RRGGBB

  DynamicFontInfo ten;
  ten.size = 10;
  EXPECT_EQ(CDynamicFont(ten).FontHeight(1.0), -13);
  ten.superscript = true;
  EXPECT_EQ(CDynamicFont(ten).FontHeight(1.0), -9);
  EXPECT_GT(fontCacheSize(), 0u);
  releaseFontCache();
  EXPECT_EQ(fontCacheSize(), 0u);
  EXPECT_EQ(atoms[1].font->color, gfx::RGB(255, 0, 0));  // runs keep their fonts
}

TEST_F(RichText, ParagraphsAlignAndStartLines) {
  Runs("<P align=right>text");
  ASSERT_EQ(layout.GetLines().size(), 1u);
  EXPECT_EQ(layout.GetLines()[0].align, 2);
  EXPECT_EQ(layout.GetLines()[0].atoms.at(0).font->face, "Times New Roman");
  EXPECT_EQ(layout.GetLines()[0].atoms.at(0).font->size, -3);
  layout.positionRuns(1000, 500, 0, false, 1.0);
  const CHtmlAtom& atom = layout.GetLines()[0].atoms[0];
  EXPECT_EQ(atom.x, 1000 - atom.cx);

  Runs("a<p>b<P align=center>c");
  ASSERT_EQ(layout.GetLines().size(), 5u);  // a, two lines for the second paragraph, then two more
  EXPECT_EQ(layout.GetLines()[4].align, 1);
}

TEST_F(RichText, RunsShareABaselineAndStackLines) {
  base.size = 30;
  Runs("H<sup>2</sup>O<sub>x</sub>\nzweite");
  int total = layout.positionRuns(1000, 500, 0, false, 1.0);
  const auto& lines = layout.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(total, lines[0].height + lines[1].height);
  const auto& a = lines[0].atoms;
  ASSERT_EQ(a.size(), 4u);
  auto baseline = [](const CHtmlAtom& atom) {
    int extra = (atom.font->superscript || atom.font->subscript) ? atom.cy / 3 : 0;
    return atom.y + atom.cy - extra - atom.font->descent;
  };
  EXPECT_LT(baseline(a[1]), baseline(a[0]));  // superscript sits higher
  EXPECT_EQ(baseline(a[2]), baseline(a[0]));
  EXPECT_GT(baseline(a[3]), baseline(a[1]));
  EXPECT_EQ(a[1].x, a[0].cx);
  EXPECT_EQ(lines[1].atoms[0].y, lines[0].height);

  // Single line: centred vertically, never moved up.
  Runs("mitte");
  int h = layout.positionRuns(1000, 500, 0, true, 1.0);
  EXPECT_EQ(layout.GetLines()[0].atoms[0].y, (500 - h) / 2);
  Runs("mitte");
  layout.positionRuns(1000, 5, 0, true, 1.0);
  EXPECT_EQ(layout.GetLines()[0].atoms[0].y, 0);
}

TEST_F(RichText, TurnedTextRunsAlongItsDirection) {
  base.angle = 90;
  layout.layoutRichText(*dc, "ab cd", {0, 0, 200, 1000}, 0, base, false);
  layout.positionRuns(200, 1000, 90, false, 1.0);
  const auto& atoms = layout.GetLines().at(0).atoms;
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0].x, 200);  // from the right edge
  EXPECT_EQ(atoms[0].y, 0);
  EXPECT_EQ(atoms[1].y, atoms[0].cx);  // downwards
  base.angle = 270;
  layout.layoutRichText(*dc, "ab", {0, 0, 200, 1000}, 0, base, false);
  layout.positionRuns(200, 1000, 270, false, 1.0);
  EXPECT_EQ(layout.GetLines()[0].atoms[0].y, 1000);  // from the bottom edge upwards
  EXPECT_EQ(layout.GetLines()[0].atoms[0].x, 0);
}

TEST_F(RichText, DrawsItsRunsInTheirColours) {
  auto image = gfx::DC::CreateImage(200, 60);
  image->SetBkMode(gfx::TRANSPARENT);
  base.size = 20;
  layout.drawRichText(*image, "<font color=#FF0000>XXXX</font> <b>M</b>", {10, 10, 190, 50}, 0, base, false,
                      1.0);
  int red = 0, dark = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      gfx::COLORREF c = image->GetPixel(x, y);
      if (c == gfx::RGB(255, 0, 0)) ++red;
      if (c == gfx::RGB(0, 0, 0)) ++dark;
      if (x < 10 || y < 10) {
        EXPECT_EQ(c, gfx::RGB(255, 255, 255));
      }
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(dark, 5);
}

}  // namespace
