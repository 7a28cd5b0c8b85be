#include "HzCalcNetworks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace heating;

using HzMixingCircuits = HzCalcTest;

// A mixing valve that keeps the losses written to it.
class HzLossRecorder : public HzCalcPart {
 public:
  HzLossRecorder(int32_t side, const std::string& handle) : HzCalcPart(kHzMischventil, side, handle) {}
  int accessValue(int code, void* value, int) override {
    if (code != 98 && code != 102) return 0;
    written[code] = *static_cast<double*>(value);
    return 1;
  }
  std::map<int, double> written;
};

TEST_F(HzMixingCircuits, TheLargestLossesInsideAndOutsideTheCircuitGoToValveAndPartner) {
  struct Case {
    bool withPartner;
    double inside, outside;
  } cases[] = {
      // supply opens (lines outside, apparatus inside), the larger radiator inside, the return outside
      {true, 1000 + 3330, 110 + 4440},
      {false, 1000 + 3330 + 4440, 110},  // no partner: the circuit stays open to the end
  };
  // The valves outlive the loop: the container's segments hold them until the test ends.
  std::vector<std::unique_ptr<HzLossRecorder>> valves;
  for (const Case& c : cases) {
    HzTwoRadiators n(*net);
    HzLossRecorder& mixer = *valves.emplace_back(std::make_unique<HzLossRecorder>(1, "M1"));
    HzLossRecorder& partner = *valves.emplace_back(std::make_unique<HzLossRecorder>(0, "M2"));
    n.supply->bauteile.insert(n.supply->bauteile.begin() + 1, &mixer);
    n.back->bauteile.insert(n.back->bauteile.begin() + 1, &partner);
    ASSERT_TRUE(n.system.buildFliesswege());
    const mvkNetTeilstrecke* order[] = {n.supply, n.radiators[0], n.radiators[1], n.back};
    float base = 100;
    for (const mvkNetTeilstrecke* s : order) {
      HzBerechnungsWerte& v = const_cast<mvkNetTeilstrecke*>(s)->calcValues;
      v.dpFriction = base;
      v.dpSingle = base / 10;
      v.dpApparatus = base * 10;
      base += 100;
    }
    for (mvkNetFliessweg* path : n.system.fliesswege) {
      path->mischer[0] = &mixer;
      path->gegenbauteile[0] = c.withPartner ? &partner : nullptr;
    }
    n.system.assignMixingCircuitLosses();
    EXPECT_DOUBLE_EQ(mixer.written[102], c.inside);
    EXPECT_DOUBLE_EQ(mixer.written[98], c.outside);
    const std::map<int, double> none;
    EXPECT_EQ(partner.written, c.withPartner ? mixer.written : none);
  }
}

}  // namespace
