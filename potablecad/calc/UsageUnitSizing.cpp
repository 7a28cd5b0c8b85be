#include "UsageUnitSizing.h"

void applyUsageUnitSelection(mvkNetContainer&) {}
void applyUsageUnitFlows(mvkNetContainer&, const std::vector<mvkNetFliessweg*>&) {}
void collectCategory(mvkNetContainer&, Nutzungseinheit&, const std::string&,
                     std::vector<mvkNetBauteil*>& out) {
  out.clear();
}
mvkNetFliessweg* findFlowPathOfEnd(mvkNetContainer&, const mvkNetBauteil*) {
  return nullptr;
}
void markHandledPaths(mvkNetTeilstrecke*, const std::vector<mvkNetFliessweg*>&, mvkNetTeilstrecke*,
                      mvkNetTeilstrecke*) {}
bool flowPathContainsSegment(const mvkNetFliessweg*, const mvkNetTeilstrecke*) {
  return false;
}
