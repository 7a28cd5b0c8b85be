/*
 * Draws storey cuts into a test drawing and compares the resulting lines and texts with
 * hand-computed coordinates. A test registers storeys through AddStorey, calls drawStoreyCut with
 * an origin and a width, and then Collect, which reads model space back into the two lists that
 * HasLine and the text checks look at. Collect has to come after the drawing call, as the checks
 * see only what it gathered.
 */
#include "MarvekVars.h"
#include "SchemeFixture.h"
#include "StoreyCut.h"
#include "modelcore/LayerParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct CutLine {
  double x0, y0, x1, y1;
};

class StoreyCut : public schemetest::SchemeSettingsTest {
 protected:
  void AddStorey(const char* key, int number, int height, int slab = 0, bool active = true, int floor = 0,
                 int ceiling = 0) {
    mvkGeschossRecord storey{key, std::string("G") + key, number, active, height, floor, ceiling, slab};
    ASSERT_TRUE(mvkGeschossManager::instance()->add(storey, db_.get()));
  }
  void Collect() {
    lines.clear();
    texts.clear();
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
      // Checked for whatever lies in model space, so an entity that is neither line nor text still
      // fails on a wrong layer.
      EXPECT_EQ(entity->layer(), "A_GSCHNITT");
      if (auto* line = dynamic_cast<cad::Line*>(entity.get()))
        lines.push_back({line->startPoint().x, line->startPoint().y, line->endPoint().x, line->endPoint().y});
      if (auto* text = dynamic_cast<cad::Text*>(entity.get())) texts.push_back(text);
    }
  }
  bool HasLine(double x0, double y0, double x1, double y1) const {
    // The ends are compared in order: a line drawn from the opposite end does not match.
    return std::any_of(lines.begin(), lines.end(), [&](const CutLine& l) {
      return std::abs(l.x0 - x0) < 1e-9 && std::abs(l.y0 - y0) < 1e-9 && std::abs(l.x1 - x1) < 1e-9 &&
             std::abs(l.y1 - y1) < 1e-9;
    });
  }

  std::vector<CutLine> lines;
  std::vector<cad::Text*> texts;  // valid while the drawing lives
};

}  // namespace

TEST_F(StoreyCut, StoreysBelowGroundLowerTheBase) {
  // A negative height puts the storey below the origin: 1000 - 2800 = -1800 is the base, and the
  // two upper storeys end at 1000 + 2 * 3000 = 7000.
  AddStorey("KG", 0, -2800);
  AddStorey("EG", 1, 3000);
  AddStorey("OG", 2, 3000);
  drawStoreyCut({100, 1000, 0}, 500);
  Collect();
  EXPECT_TRUE(HasLine(100, -1800, 600, -1800));  // bottom line 2800 below y0
  EXPECT_TRUE(HasLine(100, -1800, 100, 7000));   // outer lines 8800 long
  EXPECT_TRUE(HasLine(600, -1800, 600, 7000));
  EXPECT_TRUE(HasLine(100, 1000, 600, 1000));  // top of the cellar
}

TEST_F(StoreyCut, ASlabSeparatesTheClearHeight) {
  int colour = 25;
  vars_->addInt("COLOR_025", &colour, kVarsDrawing);
  AddStorey("EG", 0, 3000, 200, true, 100, 300);
  drawStoreyCut({0, 0, 0}, 1000);
  Collect();
  // 6.25 is the inset of the inner lines from the outer ones. Vertically, 3000 - 200 of slab
  // leaves 2800 clear, the ceiling hangs at 2800 - 300 = 2500, and the texts centre on 2800 / 2 =
  // 1400.
  const double a = 2.5 * 2.5;
  EXPECT_TRUE(HasLine(0, 2800, 1000, 2800));  // top of the clear height
  EXPECT_TRUE(HasLine(0, 3000, 1000, 3000));  // top of the slab
  EXPECT_TRUE(HasLine(a, 0, a, 2800));
  EXPECT_TRUE(HasLine(1000 - a, 0, 1000 - a, 2800));
  EXPECT_TRUE(HasLine(a, 100, 1000 - a, 100));    // floor build-up
  EXPECT_TRUE(HasLine(a, 2500, 1000 - a, 2500));  // suspended ceiling
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->textString(), "GEG");
  EXPECT_EQ(texts[1]->textString(), "2.80 m");
  for (cad::Text* text : texts) {
    EXPECT_DOUBLE_EQ(text->rotation(), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(text->height(), 2.5);
    EXPECT_EQ(text->colorIndex(), 25);
    EXPECT_DOUBLE_EQ(text->alignmentPoint().y, 1400);
  }
  EXPECT_DOUBLE_EQ(texts[0]->alignmentPoint().x, a - a / 3);
  EXPECT_DOUBLE_EQ(texts[1]->alignmentPoint().x, 1000 - a / 3);
}

TEST_F(StoreyCut, ANegativeWidthDrawsToTheLeft) {
  AddStorey("EG", 0, 3000);
  drawStoreyCut({0, 0, 0}, -400);
  Collect();
  // The horizontal line still starts at the smaller x, so the origin is its right end here.
  EXPECT_TRUE(HasLine(-400, 0, 0, 0));
  EXPECT_TRUE(HasLine(-400, 0, -400, 3000));
  EXPECT_TRUE(HasLine(0, 0, 0, 3000));
}

TEST_F(StoreyCut, NothingWithoutAnActiveStoreyOfSomeHeight) {
  // One storey has a height but is inactive, the other is active but has no height; neither may
  // leave a trace.
  AddStorey("EG", 0, 3000, 0, false);
  AddStorey("OG", 1, 0);
  drawStoreyCut({0, 0, 0}, 400);
  Collect();
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(texts.empty());
}
