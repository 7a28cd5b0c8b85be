/*
 * Tests how a net is captured from drawing handles and then walked, checked, sorted into spatial
 * cells and written back as records. The functions that supply the container, its message list,
 * the factory and the recognition of blocks are defined here and steered through a few shared
 * statics. A test fills the map of known handles, runs the capture and looks at the resulting
 * components and filed messages. The statics outlive a test, so the Capture fixture sets them back
 * before each of its own. The drawing tests at the end use real entities, because the records are
 * read back from them.
 */
#include "CadTestDrawing.h"
#include "EntityUtil.h"
#include "NetCapture.h"
#include "ReportUtil.h"

#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace cad;

namespace {

// A small component: its check answers a fixed code, its record BT holds its name.
class TestBauteil : public mvkNetComponent {
 public:
  // The handle is an inherited member, so it is assigned in the body and cannot stand in the
  // initialiser list.
  TestBauteil(const std::string& h, std::string name, int16_t code) : name_(std::move(name)), code_(code) {
    handle = h;
  }
  std::string getDisplayName() const override { return name_; }
  void resetCalcValues() override { ++resets; }
  int16_t checkNominalDiameter() override { return code_; }
  void unhighlight() override { ++unhighlights; }
  // Notes for each record whether the wait cursor is showing at that moment, which lets the tests
  // tell the two ways of writing apart. Only kind 2 gets content; the other kinds return 0 without
  // touching the filer.
  int writeObjectData(mvkDbXDataFiler& filer) override {
    writtenUnderWait.push_back(ui::GetCursor() == ui::LoadCursor(ui::IDC_WAIT));
    return filer.recordKind() == 2 ? filer.writeString(name_) : 0;
  }
  void addPoint(double x, double y, double z) {
    auto c = std::make_unique<mvkNetAnschluss>();
    c->point.set(x, y, z);
    connections.push_back(std::move(c));
  }
  int resets = 0;
  int unhighlights = 0;
  std::vector<bool> writtenUnderWait;  // one entry per record written

 private:
  std::string name_;
  int16_t code_;
};

// The module's side for these tests: which handles are components, and the container.
std::map<std::string, std::string>& knownComponents() {
  static std::map<std::string, std::string> known;
  return known;
}
// When false, both the container and its message list come back as null.
bool& containerPresent() {
  static bool present = true;
  return present;
}
mvkReportUtil& containerMessages() {
  static mvkReportUtil messages;
  return messages;
}

// The two points are opposite corners of the component's box. Every component made here has the
// handle "1", so tests must tell them apart by pointer.
std::unique_ptr<TestBauteil> component(double x0, double y0, double z0, double x1, double y1, double z1) {
  auto c = std::make_unique<TestBauteil>("1", "T", 0);
  c->addPoint(x0, y0, z0);
  c->addPoint(x1, y1, z1);
  return c;
}

}  // namespace

// From here to recognizeDrawingBlock the definitions stand outside the unnamed namespace, so that
// other translation units can link to them. The class can stay empty because just the address of
// its object is handed out.
class mvkNetContainer {};

mvkReportUtil* getNetReportList() {
  return containerPresent() ? &containerMessages() : nullptr;
}

mvkNetContainer* getNetContainer() {
  static mvkNetContainer container;
  return containerPresent() ? &container : nullptr;
}

mvkNetFactory* getNetFactory() {
  return nullptr;
}

// Null for an unknown handle makes the capture skip it. The factory argument is ignored, which is
// why getNetFactory may return null.
std::unique_ptr<mvkNetComponent> recognizeDrawingBlock(mvkNetFactory*, const std::string& handle) {
  auto it = knownComponents().find(handle);
  if (it == knownComponents().end()) return nullptr;
  return std::make_unique<TestBauteil>(handle, it->second, 0);
}

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    knownComponents().clear();
    containerPresent() = true;
    containerMessages().clear();
  }
  // Other suites of the executable report into the container.
  void TearDown() override { containerPresent() = true; }
  os::RecordingMessageBoxHost boxes_;
  mvkNetErfassung capture_;
};

