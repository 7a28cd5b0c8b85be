// The pressure losses a mixing valve sees: the largest loss inside its circuit (from the valve to
// its partner) and the largest outside it, over every flow path through the valve.
#include "HzNetModel.h"

#include <algorithm>

namespace heating {
namespace {

constexpr int kHzMixingPositions = 5;

struct HzMixingLosses {
  double inside = 0;
  double outside = 0;
};

// The path's losses inside and outside the circuit the valve opens and its partner closes.
HzMixingLosses mixingLossesOf(const mvkNetFliessweg& path, const mvkNetBauteil* mixer,
                              const mvkNetBauteil* partner) {
  HzMixingLosses losses;
  bool inside = false;
  for (const mvkNetTeilstrecke* segment : path.teilstrecken) {
    const HzBerechnungsWerte& v = segment->calcValues;
    const double lines = static_cast<double>(v.dpFriction) + v.dpSingle;
    const double apparatus = v.dpApparatus;
    if (partner && segment->containsComponent(partner)) inside = false;
    if (segment->containsComponent(mixer)) {
      inside = true;
      losses.outside += lines;
      losses.inside += apparatus;
    } else if (inside) {
      losses.inside += lines + apparatus;
    } else {
      losses.outside += lines + apparatus;
    }
  }
  return losses;
}

}  // namespace

void mvkNetAnlage::assignMixingCircuitLosses() {
  for (int at = kHzMixingPositions - 1; at >= 0; --at)
    for (const mvkNetFliessweg* path : fliesswege) {
      mvkNetBauteil* mixer = path->mischer[at];
      if (!mixer) continue;
      mvkNetBauteil* partner = path->gegenbauteile[at];
      HzMixingLosses largest;
      for (const mvkNetFliessweg* through : fliesswege) {
        if (!through->containsComponent(mixer)) continue;
        const HzMixingLosses losses = mixingLossesOf(*through, mixer, partner);
        largest.inside = std::max(largest.inside, losses.inside);
        largest.outside = std::max(largest.outside, losses.outside);
      }
      for (mvkNetBauteil* component : {mixer, partner}) {
        if (!component) continue;
        component->accessValue(98, &largest.outside, 0);
        component->accessValue(102, &largest.inside, 0);
      }
    }
}

}  // namespace heating
