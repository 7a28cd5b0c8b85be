/*
 * Exercises the gas side of the riser scheme from the planned symbols to the finished drawing: the
 * rule check, the extended-data records on pipes, the meter file names and whole drawings
 * inspected in model space. The fixtures register the gas drawing, build a scheme of storeys,
 * risers and sides, and put symbols on the sides in a chosen order. DrawRiserScheme then leaves
 * its results in the symbols' Drawing data and in the risers' MediumLines, and the tests take from
 * there the points where they look for lines. Planned lengths are traced through the MVK_GAS_BT
 * record on the drawn entities. Gas positions live in shared state outside the scheme, so both
 * drawing fixtures reset them in TearDown and several looping tests reset them between rounds.
 */
#include "FittingPortsCheck.h"
#include "GasScheme.h"
#include "LineSeg.h"
#include "ModulePaths.h"
#include "SchemeDrawingFixture.h"
#include "SchemeFinishing.h"
#include "SymbolFiles.h"
#include "VxUiInterface.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>

using namespace SchemaData;

namespace {

// Starts from a scheme of two storeys and two risers, which the table test rebuilds for its cases.
// TearDown clears the shared gas positions before the base fixture goes down, so positions found
// by one test don't reach the next.
class GasCheck : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterGasDrawing();
    // The first argument is not the storey count: it stays 2 for the schemes of three and four
    // storeys further down. The list has one entry per storey and the last argument is the number
    // of risers.
    MakeScheme(2, {3000, 3000}, 2);
  }
  void TearDown() override {
    ResetGasPositions();
    SchemeDrawingTest::TearDown();
  }
  // Symbols are appended, so the order of Put calls on a side decides their index there, and the
  // gas rules depend on that order. The type is set apart from the name because the rules and
  // lookups go by both.
  tSymbol& Put(int storey, int riser, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, riser, side, name);
    symbol.Type = type;
    return symbol;
  }
  void Marker(int s, int r, int d) { Put(s, r, d, "OutsideBuilding", Symbol::kOutsideBuilding); }
  // Single and multiple meters share the type kGasMeter and differ by name alone, which is why the
  // name is a parameter here.
  void Meter(int s, int r, int d, const char* name = "GasMeter") { Put(s, r, d, name, Symbol::kGasMeter); }
  void Hae(int s, int r, int d) { Put(s, r, d, "G_HAE", Symbol::kHouseEntryShutOff); }
};

