/*
 * Checks the heating side of the riser scheme: which generators and tanks are allowed together,
 * how drawn risers are grouped on the main manifold, and how parts are linked and pipe lengths
 * added up. Most tests build a scheme with MakeScheme and Put, choose the drawn risers with
 * Context, and then call Check before the step they are after. The state of the drawing pass is
 * shared through drawContext and heatingDrawState, so the tables build a new scheme for every
 * case. Messages to the user are read from boxes.
 */
#include "HeatingDrawing.h"
#include "HeatingDrawingFixture.h"
#include "HeatingScheme.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeDrawingFixture.h"
#include "SchemeEntityUtils.h"
#include "SchemeFinishing.h"
#include "SymbolFiles.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"
#include "modelcore/FrameworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

using namespace SchemaData;

namespace {

class HeatingScheme : public schemetest::HeatingDrawingTest {};

// Check returns 1 for an allowed plant and 0 otherwise, with a message and the place of the symbol
// it objects to. The place is that of the later of two conflicting symbols, so the user is led to
// the one to remove or move.
TEST_F(HeatingScheme, PlantRules) {
  const std::string both = "Es wird entweder eine Kesselanlage oder eine Gastherme unterstützt.";
  struct Case {
    const char* name;
    std::function<void()> build;
    std::string message;    // empty: passes
    // Also -1 when a generator is absent, since there is no symbol to point at.
    std::array<int, 4> at;  // storey, riser, side, slot; -1 none
  };
  const Case cases[] = {
      {"a boiler plant", [this] { Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler); }, "", {-1, -1, -1, -1}},
      {"a boiler plant, then a gas boiler on the right side",
       [this] {
         Put(0, 1, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         Put(0, 1, kRight, "X_UWH_V", Symbol::kType50);
       },
       both,
       {0, 1, kRight, 0}},
      {"a gas boiler in a lower storey than the plant is met first",
       [this] {
         // The gas boiler in storey 0 is found before the plant in storey 1, so the plant is the
         // one reported, although it was put in first.
         Put(1, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         Put(0, 1, kLeft, "X_UWH_V", Symbol::kType50);
       },
       both,
       {1, 0, kLeft, 0}},
      {"no generator",
       [this] { Put(0, 0, kLeft, "X_TE_SIB_V", Symbol::kHotWaterTank); },
       "Es fehlt eine Kesselanlage oder eine Gastherme.",
       {-1, -1, -1, -1}},
      {"two plants",
       [this] {
         Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         // Both stand on the same side, so only the slot tells them apart: the second has index 1.
         Put(0, 0, kLeft, "X_WP_V", Symbol::kBoiler);
       },
       "Es wird nur eine Kesselanlage unterstützt.",
       {0, 0, kLeft, 1}},
      {"two gas boilers",
       [this] {
         Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
         Put(0, 1, kLeft, "X_KWH_V", Symbol::kType50);
       },
       "Mehrere Gasthermen werden nicht unterstützt.",
       {0, 1, kLeft, 0}},
      {"two tanks",
       [this] {
         Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         Put(0, 0, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
         Put(0, 1, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
       },
       "Mehrere Warmwasserspeicher werden nicht unterstützt.",
       {0, 1, kRight, 0}},
      {"a tank in the plant's storey",
       [this] {
         Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         // Another riser is fine for the tank; only the storey has to match.
         Put(0, 1, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
       },
       "",
       {-1, -1, -1, -1}},
      {"a tank above the plant",
       [this] {
         Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         Put(1, 1, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
       },
       "Warmwasserspeicher und Kessel müssen in demselben Geschoss sein.",
       {1, 1, kRight, 0}},
      {"a tank above the gas boiler",
       [this] {
         Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
         Put(1, 0, kLeft, "X_TE_SIB_V", Symbol::kHotWaterTank);
       },
       "Warmwasserspeicher und Gastherme müssen in demselben Geschoss sein.",
       {1, 0, kLeft, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scheme per case, otherwise the generators of earlier cases would add up and trigger
    // the wrong rule.
    MakeScheme(1, {3000, 3000}, 2);
    c.build();
    std::string message;
    tSymbolPos position;
    const int result = Check(message, position);
    EXPECT_EQ(result, c.message.empty() ? 1 : 0);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ((std::array<int, 4>{position.storey, position.riser, position.side, position.index}), c.at);
  }
}

// The refusal has to come before the first entity is made: the model space stays empty and the
// user sees exactly one message.
TEST_F(HeatingScheme, FailedCheckDrawsNothing) {
  MakeScheme(1, {3000}, 1);
  Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
  Put(0, 0, kLeft, "X_KWH_V", Symbol::kType50);
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(ModelSpaceCount(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Mehrere Gasthermen werden nicht unterstützt.");
}

TEST_F(HeatingScheme, ResetStoresTheConnectionSetNames) {
  connectionSetNames() = {"Set A", "Set B"};
  EXPECT_EQ(ConnectionSetNameIndex("Set B"), 1);
  // Asking for an unknown name appends it and gives its new index. That is why "Set C" turns up in
  // the stored text below.
  EXPECT_EQ(ConnectionSetNameIndex("Set C"), 2);
  ResetHeatingDrawState();
  std::string stored;
  ASSERT_TRUE(vars_->getString("HERSTELLER_ANBINDESYSTEME", &stored, kVarsDrawingFirst));
  EXPECT_EQ(stored, "Set A|Set B|Set C");
  // Emptied first, so that the names can only come back from the drawing variable, split at "|".
  connectionSetNames().clear();
  LoadConnectionSetNames(true);
  EXPECT_EQ(connectionSetNames(), (std::vector<std::string>{"Set A", "Set B", "Set C"}));
}

// Neighbouring drawn risers with equal temperatures and mixing form one group on the main
// manifold. A single group needs no manifold unless a tank is there as well. The direction tells
// to which side the manifold runs, 1 or -1.
TEST_F(HeatingScheme, CircuitGroupsAndDirection) {
  struct Case {
    const char* name;
    int risers;
    std::vector<int> drawn;
    std::function<void()> build;  // temperatures, plant
    bool manifold;
    // First and last riser of each group, both included; empty when no manifold is needed.
    std::vector<std::pair<int, int>> groups;
    // Compared only when a manifold is expected.
    int direction;
  };
  const Case cases[] = {
      {"70/50, 70/50, 55/45",
       4,
       {1, 2, 3},
       [this] {
         // Risers 1 and 2 share 70/50 and become {1, 2}; riser 3 with 55/45 stands alone as {3,
         // 3}. Riser 0 exists but is not drawn, so it appears in no group.
         Temps(1, 70, 50);
         Temps(2, 70, 50);
         Temps(3, 55, 45);
         Put(0, 1, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
       },
       true,
       {{1, 2}, {3, 3}},
       1},
      {"three equal risers",
       3,
       {0, 1, 2},
       [this] { Put(0, 1, kLeft, "X_KESSEL_GAS", Symbol::kBoiler); },
       false,
       {},
       1},
      {"three equal risers and a tank right of the plant",
       3,
       {0, 1, 2},
       [this] {
         Put(0, 1, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
         Put(0, 1, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
       },
       true,
       {{0, 2}},
       1},
      {"a tank left of the plant on its side",
       3,
       {0, 1, 2},
       [this] {
         Put(0, 1, kRight, "X_KESSEL_GAS", Symbol::kBoiler);
         Put(0, 1, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
         // Put places the tank after the boiler; exchanging the slots moves it to the boiler's
         // left, and the expected direction turns from 1 to -1.
         std::swap(scheme.GetStrang(0, 1).GetSide(kRight).Symbols[0].Slot,
                   scheme.GetStrang(0, 1).GetSide(kRight).Symbols[1].Slot);
       },
       true,
       {{0, 2}},
       -1},
      {"the generator on riser 2 of five, one mixed riser",
       5,
       {0, 1, 2, 3, 4},
       [this] {
         // The last argument marks riser 4 as mixed, which alone splits it from risers 0 to 3.
         Temps(4, 0, 0, 1);
         Put(0, 2, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
       },
       true,
       {{0, 3}, {4, 4}},
       1},
      {"the generator on the last drawn riser",
       3,
       {0, 1, 2},
       [this] {
         Temps(0, 0, 0, 1);
         // With the generator on the last drawn riser, the manifold can only run back towards the
         // others, hence -1.
         Put(0, 2, kLeft, "X_UWH_V", Symbol::kType50);
       },
       true,
       {{0, 0}, {1, 2}},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(1, {3000}, c.risers);
    c.build();
    std::string message;
    tSymbolPos position;
    Context(c.drawn);
    ASSERT_EQ(Check(message, position), 1) << message;
    EXPECT_EQ(PrepareMainManifold(), c.manifold);
    EXPECT_EQ(heatingDrawState().groups, c.groups);
    if (c.manifold) {
      EXPECT_EQ(heatingDrawState().direction, c.direction);
      // Group spacing is 500 in scheme measure, brought to drawing units by the factor u.
      EXPECT_DOUBLE_EQ(heatingDrawState().stepGroup, 500 * drawContext().u);
    }
  }
}

TEST_F(HeatingScheme, GroupRangeOfAnUndrawnRiserIsRefused) {
  MakeScheme(1, {3000}, 4);
  Put(0, 1, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  std::string message;
  tSymbolPos position;
  Context({1, 2});
  ASSERT_EQ(Check(message, position), 1);
  int first = 0, last = 0;
  // Risers 1 and 2 have equal temperatures, so asking for either end's group gives the whole range
  // 1 to 2.
  GetRiserGroupRange(2, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 2));
  // Riser 3 is part of the scheme but not of the drawn ones, so it belongs to no group and the
  // call throws.
  EXPECT_THROW(GetRiserGroupRange(3, first, last), std::invalid_argument);
}

TEST_F(HeatingScheme, BadRiserIndicesAreReportedNotFatal) {
  MakeScheme(1, {3000}, 1);
  Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
  std::string message;
  tSymbolPos position;
  // The scheme has one riser only, so index 5 points past its end while index 0 is valid.
  Context({0, 5});
  ClearSchemeDrawing();
  ASSERT_EQ(Check(message, position), 1);
  DrawSchemeHeating();
  // The riser loop and the passes after it report (a shared pass under its own name); none crashes.
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_NE(boxes.boxes[0].text.find("File: DrawSchemeHeating"), std::string::npos) << boxes.boxes[0].text;
  // A position of 0 from rfind means that the text starts with "Error: ".
  for (const auto& box : boxes.boxes) EXPECT_EQ(box.text.rfind("Error: ", 0), 0u) << box.text;
}

// The full size holds down to 2400 for three groups. At 2000 the scale is 2000 / 2700, about 0.74;
// with a count of 1 the divisor is 2500, which gives 0.8. The sign of the length, which only tells
// the direction, does not matter.
TEST_F(HeatingScheme, ManifoldScale) {
  EXPECT_DOUBLE_EQ(MainManifoldScale(3000, 3), 1.0);
  EXPECT_DOUBLE_EQ(MainManifoldScale(2400, 3), 1.0);
  EXPECT_DOUBLE_EQ(MainManifoldScale(2000, 3), 2000.0 / 2700.0);
  EXPECT_DOUBLE_EQ(MainManifoldScale(-2000, 1), 2000.0 / 2500.0);
}

TEST_F(HeatingScheme, LinkedPairCarriesTheOtherHalfAndTheRecord) {
  MakeScheme(1, {3000}, 1);
  Context({0});
  cad::ObjectId a, b;
  InsertMediumSymbol(a, cad::Point3d(0, 0, 0), 0, VL, "H_MISCHER_A", 0.4);
  InsertMediumSymbol(b, cad::Point3d(0, -500, 0), 0, RL, "H_MISCHER_B", 0.4);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  // Taken after both symbols are in, so the count below shows only what linking adds.
  const int before = ModelSpaceCount();
  StrangGroupRecord record;
  // The record holds temperatures in kelvin: 70 °C is 343.15 and 50 °C is 323.15, the values read
  // back from the bytes below.
  record.supplyKelvin = 70 + 273.15;
  record.returnKelvin = 50 + 273.15;
  ASSERT_TRUE(LinkComponentPair(a, b, record));
  const std::vector<cad::ResItem> items = XData(a);
  ASSERT_EQ(items.size(), 8u);
  const int codes[] = {1001, 1002, 1000, 1000, 1000, 1002, 1005, 1004};
  const char* texts[] = {"MARVEK", "{", "", "Standard Bauteile", "", "}"};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(items[i].restype, codes[i]);
  // Only the first six items are text. The seventh is the partner's handle, compared through
  // PartnerHandle in both directions, and the eighth holds the record's bytes.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(std::get<std::string>(items[i].value), texts[i]);
  EXPECT_EQ(PartnerHandle(a), b.handle().text());
  EXPECT_EQ(PartnerHandle(b), a.handle().text());
  const auto& bytes = std::get<cad::Bytes>(items[7].value);
  // Four doubles take bytes 0 to 31 and the flag the four bytes from 32; the last four are not
  // compared. This layout is stored in drawings, so a changed field order or size would make
  // existing ones unreadable.
  ASSERT_EQ(bytes.size(), 40u);
  double values[4];
  int32_t flag = -1;
  // Copied out because a byte buffer gives no promise of the alignment a double needs.
  std::memcpy(values, bytes.data(), sizeof values);
  std::memcpy(&flag, bytes.data() + 32, sizeof flag);
  EXPECT_DOUBLE_EQ(values[0], 343.15);
  EXPECT_DOUBLE_EQ(values[1], 323.15);
  EXPECT_DOUBLE_EQ(values[2], 0.3);
  EXPECT_DOUBLE_EQ(values[3], 0);
  EXPECT_EQ(flag, 0);
  // The joining line lies on the drawing layer of the medium "ohne Berechnung".
  ASSERT_EQ(ModelSpaceCount(), before + 1);
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  // New entities go to the end of the model space, so the last one is the joining line.
  cad::ObjectPointer<cad::Line> line(space->entityIds().back(), cad::OpenMode::kForRead);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layerId(), FrameworkHelpers::GetLayerId("H", "ZEICHNEN", "OB", false));
  // A half that is gone links nothing.
  EXPECT_FALSE(LinkComponentPair(a, cad::ObjectId(), record));
}

TEST_F(HeatingScheme, ConnectionSectionAddsMetres) {
  MakeScheme(1, {3000}, 1);
  Context({0});
  const double u = drawContext().u;
  // Multiplying by u turns millimetres into drawing units; the expected lengths are in metres.
  const cad::ObjectId line = DrawLine(cad::Point3d(0, 100 * u, 0), cad::Point3d(400 * u, 300 * u, 0), {});
  struct Case {
    const char* name;
    // Planned lengths in metres: a1 is the manifold's pipe, b0 and b1 are the consumer's first and
    // second. Zero stands for not planned.
    double a1, b0, b1;
    double length;
  };
  // The line starts 100 mm and ends 300 mm above the level 0 and runs 400 mm across.
  const Case cases[] = {
      {"nothing planned", 0, 0, 0, 0},
      {"the consumer's first pipe planned", 0, 2.5, 0, 0.1 + 2.5 + 0.3},
      {"all planned", 1, 2, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tSymbol manifold, consumer;
    manifold.Section1.Length = c.a1;
    consumer.Section0.Length = c.b0;
    consumer.Section1.Length = c.b1;
    // The bends come from the consumer and the dimension from the manifold, so the finished record
    // must combine both symbols.
    consumer.Section1.AddBend90Count = 2;
    manifold.Section1.Dim[0] = 15;
    tSection record;
    ASSERT_TRUE(BuildConnectionSection(record, manifold, consumer, line, 0));
    // With only b0 planned, the line's heights fill the two gaps: 0.1 + 2.5 + 0.3 = 2.9 m, and the
    // 400 mm across are not counted. With all three planned the drawn line adds nothing: 1 + 2 + 3
    // = 6. With none planned the length stays 0, even though a line is drawn.
    EXPECT_NEAR(record.Length, c.length, 1e-9);
    EXPECT_EQ(record.AddBend90Count, 2);
    EXPECT_EQ(record.Dim[0], 15);
  }
  tSymbol manifold, consumer;
  tSection record;
  // Without a line there are no heights to measure, so no section is built.
  EXPECT_FALSE(BuildConnectionSection(record, manifold, consumer, cad::ObjectId(), 0));
}

}  // namespace