TEST_F(Capture, NoHandlesCaptureNothing) {
  // Set to a value other than 0 first, so that the 0 below proves that a capture without result
  // resets the mode too.
  capture_.captureMode = 2;
  EXPECT_EQ(capture_.erfasseBauteile({}), RTERROR);
  EXPECT_EQ(capture_.getCount(), 0u);
  EXPECT_EQ(capture_.captureMode, 0);
  EXPECT_EQ(capture_.getFirst(), nullptr);
  EXPECT_EQ(capture_.getNext(), nullptr);
}

TEST_F(Capture, ComponentsInHandleOrderOthersSkipped) {
  knownComponents() = {{"2A", "Ventil"}, {"1F", "Rohr"}};
  // "77" is not a known handle and the last one is empty; both are passed over without making the
  // capture fail.
  EXPECT_EQ(capture_.erfasseBauteile({"1F", "77", "2A", ""}), RTNORM);
  ASSERT_EQ(capture_.getCount(), 2u);
  EXPECT_EQ(capture_.getAt(0)->getHandle(), "1F");
  EXPECT_EQ(capture_.getAt(1)->getHandle(), "2A");
  EXPECT_EQ(capture_.findByHandle("2A"), capture_.getAt(1));
  // Handles are compared with case: "2a" does not find "2A".
  EXPECT_EQ(capture_.findByHandle("2a"), nullptr);
  // A new capture replaces the old content. Nothing is recognised here, so the two components from
  // before are gone and the result is an error.
  EXPECT_EQ(capture_.erfasseBauteile({"77"}), RTERROR);
  EXPECT_EQ(capture_.getCount(), 0u);
}

