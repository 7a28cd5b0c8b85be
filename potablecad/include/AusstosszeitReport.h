#pragma once
// The ejection-time printout: per simulated hot-water run its length, volume, flow and the times until
// the test temperature and the steady temperature were reached at the draw-off point.

#include <string>
#include <vector>

namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

bool fillAusstosszeit(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillAusstosszeitText(const std::string& format, const std::string& target,
                          std::vector<std::string>* indexList, int* pages);
