/*
 * Checks how typed text becomes a keyword or a number, how such a value passes through a dialog
 * field with a range check, and how a two-column status panel keeps and paints its lines. The
 * parsing and exchange tests share a keyword owner that both recognises keywords and gives their
 * numbers. The exchange and panel tests build a page window with a child control, drive the child,
 * and destroy the page before the local objects go out of scope.
 */
#include "gfx/DC.h"
#include "groundwork/StatusPanel.h"
#include "groundwork/UnitSetting.h"
#include "groundwork/UnitVariable.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

namespace {

// An owner of keyword values: "hoch" is 2500, "Frei" (any case) its canonical form of "frei".
class KeywordOwner : public gw::mvkUnitsVarValEval {
 public:
  // A keyword without a number of its own gives 0, which is why the "FREI" row expects the value
  // 0.
  double EvalKeyword(const std::string& keyword) const override { return keyword == "hoch" ? 2500 : 0; }
  // An empty result means that the text is no keyword, so parsing can go on to the unit and to
  // plain numbers.
  std::string CheckKeyword(const std::string& text) const override {
    if (text == "hoch") return "hoch";
    return text == "frei" || text == "FREI" ? "Frei" : std::string();
  }
};

// A unit whose texts "R<n>" stand for n · 10.
gw::mvkUnitSetting TensUnit() {
  // The size test keeps a lone "R" from reaching std::stod, which throws on an empty string. "R12"
  // passes and gives 12 · 10 = 120.
  return {"usTest", "Test", 1, [](std::string& t) { return t.size() > 1 && t[0] == 'R'; },
          [](const std::string& t) { return std::stod(t.substr(1)) * 10; }};
}

TEST(UnitVariableTest, EnteredTextsAndTheirValues) {
  const KeywordOwner owner;
  const gw::mvkUnitSetting unit = TensUnit();
  const struct {
    const char* text;
    bool taken;
    gw::mvkUnitsVar var;
    double value;
  } cases[] = {{" hoch ", true, gw::mvkUnitsVar::Keyword("hoch"), 2500},
               {"FREI", true, gw::mvkUnitsVar::Keyword("Frei"), 0},
               {"R12", true, gw::mvkUnitsVar::Number(120), 120},
               {"1250.5", true, gw::mvkUnitsVar::Number(1250.5), 1250.5},
               {"-5", false, {}, 0},
               {"12a", false, {}, 0},
               {"", false, {}, 0},
               {"nan", false, {}, 0}};
  for (const auto& c : cases) {
    // No accepted row yields 7, so finding it again after a rejected text shows that the variable
    // was left untouched.
    gw::mvkUnitsVar var = gw::mvkUnitsVar::Number(7);
    EXPECT_EQ(gw::ParseUnitsVar(c.text, &unit, &owner, var), c.taken) << c.text;
    EXPECT_EQ(var, c.taken ? c.var : gw::mvkUnitsVar::Number(7)) << c.text;
    if (c.taken) {
      EXPECT_EQ(var.Eval(&owner), c.value) << c.text;
    }
  }
  // Without an owner a keyword is no value, and a kept keyword evaluates to 0.
  gw::mvkUnitsVar var;
  EXPECT_FALSE(gw::ParseUnitsVar("hoch", &unit, nullptr, var));
  EXPECT_EQ(gw::mvkUnitsVar::Keyword("hoch").Eval(nullptr), 0);
  EXPECT_EQ(gw::mvkUnitsVar::Keyword("hoch").Text(), "hoch");
  EXPECT_EQ(gw::mvkUnitsVar::Number(1150).Text(), "1150");
}

TEST(UnitVariableTest, ExchangeWithAnEditField) {
  const KeywordOwner owner;
  ui::CWnd page, field;
  ASSERT_TRUE(page.CreateEx(0, "Static", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
  ASSERT_TRUE(field.Create("Edit", "", ui::WS_CHILD, ui::RECT{0, 0, 80, 20}, &page, 5));
  os::RecordingMessageBoxHost boxes;
  // With save false the variable goes to the field, with save true it comes back. The range check
  // has to follow the transfer because it judges the value just read. A refusal by either arrives
  // as CUserException and becomes false.
  auto exchange = [&](bool save, gw::mvkUnitsVar& var, double low, double high) {
    ui::CDataExchange dx(&page, save);
    try {
      gw::DDX_UnitsVar(&dx, 5, var, nullptr, &owner);
      gw::DDV_UnitsVar(&dx, var, &owner, low, high);
    } catch (const ui::CUserException&) {
      return false;
    }
    return true;
  };
  gw::mvkUnitsVar var = gw::mvkUnitsVar::Keyword("hoch");
  ASSERT_TRUE(exchange(false, var, 0, 3000));
  EXPECT_EQ(field.GetWindowText(), "hoch");
  // Taken back: a number; a keyword whose value lies outside the range; a text that is no value.
  field.SetWindowText("300");
  ASSERT_TRUE(exchange(true, var, 0, 3000));
  EXPECT_EQ(var, gw::mvkUnitsVar::Number(300));
  field.SetWindowText("hoch");
  // "hoch" is a valid entry here; it fails because its value 2500 exceeds the upper limit 250.
  EXPECT_FALSE(exchange(true, var, 0, 250));
  field.SetWindowText("x");
  EXPECT_FALSE(exchange(true, var, 0, 3000));
  // One box for each of the two refused entries; the accepted exchanges showed none.
  EXPECT_EQ(boxes.boxes.size(), 2u);
  field.DestroyWindow();
  page.DestroyWindow();
}

TEST(StatusPanelTest, ShowsTheLinesOfBothColumns) {
  ui::CWnd page;
  ASSERT_TRUE(page.CreateEx(0, "Static", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 400, 300}, nullptr, 0));
  gw::CStatusPanel panel;
  ASSERT_TRUE(panel.Create(ui::RECT{0, 0, 400, 200}, &page, 10));
  // The first inner list fills the column read with Lines(false), the second the one read with
  // Lines(true).
  panel.Show({{"Schiene\t3.00 Stk", "Verbinder\t1.00 Pak"}, {"Platte\t2.00 Stk"}});
  EXPECT_EQ(panel.Lines(false), (std::vector<std::string>{"Schiene\t3.00 Stk", "Verbinder\t1.00 Pak"}));
  EXPECT_EQ(panel.Lines(true), (std::vector<std::string>{"Platte\t2.00 Stk"}));
  panel.Clear();
  EXPECT_TRUE(panel.Lines(false).empty() && panel.Lines(true).empty());
  page.DestroyWindow();
}

// In a narrow column a long article name stops before its quantity: the quantity's pixels are the same
// with the name as without it.
TEST(StatusPanelTest, ALongNameLeavesTheQuantityReadable) {
  auto paint = [](const std::string& line) {
    ui::CWnd page;
    EXPECT_TRUE(
        page.CreateEx(0, "Static", "", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 250, 60}, nullptr, 0));
    gw::CStatusPanel panel;
    EXPECT_TRUE(panel.Create(ui::RECT{0, 0, 250, 60}, &page, 10));
    panel.Show({{line}, {}});
    auto image = gfx::DC::CreateImage(250, 60, gfx::RGB(255, 255, 255));
    ui::PaintWindow(page.m_hWnd, *image);
    page.DestroyWindow();
    return image;
  };
  const auto both = paint("Strovan Systemschienenverbinder 40/20 lang\t3.00 Stk");
  const auto quantity = paint("\t3.00 Stk");
  int inked = 0, spoilt = 0;
  // Only pixel columns in which the quantity alone leaves ink are compared, since the name may
  // mark the others freely. The scan stays in the left part of the 250 pixel wide image.
  for (int x = 0; x < 121; ++x) {
    bool column = false;
    for (int y = 2; y < 20; ++y) column = column || quantity->GetPixel(x, y) != gfx::RGB(255, 255, 255);
    if (!column) continue;
    for (int y = 2; y < 20; ++y) {
      inked += quantity->GetPixel(x, y) != gfx::RGB(255, 255, 255);
      spoilt += both->GetPixel(x, y) != quantity->GetPixel(x, y);
    }
  }
  // Without this lower bound an empty picture would pass: no column would be compared and spoilt
  // would stay 0.
  EXPECT_GT(inked, 20);
  EXPECT_EQ(spoilt, 0);
}

}  // namespace