// Runs CheckGasScheme on one small scheme per rule and compares the result, the exact message and
// the reported symbol position. The message texts are compared in full, so a change of wording has
// to be made here too.
TEST_F(GasCheck, RulesOfTheScheme) {
  struct Case {
    const char* name;
    std::function<void()> build;
    std::string message;    // empty: passes
    // Minus one in all four places means that no symbol is named. That holds for passing schemes
    // and for the missing main shut-off device, where there is nothing to point at.
    std::array<int, 4> at;  // storey, riser, side, slot
  };
  const Case cases[] = {
      {"no main shut-off device", [] {}, "Es fehlt eine Hauptabsperreinrichtung (HAE).", {-1, -1, -1, -1}},
      {"two main shut-off devices",
       [this] {
         // The position reported is that of the second device, at storey 1, riser 1 on the right,
         // not that of the first one found.
         Hae(0, 0, kLeft);
         Hae(1, 1, kRight);
       },
       "Es wird nur eine Hauptabsperreinrichtung unterstützt.",
       {1, 1, kRight, 0}},
      {"marker, meter, main shut-off device",
       [this] {
         // Seen by index, the accepted order is marker 0, meter 1, device 2. The next case swaps
         // the last two and is refused, with the marker's position reported.
         Marker(0, 0, kLeft);
         Meter(0, 0, kLeft);
         Hae(0, 0, kLeft);
       },
       "",
       {-1, -1, -1, -1}},
      {"marker, main shut-off device, meter",
       [this] {
         Marker(0, 0, kLeft);
         Hae(0, 0, kLeft);
         Meter(0, 0, kLeft);
       },
       "Diese Symbolreihenfolge kann nicht gezeichnet werden.",
       {0, 0, kLeft, 0}},
      {"marker without meter",
       [this] {
         Marker(0, 0, kLeft);
         Hae(0, 0, kLeft);
       },
       "HAE oder Gaszähler wurde nicht angegeben.",
       {0, 0, kLeft, 0}},
      {"marker without main shut-off device",
       [this] {
         // A device exists, so the rule about a missing one is met. It stands on another storey
         // and side than the marker, though, and the marker needs both device and meter on its own
         // side.
         Hae(1, 0, kLeft);
         Marker(0, 0, kRight);
         Meter(0, 0, kRight);
       },
       "HAE oder Gaszähler wurde nicht angegeben.",
       {0, 0, kRight, 0}},
      {"marker before a multiple meter",
       [this] {
         Marker(0, 0, kLeft);
         Meter(0, 0, kLeft, "MultiGasMeter");
         Hae(0, 0, kLeft);
       },
       "Ein Multi-Gaszähler wird in dieser Kombination nicht unterstüzt.",
       {0, 0, kLeft, 0}},
      {"multiple meter away from the main shut-off device",
       [this] {
         // Here the device and the multiple meter are on the same storey and riser but on opposite
         // sides, which already counts as too far apart.
         Hae(0, 0, kLeft);
         Meter(0, 0, kRight, "MultiGasMeter");
       },
       "Ein Mehrfachzähler muss in der Nähe einer Hauptabsperreinrichtung sein.",
       {0, 0, kRight, 0}},
      {"only the first marker is checked",
       [this] {
         Marker(0, 0, kLeft);
         Meter(0, 0, kLeft);
         Hae(0, 0, kLeft);
         // This second marker has neither meter nor device beside it and would break the marker
         // rule if it were looked at. The expected pass shows that checking stops at the first
         // marker.
         Marker(1, 1, kLeft);
       },
       "",
       {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scheme and cleared positions keep symbols and findings of the previous case out of
    // this one.
    MakeScheme(2, {3000, 3000}, 2);
    ResetGasPositions();
    // CheckGasScheme is not handed a scheme; it works on the one in the draw context, which
    // therefore has to be set before the call.
    drawContext().scheme = &scheme;
    c.build();
    std::string message;
    tSymbolPos position;
    EXPECT_EQ(CheckGasScheme(message, position), c.message.empty() ? 1 : 0);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(position.storey, c.at[0]);
    EXPECT_EQ(position.riser, c.at[1]);
    EXPECT_EQ(position.side, c.at[2]);
    EXPECT_EQ(position.index, c.at[3]);
  }
}

// The check does more than judge: on success it leaves the positions it found in gasDrawState. The
// four symbols share one side, so their indexes follow the Put order: marker 0, meter 1, device 2,
// multiple meter 3.
TEST_F(GasCheck, PositionsOfTheHouseEntry) {
  drawContext().scheme = &scheme;
  Marker(0, 1, kRight);
  Meter(0, 1, kRight);
  Hae(0, 1, kRight);
  Meter(0, 1, kRight, "MultiGasMeter");
  std::string message;
  tSymbolPos position;
  // An ASSERT, because the positions read below mean something only after a check that passed.
  ASSERT_EQ(CheckGasScheme(message, position), 1);
  const GasDrawState& state = gasDrawState();
  EXPECT_EQ(state.houseEntry.index, 2);
  EXPECT_EQ(state.multiMeter.index, 3);
  EXPECT_EQ(state.outsideBuilding.index, 0);
  EXPECT_TRUE(state.outsideBuilding.IsSameSide(0, 1, kRight));
}

// DrawRiserScheme runs the rule check before it draws. On a failure it returns false, leaves the
// number of entities in model space as it was, shows one message box and keeps the position in the
// draw context. The second device is on storey 1, hence the storey expected at the end.
TEST_F(GasCheck, AFailingCheckDrawsNothing) {
  Hae(0, 0, kLeft);
  Hae(1, 0, kLeft);
  const int before = ModelSpaceCount();
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(ModelSpaceCount(), before);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Es wird nur eine Hauptabsperreinrichtung unterstützt.");
  EXPECT_EQ(drawContext().errorPosition.storey, 1);
}

// The installed module draws a gas scheme as a desktop module asks it to: its start enters net type 2.
TEST_F(GasCheck, TheInstalledModuleDrawsAGasScheme) {
  os::HMODULE module = os::LoadLibrary(SCHEMECAD_MODULE);
  ASSERT_TRUE(module);
  // The entry point has an unmangled name, so the lookup says nothing about its signature. The
  // cast has to be kept in step with the module by hand.
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  // The name is the mangled form of CVxUiInterface::GetImplPtr() without parameters. Renaming the
  // class or method, or adding a parameter, changes it and makes the lookup return null. The
  // return type is not part of the name, so the cast has to carry it correctly.
  auto implPtr = reinterpret_cast<CVxUiInterface* (*)()>(
      os::GetProcAddress(module, "_ZN14CVxUiInterface10GetImplPtrEv"));
  ASSERT_TRUE(entry && implPtr);
  // The module gets its init message before the interface is used, since its start-up is what
  // prepares it for drawing gas.
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  Meter(0, 0, kLeft);
  Hae(0, 0, kLeft);
  // Index 1 is the main shut-off device, put second on this side. It needs a length above zero,
  // because WriteGasPipeRecord writes no record for zero and the test expects at least one.
  scheme.GetStrang(0, 0).GetSide(kLeft).Symbols[1].Section0.Length = 2;
  // One appliance on the upper storey of each riser gives the two valves counted below.
  for (int r = 0; r < 2; ++r) Put(1, r, kRight, "X_UWH_V", Symbol::kOther);
  EXPECT_EQ(implPtr()->DrawScheme(scheme, 0, 0), 1);
  int valves = 0, records = 0;
  {
    // The inner scope closes model space and its entities before the module gets its unload
    // message.
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
      if (auto* ref = dynamic_cast<cad::BlockReference*>(entity.get()); ref && ref->blockName() == "G_AH_TAE")
        ++valves;
      if (entity->xData("MVK_GAS_BT")) ++records;
    }
  }
  EXPECT_EQ(valves, 2);
  EXPECT_GE(records, 1);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
}

// The records of the drawn pipes, as the gas network capture reads them.
class GasRecords : public schemetest::SchemeTest {
 protected:
  // Extended data can be attached only under a registered application name, so the names are
  // registered before a test writes a record.
  void SetUp() override {
    SchemeTest::SetUp();
    RegisterGasRecordApps();
  }
  // The drawn length of 100 has no bearing on the records: the planned length is passed in
  // separately, and the tests show that value coming back.
  cad::ObjectId Line() {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(100, 0, 0)));
  }
  // Returns an empty list when the entity has no data under that application name, which lets the
  // tests compare "no record" with an empty GasItems.
  std::vector<cad::ResItem> Record(cad::ObjectId id, const char* app) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    return cad::itemsFromChain(entity->xData(app).get());
  }
};

using GasItems = std::vector<cad::ResItem>;

