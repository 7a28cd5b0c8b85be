#include "LabelLayout.h"
#include "LabelStyle.h"
#include "LabelTestSupport.h"
#include "LabelView.h"
#include "gfx/DC.h"

using namespace labeltest;

namespace {

CLabelDef Def(std::initializer_list<double> lengths, int unit = kLabelMillimetres) {
  CLabelDef def;
  def.unit = unit;
  size_t i = 0;
  for (double l : lengths) def.lengths[i++] = l;
  return def;
}

TEST(LabelLayout, PositionsAcrossAndDownThePage) {
  auto pdf = gfx::DC::CreatePrinterInfo();
  const CLabelScale mm = ComputeLabelScale(*pdf, kLabelMillimetres);
  EXPECT_EQ(mm.physWidth, gfx::kA4WidthPixels);  // 210 mm
  // 70 mm wide, no gaps or margins: three across, the fourth starts a row.
  CLabelDef def = Def({70, 37});
  double x = 0, y = 0;
  ASSERT_TRUE(NextLabelPosition(def, mm, x, y));
  ASSERT_TRUE(NextLabelPosition(def, mm, x, y));
  EXPECT_DOUBLE_EQ(x, 140);
  ASSERT_TRUE(NextLabelPosition(def, mm, x, y));
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 37);
  EXPECT_EQ(LabelsPerPage(def, mm), 24);  // 3 x 8 on 297 mm
  // 2 mm too wide still fits when 2 mm is within a twentieth of the width; 5 mm does not.
  EXPECT_EQ(LabelsPerPage(Def({71, 37}), mm), 24);
  EXPECT_EQ(LabelsPerPage(Def({73.5, 37}), mm), 16);
  // The same sheet in centimetres and in inches; an unknown unit counts as millimetres.
  EXPECT_EQ(LabelsPerPage(Def({7, 3.7}, kLabelCentimetres), ComputeLabelScale(*pdf, kLabelCentimetres)), 24);
  EXPECT_EQ(LabelsPerPage(Def({2.5, 1}, kLabelInches), ComputeLabelScale(*pdf, kLabelInches)), 33);
  EXPECT_DOUBLE_EQ(ComputeLabelScale(*pdf, 7).sx, mm.sx);
  // The preview's page picture (A4 at 96 dpi) holds the same labels.
  auto picture = gfx::DC::CreateImage(794, 1123);
  const CLabelScale screen = ComputeLabelScale(*picture, kLabelMillimetres);
  EXPECT_EQ(screen.physWidth, 794);
  EXPECT_EQ(screen.offsetX, 0);
  EXPECT_EQ(LabelsPerPage(def, screen), 24);
}

TEST(LabelLayout, CopiesAndPagesSkipEarlierCopies) {
  ProNodePtr data = PrintData({2, 0, 5});
  data->AddNode("Other")->AddAtt("Properties", "9");
  data->AddNode("Label");  // no "Properties": no copy
  EXPECT_EQ(CountLabelsToPrint(data.get()), 7u);

  auto pdf = gfx::DC::CreatePrinterInfo();
  const CLabelScale mm = ComputeLabelScale(*pdf, kLabelMillimetres);
  const CLabelDef def = Def({70, 37});
  ProNodePtr many = PrintData({20, 0, 10});
  std::vector<CLabelPlace> page1 = LabelPagePlaces(many.get(), def, mm, 24, 1);
  std::vector<CLabelPlace> page2 = LabelPagePlaces(many.get(), def, mm, 24, 2);
  ASSERT_EQ(page1.size(), 24u);
  ASSERT_EQ(page2.size(), 6u);
  // Copy 25 is the fifth of the third label (the second, with 0 copies, takes no position).
  EXPECT_EQ(page1[19].label, many->GetNodeAt(0));
  EXPECT_EQ(page1[20].label, many->GetNodeAt(2));
  EXPECT_EQ(page2[0].label, many->GetNodeAt(2));
  EXPECT_DOUBLE_EQ(page2[0].x, 0);
  EXPECT_DOUBLE_EQ(page2[0].y, 0);
}

TEST(LabelDefinition, DimensionsSheetAndDisplayName) {
  CProNodeBase label("Label");
  label.AddAtt("Name", "A4 3x8");
  label.AddAtt("Description", "weiß");
  label.AddAtt("Dimensions", "inch:2.5:1:0.1");
  label.AddAtt("Sheet", "210:297");
  CLabelDef def = ReadLabelDef(label);
  EXPECT_EQ(def.unit, kLabelInches);
  EXPECT_DOUBLE_EQ(def.L(3), 0.1);
  EXPECT_DOUBLE_EQ(def.L(4), 0);  // missing lengths read 0
  EXPECT_EQ(def.sheetWidth, 210);
  EXPECT_EQ(def.sheetHeight, 297);
  EXPECT_EQ(LabelDisplayName(label), "A4 3x8 weiß");
  label.FindAtt("Dimensions")->value = "pt:1";
  EXPECT_EQ(ReadLabelDef(label).unit, kLabelMillimetres);
  EXPECT_EQ(FormatLabelDimensions("inch", {}), "inch:0:0:0:0:0:0:0:0:0:0:0:0");
  EXPECT_EQ(FormatLabelDimensions("mm", {70, 37.5}), "mm:70:37.5:0:0:0:0:0:0:0:0:0:0");
}

