#include "FHManifoldRecord.h"
#include "FittingPortsCheck.h"
#include "HeatingDrawingFixture.h"
#include "RadiatorXData.h"
#include "StrangSchema.h"
#include "SymbolFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <span>

using namespace SchemaData;

namespace {

class HeatingSchemeDemo : public schemetest::HeatingDrawingTest {
 protected:
  void SetUp() override {
    HeatingDrawingTest::SetUp();
    // As the program draws: the drawing prepared by the desktop module, the fittings set.
    PrepareDrawing();
    schemeDrawSteps().drawFittings = DrawFittings;
    const std::string app = "MHEIZSTL";
    vars_->addString("MMDCATALOGS_STLHEIZUNG", &app, kVarsDrawing);
    ASSERT_TRUE(GetSymbolFiles().LoadFile(getModulePaths().supportFolder +
                                          "Symbol Toolbars/Heizung/Generator_H.inf"));
  }
  tSymbol& Radiator(int storey, int side, int output, const char* code, const char* set, int riser = 0) {
    tSymbol& symbol = Put(storey, riser, side, "Radiator", Symbol::kRadiator);
    RadiatorRecord record;
    schemerecord::setText(record.roomNumber,
                          std::to_string(storey) + "." + std::to_string(side) + std::to_string(output));
    schemerecord::setText(record.manufacturer, "Kermi");
    record.heatOutput = output;
    record.height = 600;
    record.length = 400 + output;
    record.depth = 100;
    schemerecord::setText(record.connection, code);
    const std::vector<uint8_t> bytes = record.ToBytes();
    std::copy(bytes.begin(), bytes.end(), symbol.RadiatorBytes());
    symbol.ConnSetName = set;
    return symbol;
  }
};

// A boiler and four radiators on one riser of two storeys, drawn as one network (no open end marked),
// saved and read back.
TEST_F(HeatingSchemeDemo, EveryRadiatorIsDrawnWithItsRecordAndConnectionSet) {
  MakeScheme(1, {3000, 3000}, 1);
  Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  Radiator(0, kRight, 800, "ABU", "Kat.Gr.Flex#2#3#4#Anbindung");
  Radiator(1, kLeft, 1000, "HGU", "Kat.Gr.Flex#2#3#4#Anbindung");
  Radiator(1, kRight, 600, "MNU", "Kat.Gr.Kompakt#2#3#4#Unten");
  Radiator(1, kRight, 1200, "AB", "");
  ASSERT_TRUE(DrawRiserScheme(&scheme, 1, 0, 0));
  EXPECT_TRUE(Refs("Error").empty());

  const std::string path = dir_ / "Heizungsschema.dxf";
  ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
  // Every fitting on its pipes as another reader places it, turned-over ones among them.
  const schemetest::FittingPortsResult ports = schemetest::CheckFittingPorts(path);
  EXPECT_GT(ports.turnedOver, 0);
  EXPECT_EQ(ports.portsOffPipes, 0);
  EXPECT_EQ(ports.readerMismatch, 0);
  // Another reader takes the drawing as it is.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "/usr/bin/python3 -c \"import ezdxf,sys\n"
        "d=ezdxf.readfile(sys.argv[1]); a=d.audit(); print(len(a.errors), len(a.fixes))\" \"" +
        path + "\" 2>&1";
    const std::string out = schemetest::commandOutput(cmd);
    EXPECT_EQ(out, "0 0\n");
  }
  // The names stored with the drawing.
  LoadConnectionSetNames(true);
  cad::Database read(false);
  ASSERT_EQ(read.readDxfFile(path), cad::eOk);
  std::map<std::string, std::pair<RadiatorRecord, std::string>> stored;  // by room number
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(read.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      if (!ref || ref->blockName().rfind("V_HK_", 0) != 0) continue;
      RadiatorRecord record;
      std::string set;
      ASSERT_TRUE(ReadRadiatorXData(ref->xData().get(), record, set));
      stored[schemerecord::text(record.roomNumber)] = {record, set};
      std::vector<std::string> tags;
      for (cad::ObjectId a : ref->attributeIds())
        tags.push_back(cad::ObjectPointer<cad::Attribute>(a, cad::OpenMode::kForRead)->tag());
      EXPECT_EQ(tags, (std::vector<std::string>{"VL_____K", "RL_____K"}));
    }
  }
  ASSERT_EQ(stored.size(), 4u);
  for (int s = 0; s < 2; ++s)
    for (int k : {kLeft, kRight}) {
      for (const tSymbol& symbol : scheme.GetStrang(s, 0).GetSide(k).Symbols) {
        if (symbol.Type != Symbol::kRadiator) continue;
        EXPECT_FALSE(symbol.Drawing.BlockRefId.isNull());
        RadiatorRecord planned;
        planned.FromBytes(std::span<const uint8_t>(symbol.Extra.data(), symbol.Extra.size()));
        const auto it = stored.find(schemerecord::text(planned.roomNumber));
        ASSERT_NE(it, stored.end());
        EXPECT_EQ(it->second.first.heatOutput, planned.heatOutput);
        EXPECT_EQ(it->second.second, symbol.ConnSetName);
      }
    }
  EXPECT_EQ(schemerecord::text(stored.begin()->second.first.connection).size(), 3u);
}