// Builds the expected MVK_GAS_BT record item by item; order and integer width both count in the
// comparison, since 1071 holds 32-bit and 1070 16-bit values. The handle of the linked component
// is the 1005 item.
GasItems componentItems(const std::string& handle, std::optional<double> metres) {
  GasItems items{{1001, std::string("MVK_GAS_BT")},
                 {1071, int32_t{3}},
                 {1071, int32_t{0}},
                 {1071, int32_t{-1}},
                 {1000, std::string()},
                 {1000, std::string()},
                 {1070, int16_t{0}},
                 {1005, handle}};
  // The length item is left out altogether when there is none, rather than written as zero. The
  // record then has nine items instead of ten.
  if (metres) items.push_back({1040, *metres});
  items.push_back({1000, std::string()});
  return items;
}

// A record is written for lengths above zero. With 0 and -1 the line stays without one, while
// 0.001 already gets the full record with an empty handle.
TEST_F(GasRecords, ComponentRecord) {
  struct Case {
    double length;
    bool written;
  };
  for (const Case& c : {Case{0, false}, Case{-1, false}, Case{0.001, true}, Case{2.5, true}}) {
    SCOPED_TRACE(c.length);
    // A new line per case, so that a record from an earlier case can't be mistaken for one written
    // now.
    const cad::ObjectId line = Line();
    WriteGasPipeRecord(c.length, line);
    EXPECT_EQ(Record(line, "MVK_GAS_BT"), c.written ? componentItems("", c.length) : GasItems());
  }
}

TEST_F(GasRecords, LinkReplacesOnlyTheHandle) {
  const cad::ObjectId line = Line(), other = Line(), plain = Line();
  WriteGasPipeRecord(1.5, line);
  LinkGasComponent(line, other);
  EXPECT_EQ(Record(line, "MVK_GAS_BT"), componentItems(other.handle().text(), 1.5));
  LinkGasComponent(plain, other);
  EXPECT_EQ(Record(plain, "MVK_GAS_BT"), componentItems(other.handle().text(), std::nullopt));
}

// Checks when a section gets its MVK_GAS_TS record and what material goes into it. A dimension, a
// bend count or a material of its own is enough; a section with none of them leaves its lines
// unmarked.
TEST_F(GasRecords, SectionRecord) {
  struct Case {
    const char* name;
    int dim, bends, useDefault, material;
    std::optional<int32_t> written;  // the material item, none when no record
  };
  // The material index counts only with useDefault at 0. Material 4 with the default in use
  // therefore gives no record by itself, and -1 when dimension 3 and 2 bends call for one.
  // Material 0 is a real choice and must not be taken for "none"; that is what -1 stands for.
  const Case cases[] = {
      {"nothing", 0, 0, 1, -1, std::nullopt},
      {"a material with the default one in use", 0, 0, 1, 4, std::nullopt},
      {"material 0", 0, 0, 0, 0, 0},
      {"dimension and bends", 3, 2, 1, 4, -1},
      {"bends only", 0, 1, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tSection section;
    section.Dim[0] = c.dim;
    section.AddBend90Count = c.bends;
    section.UseDefaultMat = c.useDefault;
    section.MatInd = c.material;
    // Values holds the ids of the lines a section was drawn with, and the same record goes to each
    // that can be opened. The null id checks that one missing line doesn't stop the others.
    section.Values.Add(Line());
    section.Values.Add(Line());
    section.Values.Add(cad::ObjectId());  // unopenable: skipped
    WriteGasSectionRecords(section);
    // Counting from zero, the dimension is item 4, the bends item 5 and the material item 7 of
    // eight. The demo scheme test reads the record by these indexes, so a change of layout touches
    // both places.
    const GasItems expected = c.written ? GasItems{{1001, std::string("MVK_GAS_TS")},
                                                   {1071, int32_t{3}},
                                                   {1071, int32_t{0}},
                                                   {1071, int32_t{-1}},
                                                   {1071, int32_t{c.dim}},
                                                   {1071, int32_t{c.bends}},
                                                   {1071, int32_t{0}},
                                                   {1071, *c.written}}
                                        : GasItems();
    EXPECT_EQ(Record(section.Values[0], "MVK_GAS_TS"), expected);
    EXPECT_EQ(Record(section.Values[1], "MVK_GAS_TS"), expected);
  }
}

// The first value of the record picks the start of the name: 0 gives EINROHR, 1 gives ZWEIROHR,
// and 2 gives nothing, so the name begins with an underscore. For the same record, the vertical
// form has ECK in place of DG and _VERT at the end.
TEST(GasMeterFiles, NamesFromTheRecord) {
  struct Case {
    tGasMeterData record;
    bool vertical;
    const char* file;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, false, "EINROHR_ECK.dwg"},
      {{1, 2, 1, 1}, false, "ZWEIROHR_DG_GS_2V.dwg"},
      {{1, 2, 1, 1}, true, "ZWEIROHR_ECK_GS_2V_VERT.dwg"},
      {{0, 1, 1, 0}, false, "EINROHR_DG_TAE.dwg"},
      {{2, 0, 0, 0}, false, "_ECK.dwg"},
  };
  for (const Case& c : cases) EXPECT_EQ(GasMeterFileName(c.record, c.vertical), c.file);
}

}  // namespace