// The capture itself shows nothing: no window, no wait cursor; its progress goes to the caller.
TEST_F(Capture, EngineReportsProgressWithoutWindows) {
  knownComponents() = {{"2A", "Ventil"}, {"1F", "Rohr"}, {"30", "Pumpe"}};
  // Counted beforehand, because the comparison must hold even if windows already exist.
  const size_t windows = ui::TopLevelWindows().size();
  std::vector<int> percents;
  bool waitCursorSeen = false;
  auto progress = [&](int percent) {
    percents.push_back(percent);
    waitCursorSeen = waitCursorSeen || ui::WaitCursorDepth() != 0;
  };
  EXPECT_EQ(capture_.erfasseBauteile({"1F", "77", "2A", "", "30"}, progress), RTNORM);
  // Only kept components report, with the share of the handles before them.
  EXPECT_EQ(percents, (std::vector<int>{0, 40, 80}));
  EXPECT_EQ(capture_.getCount(), 3u);
  EXPECT_FALSE(waitCursorSeen);
  EXPECT_EQ(ui::TopLevelWindows().size(), windows);
  EXPECT_EQ(capture_.erfasseBauteile({"77"}, progress), RTERROR);
  EXPECT_EQ(capture_.erfasseBauteile({}, nullptr), RTERROR);
  // Neither the unknown handle nor the empty list reported anything, so the three values of the
  // first run remain. A null progress callback is accepted as well.
  EXPECT_EQ(percents.size(), 3u);
  EXPECT_EQ(ui::TopLevelWindows().size(), windows);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(Capture, Walk) {
  // add takes ownership; null is refused and not stored as an empty slot.
  EXPECT_FALSE(capture_.add(nullptr));
  ASSERT_TRUE(capture_.add(std::make_unique<TestBauteil>("A", "a", 0)));
  EXPECT_EQ(capture_.getFirst(), capture_.getAt(0));
  // With a single component the walk ends right after getFirst.
  EXPECT_EQ(capture_.getNext(), nullptr);
  capture_.add(std::make_unique<TestBauteil>("B", "b", 0));
  capture_.add(std::make_unique<TestBauteil>("C", "c", 0));
  std::string walked;
  for (mvkNetComponent* c = capture_.getFirst(); c; c = capture_.getNext()) walked += c->getHandle();
  EXPECT_EQ(walked, "ABC");
  capture_.unhighlightAll();
  capture_.resetCalcValues();
  for (size_t i = 0; i < capture_.getCount(); ++i) {
    auto* c = static_cast<TestBauteil*>(capture_.getAt(i));
    EXPECT_EQ(c->unhighlights, 1);
    EXPECT_EQ(c->resets, 1);
  }
  capture_.clear();
  EXPECT_EQ(capture_.getCount(), 0u);
  // Clearing also sets the walk back to its start.
  EXPECT_EQ(capture_.cursor, 0);
}

TEST_F(Capture, NominalDiameterChecks) {
  // Codes of 0 and above pass, as do two of the named special ones. A code without a text of its
  // own, such as -4, is filed as an unexpected error.
  struct Case {
    int16_t code;
    bool correct;
    const char* message;  // null: nothing filed
  };
  const Case cases[] = {
      {0, true, nullptr},
      {12, true, nullptr},
      {kDimNoTable, true, nullptr},
      {kDimCorrectSpecial, true, nullptr},
      {kDimTooLarge, false, "Fehler Nennweite:\nBauteil Ventil: Dimension zu groß"},
      {kDimInvalidTable, false, "Fehler Nennweite:\nBauteil Ventil: Ungültige Dimensionstabelle"},
      {-4, false, "Fehler Nennweite:\nBauteil Ventil: Unerwarteter Fehler"},
      {kDimCrossConnection, false,
       "Fehler Nennweite:\nBauteil Ventil: Netzberechnung nicht möglich wegen fehlerhafter "
       "Querverbindung(en)!\n"
       "Prüfen Sie Ihre Zeichnung (kürzeste Leitungen kleiner als Suchradius ?),\nreduzieren Sie ggf. den "
       "Suchradius und erfassen dann das Netz neu."},
  };
  for (const Case& c : cases) {
    // The list is shared by all cases, so it is emptied to let each case count its own messages.
    containerMessages().clear();
    mvkNetErfassung capture;
    capture.add(std::make_unique<TestBauteil>("A", "Ventil", c.code));
    EXPECT_EQ(capture.checkNominalDiameters(), c.correct) << c.code;
    if (!c.message) {
      EXPECT_EQ(containerMessages().getCount(), 0u) << c.code;
      continue;
    }
    ASSERT_EQ(containerMessages().getCount(), 1u) << c.code;
    const mvkReportUtil::report& r = containerMessages().getAt(0);
    EXPECT_EQ(r.text, c.message);
    EXPECT_EQ(r.level, 1);
    // The report holds a plain pointer to the component that the capture owns, so it may be
    // compared only while the capture is alive.
    EXPECT_EQ(r.object, capture.getAt(0));
    EXPECT_EQ(r.number1, 0);
    EXPECT_EQ(r.x, HUGE_VAL);
  }
  // Without a container the result still tells.
  containerPresent() = false;
  containerMessages().clear();
  capture_.add(std::make_unique<TestBauteil>("A", "Ventil", kDimTooLarge));
  capture_.add(std::make_unique<TestBauteil>("B", "Rohr", 0));
  EXPECT_FALSE(capture_.checkNominalDiameters());
  EXPECT_EQ(containerMessages().getCount(), 0u);
}

TEST(Cells, Build) {
  struct Case {
    const char* name;
    double unit;
    bool useCells;
    std::vector<std::array<double, 6>> boxes;
    size_t cells;
    int alongX;  // cells in x, 0: not checked
  };
  const double huge = 1e300;
  // A margin of 1000 units is added at both ends: 68000 becomes 70000 and is cut into three cells,
  // and with 40000 in y there are two rows, so 3 * 2 = 6. With unit 10 the same shape is ten times
  // larger and gives the same count. An unusable unit or an extent of 1e300 must end in one cell
  // and not in a huge count.
  const std::vector<Case> cases = {
      {"small region", 1, true, {{0, 0, 0, 20000, 0, 0}}, 1, 1},
      {"diagonal at the limit", 1, true, {{0, 0, 0, 28000, 0, 0}}, 1, 1},
      {"wide and flat", 1, true, {{0, 0, 0, 68000, 10, 10}}, 3, 3},
      {"wide without cells", 1, false, {{0, 0, 0, 68000, 10, 10}}, 1, 1},
      {"unit scales", 10, true, {{0, 0, 0, 680000, 100, 100}}, 3, 3},
      {"two axes", 1, true, {{0, 0, 0, 68000, 40000, 0}}, 6, 3},
      {"absurd extent is one cell", 1, true, {{-huge, 0, 0, huge, huge, huge}}, 1, 1},
      {"no unit is one cell", 0, true, {{0, 0, 0, 68000, 10, 10}}, 1, 1},
  };
  for (const Case& c : cases) {
    // This vector owns the components; the other list and the cells merely borrow their pointers,
    // so it has to live until the checks are done.
    std::vector<std::unique_ptr<TestBauteil>> owned;
    std::vector<mvkNetComponent*> components;
    for (const auto& b : c.boxes) {
      owned.push_back(component(b[0], b[1], b[2], b[3], b[4], b[5]));
      components.push_back(owned.back().get());
    }
    mvkNetCells cells;
    mvkBaseExtents extents;
    mvkNetErfassung::buildCells(c.unit, c.useCells, components, cells, extents);
    ASSERT_EQ(cells.size(), c.cells) << c.name;
    EXPECT_EQ(extents.minPoint().x, c.boxes[0][0]) << c.name;
    EXPECT_EQ(extents.maxPoint().x, c.boxes[0][3]) << c.name;
    const double margin = 1000 * c.unit;
    // The extents keep the bare box, the cells carry the margin. For the box of 1e300 the margin
    // vanishes in the rounding of a double, so the comparison holds there too.
    EXPECT_EQ(cells.front()->min.x, c.boxes[0][0] - margin) << c.name;
    EXPECT_DOUBLE_EQ(cells.back()->max.x, c.boxes[0][3] + margin) << c.name;
    if (c.alongX > 1) {
      // x runs fastest and the cells join without gaps.
      EXPECT_DOUBLE_EQ(cells[0]->max.x, cells[1]->min.x) << c.name;
      // The index alongX is the first cell of the second row: with 3 by 2 cells, cell 3 starts at
      // the same x as cell 0. With one row that index would be past the end, so the last cell is
      // compared instead.
      if (cells.size() > static_cast<size_t>(c.alongX))
        EXPECT_EQ(cells[static_cast<size_t>(c.alongX)]->min.x, cells[0]->min.x) << c.name;
      else
        EXPECT_DOUBLE_EQ(cells[static_cast<size_t>(c.alongX) - 1]->max.x, cells.back()->max.x) << c.name;
    }
  }
  mvkNetCells cells;
  mvkBaseExtents extents;
  // Without components there is no region, and the result is no cell rather than an empty one.
  mvkNetErfassung::buildCells(1, true, {}, cells, extents);
  EXPECT_TRUE(cells.empty());
}

TEST(Cells, AssignIsStrictAndDropsEmptyCells) {
  // All cells span -10 to 10 in y and z while the components lie at 0, so x alone decides.
  auto cell = [](double x0, double x1) {
    return std::make_unique<mvkNetCell>(mvkNetCell{{x0, -10, -10}, {x1, 10, 10}, {}});
  };
  auto inside = component(1, 0, 0, 9, 0, 0);
  auto touching = component(10, 0, 0, 15, 0, 0);  // on the border of the first two cells
  auto later = component(41, 0, 0, 49, 0, 0);
  mvkNetCells cells;
  for (double x : {0.0, 10.0, 20.0, 30.0, 40.0}) cells.push_back(cell(x, x + 10));
  std::vector<mvkNetComponent*> components = {inside.get(), touching.get(), later.get()};
  // A component must lie strictly within a cell. The one from 10 to 15 starts exactly on the
  // border at 10, fits neither neighbour and is the only one left in the input list. The three
  // cells that received nothing are removed, leaving two of five.
  mvkNetErfassung::assignToCells(cells, components);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->min.x, 0);
  EXPECT_EQ(cells[0]->components, std::vector<mvkNetComponent*>{inside.get()});
  EXPECT_EQ(cells[1]->min.x, 40);
  EXPECT_EQ(cells[1]->components, std::vector<mvkNetComponent*>{later.get()});
  EXPECT_EQ(components, std::vector<mvkNetComponent*>{touching.get()});
  mvkNetErfassung::deleteCells(cells);
  EXPECT_TRUE(cells.empty());
}

