#pragma once
// What the printouts of the circulation's components (riser valves, pumps) share.

#include "NetContainer.h"
#include "PotableReportSupport.h"
#include "ReportData.h"
#include "ZirkAnlage.h"

#include <string>
#include <vector>

// The program header and the table below it; a row for every component of the type in the list of
// each circulation system that carries a circulation record, numbered from 1 over all systems (the
// others take no number). row(row node, component, number, system's display name) writes its values.
template <typename Component, typename Row>
void writeCirculationComponentRows(CDataTree& tree, std::vector<mvkNetBauteil*> mvkZirkAnlage::*list,
                                   Row&& row) {
  CDataTree* header = tree.AddChild();
  addReportProgram(header);
  CDataTree* table = header->AddChild();
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  double number = 0;
  for (const auto& system : network->zirkAnlagen) {
    std::string systemName;
    system->getName(systemName);
    for (mvkNetBauteil* entry : (*system).*list) {
      auto* component = dynamic_cast<Component*>(entry);
      if (!component || !component->zirkRecord) continue;
      row(*table->AddChild(), *component, ++number, systemName);
    }
  }
}

// The segment the component lies on; without one, the segment the captured network finds for it.
mvkNetTeilstrecke* circulationComponentSegment(const mvkNetBauteil& component);
// The segment's number counted from 1; 0 without a segment.
int circulationSegmentNumber(const mvkNetTeilstrecke* segment);
// Appends a line feed, "Position:" and the segment's location when it has one.
void appendCirculationPosition(std::string& text, const mvkNetTeilstrecke* segment);
