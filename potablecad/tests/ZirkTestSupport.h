#pragma once
// Circulation flow paths for the tests of the circulation calculation.

#include "Fliessweg.h"
#include "ZirkAnlage.h"

#include <memory>
#include <vector>

// A circulation flow path of the own segments (heater side first), numbered from 1 in the order made and
// added to the installation; with a feeding segment, its parent path holds that segment.
inline mvkNetFliessweg* addZirkTestPath(mvkZirkAnlage& installation,
                                        std::vector<std::unique_ptr<mvkNetFliessweg>>& paths,
                                        const std::vector<mvkNetTeilstrecke*>& own,
                                        mvkNetTeilstrecke* feeding) {
  paths.push_back(std::make_unique<mvkNetFliessweg>());
  mvkNetFliessweg* made = paths.back().get();
  made->number = static_cast<int32_t>(paths.size());
  for (mvkNetTeilstrecke* segment : own) made->addTeilstrecke(segment);
  if (feeding) {
    auto parent = std::make_unique<mvkNetFliessweg>();
    parent->addTeilstrecke(feeding);
    made->setUpstream(std::move(parent));
  }
  installation.zirkFliesswege.push_back(made);
  return made;
}