class CaptureDrawing : public CadTestDrawing {};

TEST_F(CaptureDrawing, NaNPointsMakeNoConnection) {
  ObjectId def = block("VENTIL", {"P1"});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The tag fits the pattern "P#" like the other two, so the coordinate alone is the reason for
  // leaving this point out.
  append(std::make_unique<AttributeDefinition>(Point3d(nan, 0, 0), "v", "P2", "P2"), "0", def);
  append(std::make_unique<AttributeDefinition>(Point3d(3, 4, 0), "v", "P3", "P3"), "0", def);
  std::string handle = objectIdToHandle(insert(def, {100, 0, 0}));
  std::vector<std::unique_ptr<mvkNetAnschluss>> connections;
  mvkNetErfassung::collectConnectionPoints(handle, "P#", connections);
  ASSERT_EQ(connections.size(), 2u);
  // Points are in drawing coordinates: the insertion at x = 100 is added to the position inside
  // the block.
  EXPECT_EQ(connections[0]->point.x, 101);
  EXPECT_EQ(connections[1]->point.y, 4);
  EXPECT_EQ(connections[1]->count, 1);
  EXPECT_EQ(connections[1]->partner, -1);
  // An empty handle leaves the vector as it was; the two connections stay.
  mvkNetErfassung::collectConnectionPoints("", "P#", connections);
  EXPECT_EQ(connections.size(), 2u);
}

