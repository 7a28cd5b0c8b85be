#include "Fixture.h"
#include "gfx/DC.h"
#include "ui/Host.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

class RemarksTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    ASSERT_TRUE(MakePane({{false, false, true, false}}));
    page = pane->GetRemarksPage();
    page->SetWindowPos(nullptr, 0, 0, 300, 120, ui::SWP_NOZORDER);
  }
  gw::CElement* Add(int id, int kind, const std::string& remark) {
    gw::CElement* e = gw::GetCentralObject().Project().AddElement(0, id, kind, "Element");
    e->remark = remark;
    return e;
  }
  bool EditShown() const { return (page->Edit().GetStyle() & ui::WS_VISIBLE) != 0; }
  ui::COLORREF PixelAt(int x, int y) {
    auto image = gfx::DC::CreateImage(300, 120, gfx::RGB(1, 2, 3));
    ui::PaintWindow(page->m_hWnd, *image);
    return image->GetPixel(x, y);
  }
  void Type(const std::string& text) {
    ui::TypeText(text);
    ui::PumpMessages();
  }
  CBemerkungView* page = nullptr;
};

TEST_F(RemarksTest, ReadOnlyKindsShowTheMenuColourAndIgnoreClicks) {
  struct Case {
    int kind;
    bool editable;
  } cases[] = {{0, false},    {4500, false}, {4501, false}, {4502, false}, {4504, false},
               {4506, false}, {4509, false}, {4516, false}, {4518, false}, {6000, false},
               {4503, true},  {4505, true},  {6001, true},  {1, true}};
  int id = 100;
  for (const auto& c : cases) {
    gw::CElement* e = Add(++id, c.kind, "Vorhandene Bemerkung");
    pane->ShowElementRemark(e, 10);
    EXPECT_EQ(page->IsEditable(), c.editable) << c.kind;
    EXPECT_EQ(EditShown(), c.editable) << c.kind;
    if (!c.editable) {
      page->Edit().ShowWindow(ui::SW_HIDE);
      EXPECT_EQ(PixelAt(150, 60), ui::GetSysColor(ui::COLOR_MENU)) << c.kind;
      ui::ClickAt(page->m_hWnd, POINT{50, 50});
      ui::PumpMessages();
      EXPECT_FALSE(EditShown()) << c.kind;
      EXPECT_EQ(page->Edit().GetWindowText(), "");
    } else {
      EXPECT_EQ(page->Edit().GetWindowText(), "Vorhandene Bemerkung");
    }
  }
}

TEST_F(RemarksTest, EmptyRemarkShowsTheHintAndAClickOpensTheField) {
  gw::CElement* e = Add(1, 4000, "");
  pane->ShowElementRemark(e, 10);
  EXPECT_TRUE(page->IsEditable());
  EXPECT_FALSE(EditShown());
  // The grey hint at the top left.
  auto image = gfx::DC::CreateImage(300, 120, gfx::RGB(1, 2, 3));
  ui::PaintWindow(page->m_hWnd, *image);
  int greyPixels = 0, darkPixels = 0;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 16; ++y) {
      ui::COLORREF c = image->GetPixel(x, y);
      int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      if (r == g && g == b && r < 250) ++greyPixels;
      if (r < 170) ++darkPixels;
    }
  EXPECT_GT(greyPixels, 20);
  EXPECT_EQ(darkPixels, 0);
  EXPECT_EQ(image->GetPixel(250, 100), gfx::RGB(255, 255, 255));
  ui::ClickAt(page->m_hWnd, POINT{50, 50});
  ui::PumpMessages();
  EXPECT_TRUE(EditShown());
  EXPECT_EQ(ui::GetFocus(), page->Edit().m_hWnd);
}

TEST_F(RemarksTest, TypedTextIsStoredWhenAnotherElementIsSelected) {
  gw::CElement* plain = Add(1, 4000, "");
  gw::CElement* withExt = Add(2, 4000, "eigene");
  withExt->AddExtension(10).remark = "";
  gw::CElement* other = Add(3, 4000, "drei");
  struct Case {
    gw::CElement* element;
    std::string typed;
    std::string elementRemark;
    std::string extRemark;
  } cases[] = {{plain, "Neu", "Neu", ""}, {withExt, "Modul", "eigene", "Modul"}};
  for (const auto& c : cases) {
    gw::GetCentralObject().Project().SetModifiedFlag(false);
    pane->ShowElementRemark(c.element, 10);
    ui::ClickAt(page->m_hWnd, POINT{10, 10});
    ui::PumpMessages();
    Type(c.typed);
    EXPECT_FALSE(gw::GetCentralObject().Project().IsModified());
    pane->ShowElementRemark(other, 10);
    EXPECT_EQ(c.element->remark, c.elementRemark);
    if (gw::CElementExt* ext = c.element->GetExtension(10)) {
      EXPECT_EQ(ext->remark, c.extRemark);
    }
    EXPECT_TRUE(gw::GetCentralObject().Project().IsModified());
    EXPECT_EQ(page->Edit().GetWindowText(), "drei");
  }
  // Selecting the same element again commits first and shows the stored text.
  page->Edit().SetFocus();
  page->Edit().SetSel(4, 4);
  Type("!");
  pane->ShowElementRemark(other, 10);
  EXPECT_EQ(other->remark, "drei!");
  EXPECT_EQ(page->Edit().GetWindowText(), "drei!");
  // Without a change nothing is written.
  gw::GetCentralObject().Project().SetModifiedFlag(false);
  pane->ShowElementRemark(plain, 10);
  EXPECT_FALSE(gw::GetCentralObject().Project().IsModified());
}

TEST_F(RemarksTest, WithoutElementTypedTextGoesNowhere) {
  pane->ShowElementRemark(nullptr, 10);
  EXPECT_TRUE(page->IsEditable());
  ui::ClickAt(page->m_hWnd, POINT{10, 10});
  ui::PumpMessages();
  Type("verloren");
  gw::GetCentralObject().Project().SetModifiedFlag(false);
  pane->ShowElementRemark(Add(1, 4000, ""), 10);
  EXPECT_FALSE(gw::GetCentralObject().Project().IsModified());
}

TEST_F(RemarksTest, FieldFollowsEverySizeSquareIncluded) {
  for (auto [cx, cy] : {std::pair{300, 120}, std::pair{200, 200}}) {
    page->SetWindowPos(nullptr, 0, 0, cx, cy, ui::SWP_NOZORDER);
    RECT r;
    page->Edit().GetWindowRect(&r);
    EXPECT_EQ(r.Width(), cx);
    EXPECT_EQ(r.Height(), cy);
  }
  EXPECT_EQ(page->Edit().GetDlgCtrlID(), 120);
}

}  // namespace
}  // namespace dirur::test
