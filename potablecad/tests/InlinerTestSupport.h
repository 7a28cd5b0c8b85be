#pragma once
// Pipes and segments of a pipe-in-pipe riser for the tests and the benchmark of its calculation.

#include "NetTestSupport.h"
#include "RohrTestSupport.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <memory>
#include <vector>

// A bare pipe of the rising run (DN 32 in the outer pipe) or of the returning run (the DN 16 inner pipe)
// with an entered length, in 20 °C surroundings; bare, since the enthalpy pass of a raised flow works the
// insulation out anew from tables the tests do not have.
inline Rohr* addInlinerTestPipe(std::vector<std::unique_ptr<Rohr>>& pipes, double length, bool rising) {
  pipes.push_back(makeTestRohr(rising ? 32 : 16));
  Rohr* made = pipes.back().get();
  made->setLength(static_cast<float>(length));
  made->dimension.innerDiameter = rising ? 0.026 : 0.012;
  made->dimension.outerDiameter = rising ? 0.032 : 0.016;
  made->ambientTemperature = 20;
  return made;
}

// A segment of the components with fresh circulation records on it and on each component, listed with
// the installation's circulation or supply segments by its medium.
inline mvkNetTeilstrecke* addInlinerTestSegment(mvkZirkAnlage& installation,
                                                std::vector<std::unique_ptr<mvkNetTeilstrecke>>& segments,
                                                const std::vector<mvkNetBauteil*>& components,
                                                uint16_t medium) {
  segments.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments.size())));
  mvkNetTeilstrecke* made = segments.back().get();
  made->zirkRecord = std::make_unique<ZirkDaten>();
  made->zirkRecord->Init();
  for (mvkNetBauteil* component : components) {
    component->owningSegment = made;
    component->zirkRecord = std::make_unique<ZirkDaten>();
    component->zirkRecord->Init();
  }
  (medium == kTwZirkulation ? installation.zirkTeilstrecken : installation.supplyTeilstrecken)
      .push_back(made);
  return made;
}