// The boiler alone in the cellar, the radiators on the floors above (the demo house): the riser starts
// where the boiler joins it, no line ends open below it.
TEST_F(HeatingSchemeDemo, ABoilerAloneInItsStoreyLeavesNoRiserStubBelow) {
  MakeScheme(1, {2500, 2800, 2800}, 1);
  Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  Radiator(1, kRight, 800, "ABU", "");
  Radiator(2, kRight, 600, "ABU", "");
  ASSERT_TRUE(DrawRiserScheme(&scheme, 1, 0, 0));
  EXPECT_TRUE(Refs("Error").empty());
  // Every end of a riser line meets another line or a fitting's point.
  std::vector<cad::Point3d> ends, points;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      if (cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead); line) {
        for (const cad::Point3d& p : {line->startPoint(), line->endPoint()}) points.push_back(p);
        // The supply and return risers (upright lines on the media's layers).
        const std::string layer = line->layer();
        const bool medium = layer.size() > 3 && (layer.ends_with("_VL") || layer.ends_with("_RL"));
        if (medium && std::abs(line->startPoint().x - line->endPoint().x) < 1e-6)
          ends.push_back(line->startPoint().y < line->endPoint().y ? line->startPoint() : line->endPoint());
      } else if (cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead); ref) {
        for (cad::ObjectId a : ref->attributeIds())
          points.push_back(cad::ObjectPointer<cad::Attribute>(a, cad::OpenMode::kForRead)->position());
      }
    }
  }
  ASSERT_FALSE(ends.empty());
  for (const cad::Point3d& low : ends) {
    const auto met = std::count_if(points.begin(), points.end(),
                                   [&](const cad::Point3d& p) { return p.distanceTo(low) < 1e-3; });
    EXPECT_GE(met, 2) << low.x << "," << low.y;  // the line's own end and another
  }
}

// Radiators connected in the middle of their bottom ("MNU", the code a heating surface without one
// gets), as the demo house has them: no junction is marked, and each radiator's supply and return
// points meet a line of their own medium.
TEST_F(HeatingSchemeDemo, RadiatorsConnectedFromBelowJoinTheirBranches) {
  MakeScheme(1, {2500, 2800, 2800}, 1);
  Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  Radiator(1, kRight, 800, "MNU", "");
  Radiator(1, kRight, 1000, "MNU", "");
  Radiator(2, kLeft, 600, "MNU", "");
  Radiator(2, kRight, 1200, "MNU", "");
  ASSERT_TRUE(DrawRiserScheme(&scheme, 1, 0, 0));
  EXPECT_TRUE(Refs("Error").empty());
  struct End {
    cad::Point3d at;
    std::string layer;
  };
  std::vector<End> ends;
  std::vector<std::pair<cad::Point3d, std::string>> points;  // radiator connection points, their tag
  int radiators = 0;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      if (cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead); line) {
        for (const cad::Point3d& p : {line->startPoint(), line->endPoint()})
          ends.push_back({p, line->layer()});
      } else if (cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
                 ref && ref->blockName().rfind("V_HK_", 0) == 0) {
        ++radiators;
        for (cad::ObjectId a : ref->attributeIds()) {
          cad::ObjectPointer<cad::Attribute> point(a, cad::OpenMode::kForRead);
          points.emplace_back(point->position(), point->tag());
        }
      }
    }
  }
  EXPECT_EQ(radiators, 4);
  ASSERT_EQ(points.size(), 8u);
  for (const auto& [at, tag] : points) {
    const std::string suffix = tag == "VL_____K" ? "_VL" : "_RL";
    const bool met = std::any_of(ends.begin(), ends.end(), [&](const End& e) {
      return e.at.distanceTo(at) < 1e-3 && e.layer.ends_with(suffix);
    });
    EXPECT_TRUE(met) << tag << " " << at.x << "," << at.y;
  }
}

