/*
 * Checks the two functions that collect components from the current net capture: draw-off points
 * by usage unit, and components whose master data mark them as sampling valves. Each test builds a
 * capture from a table of parts, makes it the current one and compares the handles collected, in
 * capture order and sorted by number. The current capture is shared state, so each test resets it
 * to null at its end.
 */
#include "BauteilStammdaten.h"
#include "ModuleHelpers.h"
#include "NetCapture.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> CollectionsTestHandles(const std::vector<mvkNetBauteil*>& components) {
  std::vector<std::string> handles;
  for (const mvkNetBauteil* c : components) handles.push_back(c->getHandle());
  return handles;
}

// A draw-off point of a usage unit.
class CollectionsTestPoint : public NetTestBauteil {
 public:
  CollectionsTestPoint(uint16_t type, const char* handle, int32_t unit)
      : NetTestBauteil(type, handle), unit_(unit) {}
  int32_t getUsageUnitNumber() const override { return unit_; }

 private:
  int32_t unit_;
};

// Unit 2 yields A and E but not the hydrant D, although it has the same unit. Unit -1 asks for the
// points of all units above 0, so C with unit 0 and F with -1 stay out. Sorting goes by component
// number: E 2, B 3, A 7.
TEST(ComponentCollections, DrawOffPointsOfAUsageUnit) {
  struct Part {
    uint16_t type;
    const char* handle;
    int number;
    int32_t unit;
  } parts[] = {{kTwVerbraucher, "A", 7, 2}, {kTwVerbraucher, "B", 3, 1}, {kTwVerbraucher, "C", 1, 0},
               {kTwHydrant, "D", 0, 2},     {kTwVerbraucher, "E", 2, 2}, {kTwVerbraucher, "F", 9, -1}};
  auto capture = std::make_unique<mvkNetErfassung>();
  for (const Part& p : parts) {
    auto component = std::make_unique<CollectionsTestPoint>(p.type, p.handle, p.unit);
    component->setNumber(p.number);
    capture->add(std::move(component));
  }
  setNetErfassung(std::move(capture));
  struct Case {
    int unit;
    bool sort;
    std::vector<std::string> handles;
  } cases[] = {{2, false, {"A", "E"}},      {2, true, {"E", "A"}}, {-1, false, {"A", "B", "E"}},
               {-1, true, {"E", "B", "A"}}, {0, false, {}},        {5, false, {}}};
  for (const Case& c : cases) {
    std::vector<mvkNetBauteil*> points;
    EXPECT_EQ(collectDrawOffPoints(points, c.sort, c.unit), static_cast<int>(c.handles.size())) << c.unit;
    EXPECT_EQ(CollectionsTestHandles(points), c.handles) << c.unit << c.sort;
  }
  setNetErfassung(nullptr);
}

TEST(ComponentCollections, SamplingValvesOfTheCaptureByNumber) {
  // The mark counts when its value is not zero, so 0.5 is enough, and the attribute's name is
  // matched without regard to case. The components point to these records, which must outlive the
  // capture.
  BauteilStammdatensatz marked, unmarked, decimal;
  marked.addAttribute("#PBV", "1");
  unmarked.addAttribute("#PBV", "0");
  decimal.addAttribute("#pbv", "0.5");
  struct Part {
    uint16_t type;
    const char* handle;
    int number;
    const BauteilStammdatensatz* record;
  } parts[] = {{kTwFormstueck, "A", 5, &marked}, {kTwAbsperrventil, "B", 2, &unmarked},
               {kTwVentil, "C", 1, &marked},     {kTwRueckflussverhinderer, "D", 2, &decimal},
               {kTwFormstueck, "E", 1, nullptr}, {kTwAbsperrventil, "F", 2, &marked}};
  auto capture = std::make_unique<mvkNetErfassung>();
  for (const Part& p : parts) {
    auto component = std::make_unique<NetTestBauteil>(p.type, p.handle);
    component->setNumber(p.number);
    component->stammdaten = p.record;
    capture->add(std::move(component));
  }
  std::vector<mvkNetBauteil*> none;
  EXPECT_EQ(collectMarkedBauteile(none, false), 0);  // no capture
  setNetErfassung(std::move(capture));

  std::vector<mvkNetBauteil*> inOrder;
  EXPECT_EQ(collectMarkedBauteile(inOrder, false), 3);
  EXPECT_EQ(CollectionsTestHandles(inOrder), (std::vector<std::string>{"A", "D", "F"}));
  std::vector<mvkNetBauteil*> sorted = {inOrder.front()};
  // The result is the length of the whole list, not the three added, and the sorting covers the
  // old entry too. D and F share number 2 and keep their capture order.
  EXPECT_EQ(collectMarkedBauteile(sorted, true), 4);  // appended to what the list held
  EXPECT_EQ(CollectionsTestHandles(sorted), (std::vector<std::string>{"D", "F", "A", "A"}));
  setNetErfassung(nullptr);
}

}  // namespace