namespace {

// A gas drawing: the module's gas entry registered as at its start, the module's gas blocks.
class GasDrawing : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterGasDrawing();
    // The module paths are shared by the whole process, so they are saved before being pointed at
    // the installed module and put back in TearDown.
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    // Fittings are switched off so that these drawings consist of pipes and symbols; the demo
    // scheme test switches them on again for itself.
    schemeDrawSteps().drawFittings = nullptr;
    // As the module's start-up scan registers it (the same installed file every time).
    ASSERT_TRUE(
        GetSymbolFiles().LoadFile(getModulePaths().supportFolder + "Symbol Toolbars/Gas/Generator_G.inf"));
  }
  void TearDown() override {
    getModulePaths() = savedPaths_;
    ResetGasPositions();
    SchemeDrawingTest::TearDown();
  }
  tSymbol& Put(int storey, int riser, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, riser, side, name);
    symbol.Type = type;
    return symbol;
  }
  // Collects the references to one block in model space order. Opening an entity that is not a
  // block reference leaves the pointer null, so lines and texts drop out in the condition.
  std::vector<cad::ObjectId> Refs(const std::string& name) {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds())
      if (cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
          ref && ref->blockName() == name)
        found.push_back(id);
    return found;
  }
  // Reads the planned length from the entity's record, not its drawn size. The result is -1 when
  // the id can't be opened, 0 when there is no length item, and otherwise the length. Comparing
  // with a positive length therefore also proves that the line exists.
  double Length(cad::ObjectId id) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (!entity) return -1;
    for (const cad::ResItem& item : cad::itemsFromChain(entity->xData("MVK_GAS_BT").get()))
      if (item.restype == 1040) return std::get<double>(item.value);
    return 0;
  }

 private:
  mvkModulePaths savedPaths_;
};

// Follows the riser pipes and the links between them for one to three risers. With three, risers 0
// and 1 each have an outgoing line that is also the incoming line of the next riser; with one
// there is no link and no need to reach the distribution level.
TEST_F(GasDrawing, RisersJoinAtTheDistributionLevel) {
  struct Case {
    const char* name;
    int risers;
  };
  for (const Case& c : {Case{"one riser", 1}, Case{"two risers", 2}, Case{"three risers", 3}}) {
    SCOPED_TRACE(c.name);
    MakeScheme(2, {3000, 3000}, c.risers);
    tSymbol& hae = Put(0, 0, kLeft, "G_HAE", Symbol::kHouseEntryShutOff);
    // The lengths 1.5, 2 and 4 differ so that a length found on a line tells which plan entry it
    // came from: house entry, appliance or riser.
    hae.Section0.Length = 1.5;
    for (int r = 0; r < c.risers; ++r) {
      Put(1, r, kRight, "X_UWH_V", Symbol::kOther).Section0.Length = 2;
      scheme.GetStrangData(r).Section.Length = 4;
    }
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    EXPECT_TRUE(boxes.boxes.empty());
    const double distribution = GetGasDistributionLevel();
    EXPECT_NEAR(distribution, scheme.GetStorey(0).CeilingLevel - 300 * drawContext().u, 1e-9);
    for (int r = 0; r < c.risers; ++r) {
      SCOPED_TRACE(r);
      const tMediumLine& medium = scheme.GetStrangData(r).MediumLines[0];
      CLineSeg riser;
      ASSERT_TRUE(riser.ReadFromLine(medium.LineId));
      // The riser's line may be drawn in either direction, so its ends are sorted by height first.
      const double low = std::min(riser.GetPoint(0).y, riser.GetPoint(1).y);
      const double high = std::max(riser.GetPoint(0).y, riser.GetPoint(1).y);
      const double branch = GetStoreyPipeLevel(1, r, GAS);
      // The first riser also has to reach the house entry, so its top is the higher of the branch
      // and the device. The other risers end at their branch.
      EXPECT_NEAR(high, std::max(branch, r == 0 ? hae.Drawing.InsertPoint.y : branch), 1e-6);
      if (c.risers == 1) {
        // A single riser spans its house entry and its branches only.
        EXPECT_NEAR(low, std::min(branch, hae.Drawing.InsertPoint.y), 1e-6);
        EXPECT_TRUE(medium.OutLineId.isNull());
        continue;
      }
      // A riser may go on below the distribution level, as one does that leads to a house entry
      // further down, so this is an upper bound and not an equality.
      EXPECT_LE(low, distribution + 1e-6);
      if (r + 1 < c.risers) {
        CLineSeg link;
        ASSERT_TRUE(link.ReadFromLine(medium.OutLineId));
        // A link is one line known to both risers, not two lines that meet.
        EXPECT_EQ(scheme.GetStrangData(r + 1).MediumLines[0].InLineId, medium.OutLineId);
        EXPECT_NEAR(link.GetPoint(0).y, distribution, 1e-6);
        EXPECT_NEAR(link.GetPoint(1).x, scheme.GetStrangData(r + 1).PosX + (r + 1 < c.risers - 1 ? 0 : 0),
                    1e-6);
        // The length planned for a riser's section is found on the link leaving that riser.
        EXPECT_DOUBLE_EQ(Length(medium.OutLineId), 4);
      }
    }
    // The house entry runs from the main shut-off device to the riser with its planned length.
    auto* entry = dynamic_cast<DrawScheme::tHAE*>(hae.Drawing.DrawData.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(hae.Drawing.BlockRefId.isNull());
    bool found = false;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      CLineSeg line;
      // This match depends on direction: the line has to start at pH and end at the riser.
      if (line.ReadFromLine(id) && line.GetPoint(0).isEqualTo(entry->pH))
        found = found || (line.GetPoint(1).x == scheme.GetStrangData(0).PosX && Length(id) == 1.5);
    }
    // Model space is closed before Refs opens it again and the next round draws into it.
    space.close();
    EXPECT_TRUE(found);
    // Every appliance has its shut-off valve on the drop.
    EXPECT_EQ(Refs("G_AH_TAE").size(), static_cast<size_t>(c.risers));
    ResetGasPositions();
  }
}

