#include "PeakFlow.h"

#include "NetContainer.h"

void collectSegmentFlowParts(mvkNetContainer&) {}
void calculatePeakFlows(mvkNetContainer&) {}
void peakFlowDin(mvkNetContainer&) {}
void peakFlowSvgw(mvkNetContainer&) {}
void peakFlowVewin(mvkNetContainer&) {}
double simultaneousFlowDin(int, double sumFlow, double, mvkReportUtil*) {
  return sumFlow;
}
double simultaneousFlowDin1988_300(int, double sumFlow, mvkReportUtil*) {
  return sumFlow;
}
double simultaneousFlowDin1988_3(int, double sumFlow, double, mvkReportUtil*) {
  return sumFlow;
}
void splitMixedWaterFlows(mvkNetTeilstreckeIterator&, FluxContainer&, mvkReportUtil*) {}
void limitWaterHeaterFlows(mvkNetContainer&) {}
void limitSegmentFlow(mvkNetTeilstrecke*, float) {}
