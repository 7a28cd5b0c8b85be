#include "ui/Host.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(PropertySheet, EmptyTemplateParsesBack) {
  std::vector<uint8_t> bytes = MakeEmptyDialogTemplate(WS_POPUP | WS_CAPTION, 200, 100, "Konfiguration");
  DialogTemplate parsed;
  ASSERT_TRUE(ParseDialogTemplate(bytes, parsed));
  EXPECT_EQ(parsed.title, "Konfiguration");
  EXPECT_EQ(parsed.cx, 200);
  EXPECT_EQ(parsed.cy, 100);
  EXPECT_TRUE(parsed.items.empty());
}

TEST(PropertySheet, ColourDialogAnswersFromTheAnswerer) {
  CColorDialog none;
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  SetColorDialogAnswerer([](COLORREF& c) {
    c = RGB(1, 2, 3);
    return IDOK;
  });
  CColorDialog dialog(RGB(9, 9, 9));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
  SetColorDialogAnswerer([](COLORREF& c) {
    c = RGB(4, 4, 4);
    return IDCANCEL;
  });
  CColorDialog cancelled(RGB(9, 9, 9));
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetColor(), RGB(9, 9, 9));
  SetColorDialogAnswerer({});
}

}  // namespace
}  // namespace ui