// The craftsman labels of a drawn scheme show what the scheme holds of each consumer: a radiator's
// room and heat output, a floor-heating manifold's heat output (none when its record gives none).
TEST_F(HeatingSchemeDemo, CraftsmanLabelsShowTheHeatOutputTheSchemeHolds) {
  MakeScheme(1, {2500, 2800}, 1);
  Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  Radiator(1, kRight, 800, "ABU", "");
  for (double output : {4500.0, 0.0}) {
    tSymbol& manifold = Put(1, 0, kLeft, "FHManifold", Symbol::kFHManifold);
    FHManifoldRecord record;
    record.dataFlag = 1;
    record.circuits = 4;
    record.totalOutlets = 4;
    record.heatOutput = output;
    const std::vector<uint8_t> bytes = record.ToBytes();
    manifold.Extra.assign(bytes.begin(), bytes.end());
  }
  ASSERT_TRUE(DrawRiserScheme(&scheme, 1, 0, 0));
  const auto values = [this](const std::string& label) {
    std::multiset<std::string> texts;
    for (cad::ObjectId id : Refs(label)) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      for (cad::ObjectId a : ref->attributeIds())
        if (cad::ObjectPointer<cad::Attribute> attribute(a, cad::OpenMode::kForRead);
            attribute->tag() == "WERT")
          texts.insert(attribute->textString());
    }
    return texts;
  };
  EXPECT_EQ(values("Heizung_Heizkoerper_Handwerker"), (std::multiset<std::string>{"800 W"}));
  EXPECT_EQ(values("Heizung_FBH-Verteiler_Handwerker"), (std::multiset<std::string>{"", "4500 W"}));
}

// The demo house's two risers: the second carries a balancing and a shut-off valve, the first (passed
// by both links) two shut-off valves on loops over its riser lines. The pipes join without a piece of
// about nothing between two fittings and without a fitting made smaller than its size (no warning
// marker); the loops' valves stand one above the other.
TEST_F(HeatingSchemeDemo, RiserValveLoopsLeaveNoStubs) {
  MakeScheme(1, {2500, 2800, 2800}, 2);
  scheme.GetStrangData(1).ValveType = 1;
  Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  for (int output : {800, 600, 1400}) Radiator(1, kRight, output, "ABU", "");
  for (int output : {900, 700}) Radiator(2, kRight, output, "ABU", "", 1);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 1, 0, 0));
  EXPECT_TRUE(Refs("Error").empty());
  ASSERT_EQ(Refs("H_701").size(), 3u);
  ASSERT_EQ(Refs("H_STRV").size(), 1u);
  EXPECT_DOUBLE_EQ(Position(Refs("H_701")[0]).x, Position(Refs("H_701")[1]).x);
  EXPECT_DOUBLE_EQ(Position(Refs("H_STRV")[0]).y, Position(Refs("H_701")[2]).y);
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (!line || !(line->layer().ends_with("_VL") || line->layer().ends_with("_RL"))) continue;
    EXPECT_GE(line->startPoint().distanceTo(line->endPoint()), 20.0)
        << line->layer() << " at " << line->startPoint().x << "," << line->startPoint().y;
  }
}

}  // namespace
