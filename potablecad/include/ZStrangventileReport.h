#pragma once
// The riser-valve printout: every riser valve of the circulation systems with its required kv, the kv
// it passes, the kv range of its catalogue valve, the water temperature, its description and presetting.

#include <string>
#include <vector>

class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

CPrintEngine* getPrintEngineZStrangventile();
bool fillZStrangventile(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZStrangventileText(const std::string& format, const std::string& target,
                            std::vector<std::string>* indexList, int* pages);
