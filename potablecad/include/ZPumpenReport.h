#pragma once
// The circulation pump printout: every pump of the circulation systems with its volume flow, its head at
// that flow, the water temperature and its description.

#include <string>
#include <vector>

class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

CPrintEngine* getPrintEngineZPumpen();
bool fillZPumpen(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZPumpenText(const std::string& format, const std::string& target,
                     std::vector<std::string>* indexList, int* pages);
