/*
 * Checks how a component reads, repairs and writes the data list of its drawing entity, and what
 * it derives from its connections and neighbours. Small subclasses of the test component supply
 * connections and texts, so most tests need no drawing; the last one writes to real lines. Lists
 * of group codes and values are handed to a constructor and then compared item by item with a
 * fixed layout. Tests with a stock list set up the settings first, because the key kept there
 * names the block that holds it.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetBauteil.h"
#include "HzTestBauteil.h"
#include "NetCapture.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using heating::mvkNetBauteil;

// A component with the base's behaviour only.
class HzPlainBauteil : public HzTestBauteil {
 public:
  // The handle comes last here but second in the base, so that tests without an entity can leave
  // it out. Ownership of the list passes to the base; the default null stands for a component
  // without stored data.
  HzPlainBauteil(uint16_t code, std::unique_ptr<RESBUFCLASS> data = nullptr, const std::string& handle = "")
      : HzTestBauteil(code, handle, std::move(data)) {}
  // The points lie 2 apart along x at y 4, so three connections sit at x 0, 2 and 4. Neighbour
  // slots stay untouched; a test that needs links fills them itself.
  void addConnections(int count) {
    for (int i = 0; i < count; ++i) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = {2.0 * i, 4.0, 0};
    }
  }
};

std::unique_ptr<RESBUFCLASS> hzList(const std::vector<cad::ResItem>& items) {
  auto list = std::make_unique<RESBUFCLASS>();
  list->Append(cad::chainFromItems(items));
  return list;
}

// The settings with a stock-list key, for the test's life.
struct HzStockKeySettings {
  // Registers the address of its own member, so the object has to outlive the components that look
  // up the settings. The tests declare it first: locals are destroyed in reverse order, so the
  // components go before it.
  explicit HzStockKeySettings(const std::string& key) {
    config.stockList = key;
    setHeizungConfig(&config);
  }
  // Leaves no settings registered instead of putting earlier ones back, so two of these objects
  // must not overlap in one test.
  ~HzStockKeySettings() { setHeizungConfig(nullptr); }
  CHeizungConfig config;
};

// The chunks differ in length and content, so a swapped or lost one shows in the comparison.
const cad::Bytes kChunkA(127, 1), kChunkB{2, 3};

// Tests change entries by position: 4 to 6 are the strings, 8 and 9 the handles, 10 the fixed
// dimension (1070), 11 the number (1071), 12 and 13 the chunks, 14 and 15 the stock-list name and
// its value. An item inserted here shifts the later indices used below.
std::vector<cad::ResItem> hzFixedLayout(const std::string& stock) {
  return {{0, std::string("INSERT")},
          {-3, {}},
          {1001, std::string("Marvek")},
          {1002, std::string("{")},
          {1000, std::string("Typ")},
          {1000, std::string("Sys")},
          {1000, std::string("Drei")},
          {1002, std::string("}")},
          {1005, std::string("1A")},
          {1005, std::string("2B")},
          {1070, int16_t(-25)},
          {1071, int32_t(7)},
          {1004, kChunkA},
          {1004, kChunkB},
          {1001, std::string("STL")},
          {1000, stock}};
}

}  // namespace

// Both inputs have to end in the same list. The first spells its block names in another letter
// case, which is accepted and rewritten as "Marvek" and "STL". The second repeats 1070 with 99 at
// its end, which is ignored, so the dimension stays -25.
TEST(HzNetBauteilStoredData, LegacyBlocksAreRebuiltInTheFixedLayout) {
  HzStockKeySettings settings("STL");
  // Strings, handles and values out of order; the stock list before or behind "Marvek".
  const std::vector<std::vector<cad::ResItem>> legacy = {
      {{0, std::string("INSERT")},
       {-3, {}},
       {1001, std::string("MARVEK")},
       {1071, int32_t(7)},
       {1005, std::string("1A")},
       {1005, std::string("2B")},
       {1000, std::string("Typ")},
       {1070, int16_t(-25)},
       {1000, std::string("Sys")},
       {1004, kChunkA},
       {1004, kChunkB},
       {1000, std::string("Drei")},
       {1001, std::string("stl")},
       {1000, std::string("Lager")}},
      {{0, std::string("INSERT")},
       {-3, {}},
       {1001, std::string("STL")},
       {1000, std::string("Lager")},
       {1001, std::string("Marvek")},
       {1000, std::string("Typ")},
       {1000, std::string("Sys")},
       {1000, std::string("Drei")},
       {1005, std::string("1A")},
       {1005, std::string("2B")},
       {1070, int16_t(-25)},
       {1071, int32_t(7)},
       {1004, kChunkA},
       {1004, kChunkB},
       {1070, int16_t(99)},
       {1004, kChunkA}},
  };
  // Only the first run of chunks is kept.
  const std::vector<cad::ResItem> expected = hzFixedLayout("Lager");
  for (size_t i = 0; i < legacy.size(); ++i) {
    HzPlainBauteil component(heating::kHzAbsperrventil, hzList(legacy[i]));
    // No conversion is called for here: the list is already in the fixed layout when it is first
    // read after construction.
    EXPECT_EQ(cad::itemsFromChain(component.getXData()->Get()), expected) << i;
    EXPECT_EQ(component.fixedDn, -25);
    EXPECT_EQ(component.number, 7);
  }
}

// Unusable input gives the same skeleton as no data at all: a string under 1070 and a real number
// under 1071 count as missing and leave 0 and -1.
TEST(HzNetBauteilStoredData, MissingAndDamagedDataGiveTheEmptyLayout) {
  const std::vector<std::vector<cad::ResItem>> inputs = {
      {{0, std::string("LINE")}},                                                           // no marker
      {{0, std::string("LINE")}, {-3, {}}},                                                 // marker only
      {{0, std::string("LINE")}, {-3, {}}, {1001, std::string("OTHER")}, {1004, kChunkA}},  // foreign chunk
      {{0, std::string("LINE")},
       {-3, {}},
       {1001, std::string("Marvek")},
       {1070, std::string("x")},
       {1071, 3.5}},  // values of the wrong kind
  };
  for (const auto& input : inputs) {
    HzPlainBauteil component(heating::kHzAbsperrventil, hzList(input));
    std::vector<cad::ResItem> items = cad::itemsFromChain(component.getXData()->Get());
    // The checks index up to 10, so a shorter list has to stop the test here. The empty layout has
    // one handle where hzFixedLayout has two, which puts 1070 at 9 and 1071 at 10.
    ASSERT_GE(items.size(), 11u);
    EXPECT_EQ(items[1].restype, -3);
    EXPECT_EQ(items[4], (cad::ResItem{1000, std::string()}));
    EXPECT_EQ(items[8], (cad::ResItem{1005, std::string()}));
    EXPECT_EQ(items[9], (cad::ResItem{1070, int16_t(0)}));
    EXPECT_EQ(items[10], (cad::ResItem{1071, int32_t(-1)}));
    EXPECT_EQ(component.number, -1);
  }
  // Repeated groups: the first of each counts.
  HzPlainBauteil repeated(heating::kHzAbsperrventil, hzList({{-3, {}},
                                                             {1001, std::string("Marvek")},
                                                             {1070, int16_t(20)},
                                                             {1070, int16_t(32)},
                                                             {1071, int32_t(1)},
                                                             {1071, int32_t(2)}}));
  EXPECT_EQ(repeated.fixedDn, 20);
  EXPECT_EQ(repeated.number, 1);
}

TEST(HzNetBauteilStoredData, FixedDnIsStoredAndReadAgain) {
  HzPlainBauteil component(heating::kHzAbsperrventil, hzList(hzFixedLayout("x")));
  EXPECT_EQ(component.fixedDn, -25);
  component.fixedDn = 32;
  component.storeFixedDn();
  // Zeroed between storing and refreshing, so the 32 found afterwards can only have come from the
  // stored list.
  component.fixedDn = 0;
  component.refreshFixedDn();
  EXPECT_EQ(component.fixedDn, 32);
  EXPECT_EQ(component.getSpecificWeight(), 0.0f);  // no medium
}

TEST(HzNetBauteil, EntityTypeCodeOfNetworkObjects) {
  EXPECT_EQ(mvkNetBauteil::getEntityTypeCode(*hzList({{0, std::string("mvkdbpipearea")}})), 48);
  EXPECT_EQ(mvkNetBauteil::getEntityTypeCode(*hzList({{0, std::string("MvkDbNetComponent")}})), 48);
  EXPECT_EQ(mvkNetBauteil::getEntityTypeCode(*hzList({{0, std::string("INSERT")}})), 0);
  EXPECT_EQ(mvkNetBauteil::getEntityTypeCode(RESBUFCLASS()), 0);
}

// The result is the shortfall against what the type needs, negative when too many are linked. A
// tee (45) needs three: 2 links give 1, 4 give -1. A manifold (51) lacks 2 without links and 1
// with a single link; 36 links are complete, yet a 37th gives 1 again. Type 54 is content without
// links.
TEST(HzNetBauteil, MissingConnectionsByType) {
  struct Case {
    uint16_t code;
    int connections, linked, expected;
  } cases[] = {
      {51, 37, 37, 1}, {51, 36, 36, 0}, {51, 3, 1, 1}, {51, 2, 0, 2}, {45, 4, 4, -1}, {45, 3, 2, 1},
      {57, 4, 3, 1},   {50, 4, 4, 0},   {56, 1, 0, 1}, {40, 2, 2, 0}, {53, 2, 1, 1},  {54, 2, 0, 0},
  };
  for (const Case& c : cases) {
    HzPlainBauteil component(c.code);
    component.addConnections(c.connections);
    // One neighbour fills every link, as the count goes by occupied links and not by distinct
    // objects.
    HzPlainBauteil neighbour(40);
    // Beyond the neighbour slots a manifold's links are its connections' objects.
    for (int i = 0; i < c.linked; ++i)
      if (i < static_cast<int>(heating::kHzNeighbourSlots))
        component.neighbours[static_cast<size_t>(i)] = &neighbour;
      else
        component.setConnectionObject(i, &neighbour);
    EXPECT_EQ(component.missingConnections(), c.expected) << c.code << " " << c.linked;
  }
}

// Without connections the centre is the origin and the mid point the default point. The question
// whether all neighbours are set is then answered with yes, so callers cannot take that answer as
// proof of a link.
TEST(HzNetBauteil, ConnectionsPointsAndLabels) {
  HzPlainBauteil none(43);
  const mvkBasePoint3d centre = none.getCenter();
  EXPECT_EQ(centre.x, 0);
  EXPECT_EQ(centre.y, 0);
  EXPECT_EQ(centre.z, 0);
  EXPECT_TRUE(none.allNeighboursSet());
  EXPECT_EQ(none.getAnschluss(0), nullptr);
  EXPECT_FALSE(none.setConnectionObject(-1, nullptr));
  EXPECT_EQ(none.getMidPoint().x, mvkDefaultPoint.x);
  std::string text;
  EXPECT_TRUE(none.getLabelValue("NUM", text));
  EXPECT_EQ(text, "1");
  EXPECT_TRUE(none.getLabelValue("NAME", text));
  EXPECT_EQ(text, "Ventil");
  EXPECT_FALSE(none.getLabelValue("XYZ", text));

  HzPlainBauteil two(43);
  // Three connections at x 0, 2 and 4: the centre is the mean of all, (0 + 2 + 4) / 3 = 2, while
  // the mid point lies between the first two, (0 + 2) / 2 = 1.
  two.addConnections(3);
  EXPECT_EQ(two.getCenter().x, 2.0);
  EXPECT_EQ(two.getMidPoint().x, 1.0);
  EXPECT_FALSE(two.allNeighboursSet());
  HzPlainBauteil other(40);
  EXPECT_TRUE(two.setConnectionObject(1, &other));
  int linked = 0, total = 0;
  two.countLinkedConnections(linked, total);
  EXPECT_EQ(linked, 1);
  EXPECT_EQ(total, 3);
  // Only connection 1 is linked. It moves up to index 0, so indices taken before this call no
  // longer fit.
  two.removeUnlinkedConnections();
  ASSERT_EQ(two.getConnections().size(), 1u);
  EXPECT_EQ(two.getAnschluss(0)->point.x, 2.0);
  EXPECT_TRUE(none.isNetworkEnd() == false && HzPlainBauteil(56).isNetworkEnd() &&
              HzPlainBauteil(47).isNetworkStart());
}

namespace {

// A neighbour answering its connection text (value 36); a tee keeping one dimension per neighbour.
class HzTextBauteil : public HzPlainBauteil {
 public:
  HzTextBauteil(uint16_t code, std::string text = "", std::unique_ptr<RESBUFCLASS> data = nullptr)
      : HzPlainBauteil(code, std::move(data)), text_(std::move(text)) {}
  // An empty text answers 0, like a request the component does not know; this is how the silent
  // neighbours below are made. For code 36 the pointer must lead to a std::string.
  int accessValue(int code, void* value, int) override {
    if (code != 36 || text_.empty()) return 0;
    *static_cast<std::string*>(value) = text_;
    return 1;
  }
  // Finds the record by the slot that holds the neighbour, so the slots must be filled before. The
  // result points into this object and is null for a component in none of the first three slots.
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override {
    for (size_t i = 0; i < 3; ++i)
      if (neighbours[i] == neighbour) return &sizes[i];
    return nullptr;
  }
  HzRohrDimension sizes[3];

 private:
  std::string text_;
};

}  // namespace

TEST(HzNetBauteil, ConnectionMaterialText) {
  const std::string heading = "Ggf. weiteres Material für Verbindung(en):\n";
  HzTextBauteil cu15(40, "Cu 15"), cu15b(40, "Cu 15"), st20(40, "St 20"), silent(40), colon(40, "a:b");
  // Two equal texts shrink to one for type 43, whereas type 46 with three neighbours repeats "Cu
  // 15". A silent neighbour drops out together with its separator; a text with a colon is blanked
  // but keeps the separator, hence " - St 20". Type 42 gives no text, not even the heading.
  struct Case {
    uint16_t code;
    std::vector<HzTextBauteil*> neighbours;
    std::string expected;
  } cases[] = {
      {43, {&cu15, &st20}, heading + "Cu 15 - St 20\n"},
      {43, {&cu15, &cu15b}, heading + "Cu 15\n"},
      {43, {&silent, &st20}, heading + "St 20\n"},
      {43, {&silent, &silent}, ""},
      {43, {&colon, &st20}, heading + " - St 20\n"},
      {46, {&cu15, &st20, &cu15b}, heading + "Cu 15 - St 20 - Cu 15\n"},
      {42, {&cu15, &st20}, ""},
  };
  for (const Case& c : cases) {
    HzTextBauteil component(c.code);
    component.addConnections(static_cast<int>(c.neighbours.size()));
    for (size_t i = 0; i < c.neighbours.size(); ++i) component.neighbours[i] = c.neighbours[i];
    EXPECT_EQ(component.getConnectionMaterialText(), c.expected) << c.code;
  }

  // A tee lists its connections from 2 when the size towards 0 is the smaller one.
  HzTextBauteil tee(45);
  tee.addConnections(3);
  tee.neighbours = {&cu15, &st20, &colon};
  HzTextBauteil other(40, "PE 25");
  tee.neighbours[2] = &other;
  // Before the sizes are set, the order is that of the slots: 0, 1, 2.
  EXPECT_EQ(tee.getConnectionMaterialText(), heading + "Cu 15 - St 20 - PE 25\n");
  tee.sizes[0].dn = 15;
  tee.sizes[2].dn = 25;
  EXPECT_EQ(tee.getConnectionMaterialText(), heading + "PE 25 - St 20 - Cu 15\n");
}

TEST(HzNetBauteil, ConnectionMaterialTextWithStoredVariants) {
  HzStockKeySettings settings("STL");
  HzTextBauteil cu15(40, "Cu 15"), st20(40, "St 20");
  // The stock list is split at semicolons: the leading one gives an empty first variant, the
  // trailing one adds none, so ";PRESS;" yields two entries.
  HzTextBauteil component(43, "", hzList(hzFixedLayout(";PRESS;")));
  component.addConnections(2);
  component.neighbours[0] = &cu15;
  component.neighbours[1] = &st20;
  EXPECT_EQ(component.getStoredVariants(), (std::vector<std::string>{"", "PRESS"}));
  EXPECT_EQ(component.getConnectionMaterialText(),
            "Ggf. weiteres Material für Verbindung(en):\nCu 15St 20 auf PRESS\n");
  // One colon makes the whole stock list count as no variants, including the "C" that has none.
  HzTextBauteil ignored(43, "", hzList(hzFixedLayout("A:B;C;")));
  EXPECT_TRUE(ignored.getStoredVariants().empty());
}

class HzNetBauteilDrawing : public CadTestDrawing {};

TEST_F(HzNetBauteilDrawing, WriteToEntityKeepsTheNumberForPipesOnly) {
  HzStockKeySettings settings("STL");
  addRegApp("Marvek");
  addRegApp("STL");
  for (uint16_t code : {uint16_t(40), uint16_t(43)}) {
    // Each pass draws its own line, so the second type does not find data left by the first.
    const std::string handle = handleStringFromObjId(line("HZ"));
    std::vector<cad::ResItem> items = hzFixedLayout("Lager");
    items[8].value = handle;                // a valid handle stays
    items[9].value = std::string("FFFFF");  // one that does not exist is written "0"
    HzPlainBauteil component(code, hzList(items), handle);
    component.setThirdText("Neu");
    ASSERT_TRUE(component.writeToEntity()) << code;
    cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForRead);
    ASSERT_TRUE(entity);
    const std::vector<cad::ResItem> stored = cad::itemsFromChain(entity->xData().get());
    // The entity returns the data from the application name on, so the comparison starts at item 2
    // and the positions drop by two: the third text moves from 6 to 4, the handles from 8 and 9 to
    // 6 and 7, the number from 11 to 9.
    std::vector<cad::ResItem> expected(items.begin() + 2, items.end());
    expected[4].value = std::string("Neu");
    expected[6].value = handle;
    expected[7].value = std::string("0");
    if (code != 40) expected.erase(expected.begin() + 9);  // 1071
    EXPECT_EQ(stored, expected) << code;
    entity.close();
    // Built from the component's own list and not from the entity: writing has removed the number
    // there too, so type 43 reads back -1.
    HzPlainBauteil again(code, hzList(cad::itemsFromChain(component.getXData()->Get())), handle);
    EXPECT_EQ(again.number, code == 40 ? 7 : -1);
  }
  // The label handle: the first group while it names no captured component, else the second.
  const std::string labelHandle = handleStringFromObjId(line("HZ"));
  HzPlainBauteil labelled(43, hzList(hzFixedLayout("x")));
  EXPECT_EQ(labelled.getLabelHandle(), "1A");
  // Set to 1 so that the reset is visible: changing the label handle marks the settings as
  // unsaved.
  settings.config.saved = 1;
  labelled.setLabelHandle(labelHandle.c_str());
  EXPECT_EQ(labelled.getLabelHandle(), labelHandle);
  EXPECT_EQ(settings.config.saved, 0);
  auto capture = std::make_unique<mvkNetErfassung>();
  const std::string linkedHandle = handleStringFromObjId(line("HZ"));
  capture->add(std::make_unique<HzPlainBauteil>(42, nullptr, linkedHandle));
  // The capture installed next is removed again with null at the end, which is right only if none
  // was there before.
  ASSERT_EQ(getHzNetErfassung(), nullptr);  // no services in this test
  setHzNetErfassung(std::move(capture));
  std::vector<cad::ResItem> linkedItems = hzFixedLayout("x");
  linkedItems[8].value = linkedHandle;
  // With the first handle naming a captured component and no second one present, there is no label
  // handle. Setting one must then add a group behind the first, not overwrite the link.
  linkedItems.erase(linkedItems.begin() + 9);  // no second handle yet
  HzPlainBauteil linked(43, hzList(linkedItems));
  EXPECT_EQ(linked.getLabelHandle(), "");
  linked.setLabelHandle(labelHandle.c_str());
  EXPECT_EQ(linked.getLabelHandle(), labelHandle);
  const std::vector<cad::ResItem> after = cad::itemsFromChain(linked.getXData()->Get());
  EXPECT_EQ(after[8], (cad::ResItem{1005, linkedHandle}));
  EXPECT_EQ(after[9], (cad::ResItem{1005, labelHandle}));
  linked.setLabelHandle(nullptr);
  EXPECT_EQ(linked.getLabelHandle(), "");
  // The linked object of a list: captured and, without a network, in no flow path like the entity.
  mvkNetBauteil* found =
      mvkNetBauteil::findLinkedComponent(*hzList({{5, std::string("77")}, {1005, linkedHandle}}));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getHandle(), linkedHandle);
  // An entity that exists but was never captured gives null, just like a handle that leads to no
  // entity.
  EXPECT_EQ(mvkNetBauteil::findLinkedComponent(*hzList({{5, std::string("77")}, {1005, labelHandle}})),
            nullptr);
  EXPECT_EQ(
      mvkNetBauteil::findLinkedComponent(*hzList({{5, std::string("77")}, {1005, std::string("FFFFF")}})),
      nullptr);
  // The capture owns the component behind found, so the pointer is not used after this.
  setHzNetErfassung(nullptr);

  // The handle leads to no entity, so writing reports failure.
  HzPlainBauteil unbound(43, hzList(hzFixedLayout("x")), "FFFFF");
  EXPECT_FALSE(unbound.writeToEntity());
}