TEST_F(CaptureDrawing, WritesRecordsOfEveryComponent) {
  // Extended data can be attached only under an application name registered in the drawing, so
  // this comes before any writing.
  mvkNetObject::registerRegApps();
  std::string a = objectIdToHandle(line("0")), b = objectIdToHandle(line("0"));
  mvkNetErfassung capture;
  auto rohr = std::make_unique<TestBauteil>(a, "Rohr", 0);
  auto ventil = std::make_unique<TestBauteil>(b, "Ventil", 0);
  // Plain pointers are taken before the moves below empty the owners. They stay valid as long as
  // the capture lives.
  TestBauteil* written[] = {rohr.get(), ventil.get()};
  capture.add(std::move(rohr));
  capture.add(std::move(ventil));
  const ui::HCURSOR before = ui::GetCursor();
  // The call without a database brings the wait cursor; the overload taking one, tested below,
  // leaves the cursor alone.
  EXPECT_TRUE(capture.writeAllToDrawing());
  // Records 2, 8 and 9 of each, all under the wait cursor, which is gone afterwards.
  for (TestBauteil* component : written)
    EXPECT_EQ(component->writtenUnderWait, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(ui::GetCursor(), before);
  for (auto [h, name] : {std::pair{a, "Rohr"}, std::pair{b, "Ventil"}}) {
    ObjectPointer<Entity> e(handleToObjectId(h), OpenMode::kForRead);
    // The chain starts with the application name (1001), followed by the string (1000) that
    // writeObjectData wrote for kind 2.
    EXPECT_EQ(itemsFromChain(e->xData("MVK_TW_BT").get()),
              (std::vector<ResItem>{{1001, std::string("MVK_TW_BT")}, {1000, std::string(name)}}));
  }
}

// The writing itself goes into the database it is given, without a cursor.
TEST_F(CaptureDrawing, EngineWritesWithoutCursor) {
  mvkNetObject::registerRegApps();
  const std::string h = objectIdToHandle(line("0"));
  mvkNetErfassung capture;
  auto pumpe = std::make_unique<TestBauteil>(h, "Pumpe", 0);
  TestBauteil* written = pumpe.get();
  capture.add(std::move(pumpe));
  EXPECT_TRUE(capture.writeAllToDrawing(workingDatabase()));
  EXPECT_EQ(written->writtenUnderWait, (std::vector<bool>{false, false, false}));
  ObjectPointer<Entity> e(handleToObjectId(h), OpenMode::kForRead);
  EXPECT_EQ(itemsFromChain(e->xData("MVK_TW_BT").get()),
            (std::vector<ResItem>{{1001, std::string("MVK_TW_BT")}, {1000, std::string("Pumpe")}}));
}
