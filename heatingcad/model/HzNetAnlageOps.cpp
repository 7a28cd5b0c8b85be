// A system's operations on its source and on the sections of its flow paths.
#include "HzDifferenzdruckregler.h"
#include "HzMischventil.h"
#include "HzNetModel.h"
#include "HzWaermeverbraucher.h"
#include "NetModel.h"
#include "XDataFiler.h"

namespace heating {
namespace {

constexpr size_t kSourceNameMax = 255;

// The loss of a segment without its controller's own part, which sumSectionLoss adds separately.
float anlageSegmentLoss(const mvkNetTeilstrecke& segment) {
  const HzBerechnungsWerte& v = segment.calcValues;
  return v.dpFriction + v.dpSingle + v.dpApparatus + segment.sumShutOffValveLoss();
}

// The index the section of the control level starts at; -1 when the path has no segment of it.
int anlageSectionStart(const mvkNetFliessweg& path, int32_t regelEbene) {
  if (regelEbene < 1) return 0;
  // The first segment of this level is itself left out, as the section begins behind it: levels 0,
  // 1, 1 with control level 1 give index 2. If it is the path's last segment, the index equals the
  // path's length and the section is empty.
  for (size_t i = 0; i < path.teilstrecken.size(); ++i)
    if (path.teilstrecken[i]->regelEbene == regelEbene) return static_cast<int>(i) + 1;
  return -1;
}

}  // namespace

void mvkNetAnlage::loadZusatzmaterial() {
  if (!quelle) return;
  std::string text;
  if (getObjectDictValue(quelle->getHandle(), "HZ_ZUSATZMATERIAL", text) != 0 || text.empty()) return;
  textToZubehoer(text, zusatzmaterial);
}

std::string mvkNetAnlage::getSourceName() {
  if (!quelle) return sourceName;
  // A heat exchanger keeps the cached name (no placeholder): an unnamed one is numbered as any other.
  std::string text;
  if ((quelle->typeCode == kHzKessel || quelle->typeCode == kHzStrangeingang) &&
      quelle->getSourceComment(text))
    sourceName = text;
  return sourceName;
}

void mvkNetAnlage::setSourceName(const std::string& text) {
  sourceName = text;
  if (!quelle) return;
  // Only these two types take the name as a source comment, cut to 255 bytes; sourceName keeps the
  // full text in any case.
  if (quelle->typeCode == kHzKessel || quelle->typeCode == kHzStrangeingang)
    quelle->setSourceComment(text.substr(0, kSourceNameMax));
  quelle->writeToEntity();
}

float mvkNetAnlage::getSourceHeatFlow() const {
  if (!quelle) return 0;
  // The first segment that contains the source stands for its heat flow; a source found in none of
  // them gives 0.
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    if (segment->containsComponent(quelle)) return segment->calcValues.heatFlow;
  return 0;
}

double mvkNetAnlage::getSupplyTemperature() const {
  return quelle ? quelle->valueOf<double>(68) : 0.0;
}

double mvkNetAnlage::getReturnTemperature() const {
  return quelle ? quelle->valueOf<double>(69) : 0.0;
}

bool mvkNetAnlage::hasDecentralPumpConsumer(int32_t fliesswegNumber) const {
  for (const mvkNetFliessweg* path : fliesswege) {
    if (path->number != fliesswegNumber) continue;
    // The cast also yields null for a path without an end component, so such a path answers false,
    // as does one ending in another kind of component. The first path with the number decides.
    const auto* consumer = dynamic_cast<const Waermeverbraucher*>(path->endBauteil);
    return consumer && consumer->hasDecentralPump();
  }
  return false;
}

// The type asked for must match what the controller's accessValue writes for that code: float for
// 103 and 125 here, double for 101 and 105. For a mixing valve 101 is dpFurther and 105 is dpValve
// + dpFurther. A kHzStrangausgang counts no own loss but is still asked for its set value.
double hzControllerOwnLoss(mvkNetBauteil& controller, double& setValue) {
  double own = 0;
  if (controller.typeCode == kHzDifferenzdruckregler)
    own = static_cast<double>(controller.valueOf<float>(103)) + controller.valueOf<float>(125);
  else if (controller.typeCode != kHzStrangausgang)
    own = controller.valueOf<double>(101);
  setValue = controller.valueOf<double>(105);
  return own;
}

bool mvkNetAnlage::sumSectionLoss(mvkNetFliessweg& path, int32_t regelEbene, double& loss, double& setValue,
                                  double& massFlow) const {
  loss = setValue = massFlow = 0;
  const int start = anlageSectionStart(path, regelEbene);
  if (start < 0) return false;
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  for (size_t i = static_cast<size_t>(start); i < segments.size(); ++i) {
    mvkNetTeilstrecke& segment = *segments[i];
    if (segment.regelEbene != regelEbene + 1) {
      loss += anlageSegmentLoss(segment);
      continue;
    }
    // A next-level segment without a controller is passed over in this loop; the first one with a
    // controller supplies set value and mass flow and ends the walk.
    if (!segment.regler) continue;
    const double own = hzControllerOwnLoss(*segment.regler, setValue);
    massFlow = segment.calcValues.massFlow;
    loss += anlageSegmentLoss(segment) + own;
    break;
  }
  // The section once more up to the next level: the calculation takes the sum as it stands.
  for (size_t i = static_cast<size_t>(start); i < segments.size(); ++i) {
    mvkNetTeilstrecke& segment = *segments[i];
    if (segment.regelEbene == regelEbene + 1) {
      const uint16_t type = segment.regler ? segment.regler->typeCode : 0;
      if (type != kHzWaermeverbraucher && type != kHzStrangausgang) loss += anlageSegmentLoss(segment);
      break;
    }
    loss += anlageSegmentLoss(segment);
  }
  if (loss < 0) loss = 0;
  return true;
}

// The first segment of the level that has a controller decides, even when its linked component
// turns out null; later segments are not tried. A path ending in a kHzEndbauteil has no section
// valve.
mvkNetBauteil* mvkNetAnlage::findSectionValve(mvkNetFliessweg& path, int32_t regelEbene) const {
  if (path.endBauteil && path.endBauteil->typeCode == kHzEndbauteil) return nullptr;
  for (mvkNetTeilstrecke* segment : path.teilstrecken) {
    if (segment->regelEbene != regelEbene || !segment->regler) continue;
    mvkNetBauteil* valve = segment->regler;
    auto linked = [valve]() -> mvkNetBauteil* { return valve->getLinkedComponent(); };
    switch (valve->typeCode) {
      case kHzStrangventil:
        return valve;
      case kHzAbsperrventil:
        return linked();
      case kHzDifferenzdruckregler: {
        const auto* controller = dynamic_cast<const Differenzdruckregler*>(valve);
        return controller && controller->isController() ? valve : linked();
      }
      // The main valve stands for the pair, so from a part that is not one the search goes on to
      // its linked component.
      case kHzMischventil: {
        const auto* mixer = dynamic_cast<const Mischventil*>(valve);
        return mixer && mixer->isMainValve() ? valve : linked();
      }
      default:
        return valve;
    }
  }
  return nullptr;
}

}  // namespace heating