// A line of model space from a to b (either way round); null when there is none.
cad::ObjectId findGasLine(cad::Database& db, const cad::Point3d& a, const cad::Point3d& b) {
  // Returns the first line that matches, so two lines on top of each other go unnoticed. A null
  // result passed on to Length gives -1 and fails the comparison there.
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
  const cad::Tolerance tol{1e-6, 1e-6};
  for (cad::ObjectId id : space->entityIds()) {
    CLineSeg line;
    if (!line.ReadFromLine(id)) continue;
    if ((line.GetPoint(0).isEqualTo(a, tol) && line.GetPoint(1).isEqualTo(b, tol)) ||
        (line.GetPoint(0).isEqualTo(b, tol) && line.GetPoint(1).isEqualTo(a, tol)))
      return id;
  }
  return {};
}

// Shows how the order of meter and device decides the drawing. A meter before the device is set
// into the entry pipe, which splits it in two; a meter behind it leaves the entry as a single
// line.
TEST_F(GasDrawing, HouseEntryThroughItsMeter) {
  struct Case {
    const char* name;
    bool meterFirst;
    bool outside;
  };
  for (const Case& c :
       {Case{"meter before the main shut-off device", true, false}, Case{"meter behind it", false, false},
        Case{"from outside the building", true, true}}) {
    SCOPED_TRACE(c.name);
    MakeScheme(2, {3000, 3000}, 1);
    // The order put here is marker, meter, device, the one that CheckGasScheme accepts for an
    // entry from outside.
    if (c.outside) Put(0, 0, kLeft, "OutsideBuilding", Symbol::kOutsideBuilding).Section0.Length = 3;
    if (c.meterFirst) Put(0, 0, kLeft, "GasMeter", Symbol::kGasMeter);
    Put(0, 0, kLeft, "G_HAE", Symbol::kHouseEntryShutOff).Section0.Length = 1;
    if (!c.meterFirst) Put(0, 0, kLeft, "GasMeter", Symbol::kGasMeter);
    tStrangSide& entrySide = scheme.GetStrang(0, 0).GetSide(kLeft);
    entrySide.GetSymbolOfTypePtr(Symbol::kGasMeter)->Section0.Length = 2;
    entrySide.GetSymbolOfTypePtr(Symbol::kGasMeter)->Section1.Length = 0.5;
    Put(1, 0, kRight, "X_UWH_V", Symbol::kOther);
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    EXPECT_TRUE(boxes.boxes.empty());
    // The symbols are looked up by type after drawing, because their indexes differ from case to
    // case: the device is at 0, 1 or 2.
    tStrangSide& side = scheme.GetStrang(0, 0).GetSide(kLeft);
    tSymbol& hae = side.Symbols[side.FindSymbolOfType(Symbol::kHouseEntryShutOff)];
    tSymbol& gasMeter = side.Symbols[side.FindSymbolOfType(Symbol::kGasMeter)];
    auto* entry = dynamic_cast<DrawScheme::tHAE*>(hae.Drawing.DrawData.get());
    auto* data = dynamic_cast<DrawScheme::tGasMeter*>(gasMeter.Drawing.DrawData.get());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->Ids.empty());
    const double x = scheme.GetStrangData(0).PosX;
    // The entry pipe is level, so it meets the riser at the height of the device.
    const cad::Point3d riser(x, hae.Drawing.InsertPoint.y, 0);
    if (!c.meterFirst) {
      // Not moved: the entry is one line from the device to the riser.
      EXPECT_DOUBLE_EQ(Length(findGasLine(*db_, entry->pH, riser)), 1);
      continue;
    }
    EXPECT_NEAR(data->p1.y, hae.Drawing.InsertPoint.y, 1e-6);
    EXPECT_GE(data->p1.x, entry->pH.x + 50 * drawContext().u - 1e-6);
    // The planned lengths are split along with the pipe: the piece up to the meter has the
    // device's 1, and the piece from the meter to the riser has the meter's 2.
    EXPECT_DOUBLE_EQ(Length(findGasLine(*db_, entry->pH, data->p1)), 1);
    const std::vector<cad::ObjectId> walls = Refs("G_NWW");
    if (!c.outside) {
      EXPECT_DOUBLE_EQ(Length(findGasLine(*db_, data->p2, riser)), 2);
      EXPECT_TRUE(walls.empty());
      continue;
    }
    // An entry from outside draws two wall blocks. The sign of their scale is left open, since a
    // mirrored one has a negative x factor.
    ASSERT_EQ(walls.size(), 2u);
    for (cad::ObjectId wall : walls) {
      cad::ObjectPointer<cad::BlockReference> ref(wall, cad::OpenMode::kForRead);
      EXPECT_NEAR(std::abs(ref->scaleFactors().x), 12.5 * drawContext().u, 1e-9);
      EXPECT_NEAR(ref->position().y, scheme.GetStorey(0).FloorLevel + 100 * drawContext().u, 1e-6);
    }
  }
}

