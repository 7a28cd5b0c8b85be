#pragma once
// The printouts of the circulation's components, one row per listed component that carries a
// circulation record, numbered over all circulation systems: the riser valves with their required kv,
// the kv they pass, the kv range of the catalogue valve, the water temperature, description and
// presetting; the pumps with their volume flow, their head at that flow, the water temperature and
// description.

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

CPrintEngine* getPrintEngineZPumpen();
bool fillZPumpen(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZPumpenText(const std::string& format, const std::string& target,
                     std::vector<std::string>* indexList, int* pages);
