/*
 * Checks how the drawing type in the drawing's variables switches symbols and blocks to an
 * isometric view. Types from 3 up count as isometric; for them isoSymbolVariant() looks for a
 * sibling file with a view suffix, and adaptBlockToIsometric() reshapes the entities of a plan
 * block. The side comes from a CIsoSideOverride while one exists, otherwise from the side rule. A
 * test therefore sets the type first and keeps the override alive across the call.
 */
#include "IsoDrawing.h"
#include "SchemeFixture.h"
#include "cad/Entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>

namespace {

class IsoDrawing : public schemetest::SchemeSettingsTest {
 protected:
  void SetType(int type) {
    vars_->addInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawing);
    vars_->setInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawing);
  }
};

}  // namespace

TEST_F(IsoDrawing, DrawingTypesAndSymbolVariants) {
  EXPECT_FALSE(isIsometricDrawing());  // never set: a plan
  const std::string plan = dir_ / "Ventil.dwg";
  std::ofstream(plan) << "x";
  struct Case {
    int type;
    int override;      // -1 none, 0 right, 1 left
    const char* file;  // the sibling file there is
    const char* name;
  } cases[] = {
      {1, -1, "Ventil_ISO30R", "Ventil"},
      {3, 0, "Ventil_ISO30R", "Ventil_ISO30R"},
      {3, 0, nullptr, "Ventil"},
      {3, 1, "Ventil_ISO30L", "Ventil_ISO30L"},
      {4, -1, "Ventil_ISO45", "Ventil"},  // the side rule answers left without an editor
      {4, 0, "Ventil_ISO45", "Ventil_ISO45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.override));
    SetType(c.type);
    EXPECT_EQ(isIsometricDrawing(), c.type >= 3);
    // The override works through its lifetime, so the optional holds it until the end of the pass
    // and stays empty for -1.
    std::optional<CIsoSideOverride> side;
    if (c.override >= 0) side.emplace(c.override == 1);
    const std::string sibling = dir_ / (std::string(c.file ? c.file : "none") + ".dwg");
    if (c.file) std::ofstream(sibling) << "x";
    std::string name = "Ventil", path = plan;
    isoSymbolVariant(name, path);
    EXPECT_EQ(name, c.name);
    // Name and path change together or not at all: without a fitting sibling both remain those of
    // the plan.
    EXPECT_EQ(path, std::string(c.name) == "Ventil" ? plan : sibling);
    // Removed so that the next case with the same type finds only its own file.
    std::filesystem::remove(sibling);
  }
  SetType(3);
  std::string name = "Pumpe", path;
  // With an empty path the suffix is added without a file check, and the side rule answers left,
  // hence "L".
  isoSymbolVariant(name, path);  // no file to look for
  EXPECT_EQ(name, "Pumpe_ISO30L");
}

TEST_F(IsoDrawing, EmptyTexts) {
  // Null counts as empty, a single blank does not.
  EXPECT_TRUE(isEmptyText(nullptr));
  EXPECT_TRUE(isEmptyText(""));
  EXPECT_FALSE(isEmptyText(" "));
}

TEST_F(IsoDrawing, PlanBlocksTurnIntoTheViewAtTheirHeights) {
  std::vector<std::unique_ptr<cad::Entity>> parts;
  parts.push_back(std::make_unique<cad::Line>(cad::Point3d(0, 5, 0), cad::Point3d(10, 5, 0)));   // horizontal
  parts.push_back(std::make_unique<cad::Line>(cad::Point3d(10, 0, 0), cad::Point3d(10, 8, 0)));  // vertical
  const cad::ObjectId block = AddBlock("Kessel", std::move(parts));
  SetType(3);
  // Must outlive the adapting call below, which would otherwise take the side rule's left.
  CIsoSideOverride right(false);  // +30°
  adaptBlockToIsometric("Kessel");
  cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForRead);
  std::vector<cad::ObjectId> ids = record->entityIds();
  ASSERT_EQ(ids.size(), 2u);
  cad::ObjectPointer<cad::Line> horizontal(ids[0], cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::Line> vertical(ids[1], cad::OpenMode::kForRead);
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  // At 30° the horizontal line keeps its start height 5 and rises with x: its end (10, 5) goes to
  // x = 10 · cos 30° ≈ 8.66 and y = 5 + 10 · 0.5 = 10.
  EXPECT_NEAR(horizontal->startPoint().y, 5, 1e-9);
  EXPECT_NEAR(horizontal->endPoint().x, 10 * c, 1e-9);
  EXPECT_NEAR(horizontal->endPoint().y, 5 + 10 * s, 1e-9);
  // The vertical line moves from x = 10 to about 8.66, stays upright and keeps its length of 8.
  EXPECT_NEAR(vertical->startPoint().x, 10 * c, 1e-9);
  EXPECT_NEAR(vertical->endPoint().x, vertical->startPoint().x, 1e-9);
  EXPECT_NEAR(vertical->endPoint().y - vertical->startPoint().y, 8, 1e-9);
}