// A flow monitor planned beside the house entry's meter is drawn into the entry's pipe right behind the
// main shut-off device: the piece before it keeps the device's length, the piece behind its own.
TEST_F(GasDrawing, EntryFlowMonitorSitsBehindTheMainShutOffDevice) {
  MakeScheme(2, {3000, 3000}, 1);
  // Three different lengths tell the pieces apart. The meter's 1.25 must not turn up on either
  // side of the monitor, where 0.3 and 2 are expected.
  Put(0, 0, kLeft, "GasMeter", Symbol::kGasMeter).Section0.Length = 1.25;
  Put(0, 0, kLeft, "G_GS", Symbol::kGasFlowMonitor).Section0.Length = 2;
  Put(0, 0, kLeft, "G_HAE", Symbol::kHouseEntryShutOff).Section0.Length = 0.3;
  Put(1, 0, kRight, "X_UWH_V", Symbol::kOther);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  tStrangSide& side = scheme.GetStrang(0, 0).GetSide(kLeft);
  auto* entry = dynamic_cast<DrawScheme::tHAE*>(
      side.Symbols[side.FindSymbolOfType(Symbol::kHouseEntryShutOff)].Drawing.DrawData.get());
  auto* meter = dynamic_cast<DrawScheme::tGasMeter*>(
      side.Symbols[side.FindSymbolOfType(Symbol::kGasMeter)].Drawing.DrawData.get());
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(meter, nullptr);
  const std::vector<cad::ObjectId> monitors = Refs("G_GS");
  ASSERT_EQ(monitors.size(), 1u);
  {
    cad::ObjectPointer<cad::BlockReference> ref(monitors[0], cad::OpenMode::kForRead);
    EXPECT_NEAR(ref->position().y, entry->pH.y, 1e-6);
    // The sides are sorted by min and max so that the test doesn't depend on which way the entry
    // runs.
    EXPECT_GT(ref->position().x, std::min(entry->pH.x, meter->p1.x));
    EXPECT_LT(ref->position().x, std::max(entry->pH.x, meter->p1.x));
  }
  // The pieces on either side of the monitor: one from the device's point, one to the meter's inlet.
  std::map<std::string, double> pieces;
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  const cad::Tolerance tol{1e-6, 1e-6};
  for (cad::ObjectId id : space->entityIds()) {
    CLineSeg line;
    if (!line.ReadFromLine(id)) continue;
    // Both ends are tried, as the direction of a line is not fixed. If the pipe had not been
    // split, a single line would touch both points and put the same length under both keys.
    for (int end : {0, 1}) {
      if (line.GetPoint(end).isEqualTo(entry->pH, tol)) pieces["device"] = Length(id);
      if (line.GetPoint(end).isEqualTo(meter->p1, tol)) pieces["meter"] = Length(id);
    }
  }
  space.close();
  // Comparing whole maps also fails when one of the pieces was not found at all.
  EXPECT_EQ(pieces, (std::map<std::string, double>{{"device", 0.3}, {"meter", 2.0}}));
}

// A meter on an upper storey is fed from the riser and feeds the appliance of its side. The path
// is checked line by line: from the riser across to p1, from p2 a short stub, then straight up or
// down to the branch level.
TEST_F(GasDrawing, StoreyMeterFeedsTheAppliances) {
  MakeScheme(2, {3000, 3000}, 1);
  Put(0, 0, kRight, "G_HAE", Symbol::kHouseEntryShutOff);
  Put(1, 0, kLeft, "GasMeter", Symbol::kGasMeter);
  Put(1, 0, kLeft, "G_GS", Symbol::kGasFlowMonitor);
  Put(1, 0, kLeft, "X_KWH_V", Symbol::kOther);
  tSymbol& meter = scheme.GetStrang(1, 0).GetSide(kLeft).Symbols[0];
  meter.GasMeterData() = tGasMeterData{1, 2, 0, 1};
  meter.Section1.Length = 0.75;
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  tStrangSide& side = scheme.GetStrang(1, 0).GetSide(kLeft);
  tSymbol& drawn = side.Symbols[0];
  auto* data = dynamic_cast<DrawScheme::tGasMeter*>(drawn.Drawing.DrawData.get());
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(drawn.Drawing.BlockRefId.isNull());
  {
    // Away from the main shut-off device's side the meter is drawn mirrored, and stays so.
    cad::ObjectPointer<cad::BlockReference> ref(drawn.Drawing.BlockRefId, cad::OpenMode::kForRead);
    // The assembly is drawn exploded: its meter body is the drawn block.
    EXPECT_EQ(ref->blockName(), "G_GZZ");
    // A negative x factor means mirrored about the vertical axis.
    EXPECT_LT(ref->scaleFactors().x, 0);
  }
  const double x = scheme.GetStrangData(0).PosX;
  const double b = GetStoreyPipeLevel(1, 0, GAS);
  EXPECT_FALSE(findGasLine(*db_, cad::Point3d(x, data->p1.y, 0), data->p1).isNull());
  // The stub is 150 times u long and points left, away from the riser, because the meter is on the
  // left side.
  const cad::Point3d stub = data->p2 + cad::Vector3d(-150 * drawContext().u, 0, 0);
  EXPECT_FALSE(findGasLine(*db_, data->p2, stub).isNull());
  // The meter's Section1 length of 0.75 belongs to the vertical piece between the stub and the
  // branch.
  EXPECT_DOUBLE_EQ(Length(findGasLine(*db_, stub, cad::Point3d(stub.x, b, 0))), 0.75);
  // The built-in flow monitor stands for the separate one: it is not drawn into the line.
  EXPECT_TRUE(Refs("G_GS").empty());
  EXPECT_EQ(Refs("G_AH_TAE").size(), 1u);
}

TEST_F(GasDrawing, MissingMeterFileDrawsNoMeter) {
  MakeScheme(2, {3000, 3000}, 1);
  Put(0, 0, kRight, "G_HAE", Symbol::kHouseEntryShutOff);
  Put(1, 0, kLeft, "GasMeter", Symbol::kGasMeter);
  Put(1, 0, kLeft, "X_KWH_V", Symbol::kOther);
  // Kind 2 gives a file name without its first part, as "_ECK.dwg" in the name test. No meter is
  // drawn then, yet drawing still succeeds and shows no message.
  scheme.GetStrang(1, 0).GetSide(kLeft).Symbols[0].GasMeterData().MeterKind = 2;
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  tSymbol& drawn = scheme.GetStrang(1, 0).GetSide(kLeft).Symbols[0];
  EXPECT_TRUE(drawn.Drawing.BlockRefId.isNull());
  EXPECT_EQ(drawn.Drawing.DrawData, nullptr);
  // The appliance is fed from the riser directly.
  EXPECT_EQ(Refs("G_AH_TAE").size(), 1u);
}