TEST(LabelStyles, ReadWriteAndScreenHeights) {
  CLabelStyle italic = ParseLabelStyle(kDefaultHighlightStyle);
  EXPECT_EQ(italic.height, 80);
  EXPECT_EQ(italic.italic, 255);
  EXPECT_EQ(italic.faceName, "Arial");
  EXPECT_EQ(FormatLabelStyle(italic), kDefaultHighlightStyle);
  // Byte fields keep their low byte; a face of 40 characters keeps 31; empty fields read 0.
  CLabelStyle odd = ParseLabelStyle("90::0:0:700:511:0:0:0:3:2:1:34:" + std::string(40, 'F') + ":255");
  EXPECT_EQ(odd.width, 0);
  EXPECT_EQ(odd.italic, 255);
  EXPECT_EQ(odd.faceName, std::string(31, 'F'));
  EXPECT_EQ(ParseLabelStyle(FormatLabelStyle(odd)).faceName, std::string(31, 'F'));
  EXPECT_EQ(odd.color, 255u);
  // 8 points on a 96-dpi screen: -11; the font dialog's -11 stores 83.
  EXPECT_EQ(StyleHeightToScreen(80, 96), -11);
  EXPECT_EQ(StyleHeightFromScreen(-11, 96), 83);
  // Missing styles and alignment take the defaults.
  CProNodeBase profile("Profile");
  EXPECT_EQ(ProfileStyleText(&profile, "Header"), kDefaultHeaderStyle);
  EXPECT_EQ(ProfileAlignment(&profile), 'l');
}

TEST(LabelFields, ValuesSplitIntoPrintedParagraphs) {
  struct Case {
    const char* value;
    std::vector<std::string> fields;
  } cases[] = {
      {"a::b", {"a"}},       {"a:b", {"a", "b"}},  {"a&nb", {"a\r\nb"}},
      {"a\\nb", {"a\r\nb"}}, {"a:?:", {"a", "a"}}, {"?:a", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelValueFields(c.value), c.fields) << c.value;
}

class LabelPrinting : public LabelTest {};

TEST_F(LabelPrinting, LabelTextIsMeasuredCentredAndAligned) {
  CLabelDoc doc;
  doc.def = Def({70, 37, 0, 0, 0, 0, 0, 0, 2, 3, 2, 3});
  for (size_t i = 0; i < 3; ++i) doc.styles[i] = ParseLabelStyle(kDefaultTextStyle);
  doc.alignment = 'x';
  CProNodeBase label("Label");
  CProNodeBase* content = label.AddNode("Content");
  content->AddAtt("text", "not printed");
  content->AddAtt("Footer", "not printed");
  content->AddAtt("Header", "Kopf");
  content->AddAtt("Text", "eins:zwei");
  auto pdf = gfx::DC::CreatePrinterInfo();
  CLabelView view(doc, true, 24, 1, nullptr);
  ui::CPrintInfo info;
  view.OnBeginPrinting(pdf.get(), info);
  EXPECT_EQ(view.alignment(), 2);       // anything but "l" and "c" is right
  EXPECT_EQ(doc.styles[0].height, 80);  // 80 at 600 dpi
  std::vector<CLabelLine> lines = view.PrintLabel(*pdf, label, 0, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "Kopf");
  EXPECT_EQ(lines[0].style, kStyleHeader);
  EXPECT_EQ(lines[2].text, "zwei");
  const CLabelScale& s = view.scale();
  const int innerTop = static_cast<int>(3 * s.sy) - s.offsetY;
  const int available = static_cast<int>(31 * s.sy);
  const int measured = lines[0].height + lines[1].height + lines[2].height;
  EXPECT_EQ(lines[0].rect.top, innerTop + (available - measured) / 2);
  EXPECT_EQ(lines[1].rect.top, lines[0].rect.top + lines[0].height);
  EXPECT_EQ(lines[0].rect.left, static_cast<int>(2 * s.sx) - s.offsetX);

  // A text taller than the area starts at the inner top margin.
  content->AddAtt("Highlight", std::string(400, 'W') + " " + std::string(400, 'W'));
  for (int i = 0; i < 30; ++i) content->AddAtt("Text", "Zeile");
  lines = view.PrintLabel(*pdf, label, 0, 0);
  EXPECT_EQ(lines[0].rect.top, innerTop);
  view.OnEndPrinting();
}

TEST_F(LabelPrinting, TranslatedFieldsPrintInTheModuleLanguage) {
  initLanguage(0, "en");
  EXPECT_EQ(LabelValueFields("_TR(Etikettendruck -)"), std::vector<std::string>{"Label printing -"});
  initLanguage(0, "de");
}

}  // namespace
