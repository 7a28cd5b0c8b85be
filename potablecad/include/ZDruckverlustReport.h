#pragma once
// The regular-operation pressure losses of the circulation: one row per segment of each circulation
// installation, and one row per circulation flow path with the pump head and what remains of it.

#include <string>
#include <vector>

class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

CPrintEngine* getPrintEngineZDruckverlustTs();
CPrintEngine* getPrintEngineZDruckverlustFl();

bool fillZDruckverlustTs(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZDruckverlustTsText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages);
bool fillZDruckverlustFl(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
void fillZDruckverlustFlText(const std::string& format, const std::string& target,
                             std::vector<std::string>* indexList, int* pages);