// A multiple meter is drawn as a column of single meters, laid out to the left of a device on the
// right side and to the right of one on the left side.
TEST_F(GasDrawing, MultipleMeterColumn) {
  struct Case {
    const char* name;
    int side;
    double firstX;  // from pH
  };
  for (const Case& c :
       {Case{"main shut-off device on the right", kRight, -575}, Case{"on the left", kLeft, 200}}) {
    SCOPED_TRACE(c.name);
    MakeScheme(2, {3000, 3000, 3000, 3000}, 2);
    Put(0, 0, c.side, "G_HAE", Symbol::kHouseEntryShutOff);
    Put(0, 0, c.side, "MultiGasMeter", Symbol::kGasMeter);
    // Two risers with four storeys give eight places. Storey 2 of riser 1 is left without an
    // appliance, which makes seven meters.
    for (int r = 0; r < 2; ++r)
      for (int s = 0; s < 4; ++s)
        if (!(r == 1 && s == 2)) Put(s, r, OtherSide(c.side), "X_UWH_V", Symbol::kOther);
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    EXPECT_TRUE(boxes.boxes.empty());
    tStrangSide& side = scheme.GetStrang(0, 0).GetSide(c.side);
    auto* entry = dynamic_cast<DrawScheme::tHAE*>(side.Symbols[0].Drawing.DrawData.get());
    ASSERT_NE(entry, nullptr);
    const cad::Point3d pH = entry->pH;
    const double u = drawContext().u;
    // One meter per storey and riser with appliances; the storey without gets none.
    std::vector<cad::ObjectId> connectors = Refs("G_VB");
    ASSERT_EQ(connectors.size(), 7u);
    std::vector<double> xs;
    for (cad::ObjectId id : connectors) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      EXPECT_NEAR(ref->position().y, pH.y, 1e-6);
      xs.push_back(ref->position().x);
    }
    std::sort(xs.begin(), xs.end());
    // The meter nearest to the device is the last in x order when the column goes left and the
    // first when it goes right: 575 times u before pH, or 200 times u behind it.
    EXPECT_NEAR(c.side == kRight ? xs.back() : xs.front(), pH.x + c.firstX * u, 1e-6);
    // Rows from 8 × 70 above pH down; the riser keeps the storey line of its last meter.
    const int lastK[] = {3, 6};
    for (int r = 0; r < 2; ++r) {
      SCOPED_TRACE(r);
      CLineSeg line;
      ASSERT_TRUE(line.ReadFromLine(scheme.GetStrangData(r).MediumLines[0].LineId));
      EXPECT_NEAR(line.GetPoint(0).y, pH.y + (8 - lastK[r]) * 70 * u, 1e-6);
    }
    // The symbol of the multiple meter gets no block of its own; what is drawn for it are the
    // single meters.
    EXPECT_EQ(side.Symbols[1].Drawing.BlockRefId, cad::ObjectId());
    ResetGasPositions();
  }
}

// The demo gas scheme as the program draws it (the drawing prepared, the fittings set), saved and read
// back: the pipes keep the planned lengths, bends and materials the gas network capture reads.
TEST_F(GasDrawing, DemoSchemeIsSavedWithItsRecords) {
  PrepareDrawing();
  schemeDrawSteps().drawFittings = DrawFittings;
  MakeScheme(2, {3000, 3000, 3000}, 2);
  Put(0, 0, kLeft, "GasMeter", Symbol::kGasMeter).Section0.Length = 1.25;
  tSymbol& hae = Put(0, 0, kLeft, "G_HAE", Symbol::kHouseEntryShutOff);
  hae.Section0.Length = 2.5;
  hae.Section0.AddBend90Count = 2;
  hae.Section0.Dim[0] = 4;
  for (int r = 0; r < 2; ++r) {
    scheme.GetStrangData(r).Section.Length = 6;
    for (int s = 1; s < 3; ++s) {
      tSymbol& appliance = Put(s, r, kRight, s == 1 ? "X_UWH_V" : "X_KWH_V", Symbol::kOther);
      // Gives a different length to each of the four appliances: 0.5 and 1 on riser 0, 1.5 and 2
      // on riser 1. Each can then be found again in the saved file.
      appliance.Section0.Length = 0.5 * s + r;
      appliance.Section1.Length = 0.25;
      appliance.Section1.UseDefaultMat = 0;
      appliance.Section1.MatInd = 3;
    }
  }
  // Adds a flow monitor and a fifth appliance on the left of the top storey, which explains the
  // five valves and the one monitor counted below.
  Put(2, 1, kLeft, "G_GS", Symbol::kGasFlowMonitor).Section0.Length = 0.75;
  Put(2, 1, kLeft, "X_UWH_V", Symbol::kOther);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Refs("G_AH_TAE").size(), 5u);
  EXPECT_EQ(Refs("G_GS").size(), 1u);
  // Every fitting found its room and every pipe runs along an axis, the house entry through its meter
  // to the riser too.
  EXPECT_TRUE(Refs("Error").empty());
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      CLineSeg line;
      if (!line.ReadFromLine(id)) continue;
      const cad::Vector3d along = line.GetPoint(1) - line.GetPoint(0);
      EXPECT_TRUE(std::abs(along.x) < 1e-6 || std::abs(along.y) < 1e-6)
          << line.GetPoint(0).x << "," << line.GetPoint(0).y << " " << line.GetPoint(1).x << ","
          << line.GetPoint(1).y;
    }
  }

  const std::string path = dir_ / "Gasschema.dxf";
  ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
  // Every fitting on its pipes as another reader places it, turned-over ones among them.
  const schemetest::FittingPortsResult ports = schemetest::CheckFittingPorts(path);
  // At least one turned-over fitting has to be present; without one, the zero counts below would
  // say nothing about mirrored fittings.
  EXPECT_GT(ports.turnedOver, 0);
  EXPECT_EQ(ports.portsOffPipes, 0);
  EXPECT_EQ(ports.readerMismatch, 0);
  // The audit with ezdxf runs where that Python module can be imported and is left out elsewhere
  // without failing the test. Output of "0 0" means no errors and no repairs; error text from
  // Python is merged into it and so fails the comparison.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "/usr/bin/python3 -c \"import ezdxf,sys\n"
        "d=ezdxf.readfile(sys.argv[1]); a=d.audit(); print(len(a.errors), len(a.fixes))\" \"" +
        path + "\" 2>&1";
    const std::string out = schemetest::commandOutput(cmd);
    EXPECT_EQ(out, "0 0\n");
  }
  // Reading into a second database makes sure that the values below come from the file and not
  // from the drawing in memory.
  cad::Database read(false);
  ASSERT_EQ(read.readDxfFile(path), cad::eOk);
  std::multiset<double> lengths;
  std::multiset<std::pair<int32_t, int32_t>> sections;  // bends, material
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(read.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
      for (const cad::ResItem& item : cad::itemsFromChain(entity->xData("MVK_GAS_BT").get()))
        if (item.restype == 1040) lengths.insert(std::get<double>(item.value));
      const std::vector<cad::ResItem> ts = cad::itemsFromChain(entity->xData("MVK_GAS_TS").get());
      // An entity without a section record gives an empty list, so the size check comes before the
      // access by index.
      if (ts.size() == 8) sections.insert({std::get<int32_t>(ts[5].value), std::get<int32_t>(ts[7].value)});
    }
  }
  // Device 2.5, meter 1.25, risers 6, appliances 0.5 to 2 and monitor 0.75. The test asks for at
  // least one of each, as more than one line may have the same length.
  for (double planned : {2.5, 1.25, 6.0, 0.5, 1.0, 1.5, 2.0, 0.75})
    EXPECT_GE(lengths.count(planned), 1u) << planned;
  // The device section has two bends and no material of its own, hence -1. The four appliances
  // with material 3 and no bends account for the second pair.
  EXPECT_GE(sections.count({2, -1}), 1u);
  EXPECT_GE(sections.count({0, 3}), 4u);
}

