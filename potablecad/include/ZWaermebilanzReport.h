#pragma once
// The heat balance of the circulation: every circulation flow path segment by segment with the
// insulation and surroundings of its pipes, the heat flow through the pipe walls, the mass flow and the
// water temperatures at the segment's ends (regular operation).

#include <string>
#include <vector>

class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

CPrintEngine* getPrintEngineZWaermebilanz();

bool fillZWaermebilanz(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZWaermebilanzText(const std::string& format, const std::string& target,
                           std::vector<std::string>* indexList, int* pages);
