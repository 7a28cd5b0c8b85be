#pragma once
// The project's material list exported for an offer program: every module's material output writes
// its positions in export mode into the desktop's material list, which is written as an ASD file.

#include <string>

class CASCIIExport;
namespace gw {
class CMaterialList;
}
namespace ui {
class CWnd;
}

namespace dirur {

// The list as the export tree: a group opens a package (its project), a trade (its manufacturer) and
// a title; an article position takes manufacturer, article number, text and unit from the article
// database by its handle; an article set gives its items times the set's factor. Positions before
// any group go below an unnamed package, trade and title.
void FillMaterialExport(const gw::CMaterialList& list, CASCIIExport& tree);

// Runs every module's material output that has material, in export mode, into the desktop's material
// list (emptied first) and writes the list as ASD into the path. The number of positions written; -1
// when no output wrote (a module refused and said why) or the file could not be written (then
// "Dateifehler !" is shown). The list is empty again afterwards.
int WriteMaterialExport(const std::string& path);

// The menu command: asks for the file (the project's name proposed), exports and says how many
// positions were written; without a project or a module with material it says so and writes nothing.
void ExportMaterialList(ui::CWnd* owner);

}  // namespace dirur