// Three risers are linked at the distribution level. If the house entry is on the middle one, that
// riser has to go on below the level, so its junction is moved 70 times u to the right and joined
// by a short bridge.
TEST_F(GasDrawing, CrossingsPassRisersThatGoOnBelow) {
  struct Case {
    const char* name;
    int entryRiser;
    bool offset;  // the middle riser's junction moved off it
  };
  for (const Case& c :
       {Case{"entry on the first riser", 0, false}, Case{"entry on the middle riser", 1, true}}) {
    SCOPED_TRACE(c.name);
    MakeScheme(2, {3000, 3000}, 3);
    Put(0, c.entryRiser, kLeft, "G_HAE", Symbol::kHouseEntryShutOff);
    for (int r = 0; r < 3; ++r) Put(1, r, kRight, "X_UWH_V", Symbol::kOther);
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    const double u = drawContext().u;
    const double y = GetGasDistributionLevel();
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE(r);
      const tMediumLine& medium = scheme.GetStrangData(r).MediumLines[0];
      const double x = scheme.GetStrangData(r).PosX;
      // Both links of the middle riser have to meet at the moved junction: the incoming one ends
      // there and the outgoing one starts there.
      const double junction = x + (r == 1 && c.offset ? 70 * u : 0);
      CLineSeg in, out;
      if (r > 0) {
        ASSERT_TRUE(in.ReadFromLine(medium.InLineId));
        EXPECT_NEAR(in.GetPoint(1).x, junction, 1e-6);
      }
      if (r < 2) {
        ASSERT_TRUE(out.ReadFromLine(medium.OutLineId));
        EXPECT_NEAR(out.GetPoint(0).x, junction, 1e-6);
      }
      const bool bridged =
          !findGasLine(*db_, cad::Point3d(x, y + 70 * u, 0), cad::Point3d(x + 70 * u, y + 70 * u, 0))
               .isNull();
      EXPECT_EQ(bridged, r == 1 && c.offset);
    }
    ResetGasPositions();
  }
}

// The valve sits halfway down the drop, but at most 93 times the scale from the appliance. A drop
// of 100 gives 50 and one of 186 gives 93, while 187 and 400 stay at 93. The first point is the
// appliance's end, from which the distance is measured.
TEST(GasValves, PlaceOnTheDrop) {
  struct Case {
    double drop;
    double fromAppliance;
  };
  for (const Case& c : {Case{100, 50}, Case{186, 93}, Case{187, 93}, Case{400, 93}}) {
    SCOPED_TRACE(c.drop);
    const cad::Point3d at = GasValvePointOnDrop(cad::Point3d(5, 500, 0), cad::Point3d(5, 500 - c.drop, 0), 1);
    EXPECT_NEAR(at.y, 500 - c.fromAppliance, 1e-9);
    EXPECT_NEAR(at.x, 5, 1e-9);
  }
  // With scale 2 the limit doubles to 186, which is still less than half of the 400 drop.
  EXPECT_NEAR(GasValvePointOnDrop(cad::Point3d(), cad::Point3d(0, -400, 0), 2).y, -186, 1e-9);
  // The names show that the position of "SD_" matters: after one leading letter, as in XSD_1 and
  // GSD_, it rules the valve out, while SD_1 with it at the very start still takes one.
  for (const auto& [name, takes] :
       {std::pair{"X_UWH_V", true}, {"XSD_1", false}, {"SD_1", true}, {"GSD_", false}})
    EXPECT_EQ(TakesApplianceValve(name), takes) << name;
}

}  // namespace
