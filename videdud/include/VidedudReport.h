#pragma once
// The wall report: one page per pre-wall of the project with one or two pictures of its 3D model,
// its title and its parts list, filled into the report engine's data tree; and what the report and
// the material output share (titles, article texts, the additional material).

#include "Zusatzmaterial.h"
#include "groundwork/Project.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataTree;
class CPrintEngine;

namespace videdud {

class CVidedudProElement;

// The article's short text (product texts 1) or full text; empty when the number is not known.
std::string ArticleText(const std::string& number);
// A row's article number up to the first '|'.
std::string ArticleNumber(const std::string& number);

// The element's designation (its number; empty without) and the title: ancestors' names (not empty,
// not "Unbenannt", below the project) from the outermost in, ", "-joined, then, with withOwn, the
// designation, a blank and the element's name.
std::string Designation(const gw::CElement& element);
std::string WallTitle(const gw::CElement& wall, bool withOwn);
// The names of the level and its ancestors below the project, as in a title.
std::string LevelTitle(const gw::CElement* level);

// A quantity as the report writes it: rounded half away from zero to two decimals.
double RoundReport(double value);

// One row of the report's parts list.
struct CReportRow {
  double anzahl = 0;
  std::string einheit, artnr, kurztext;
};
// The parts rows of one wall (its count not applied), then the accessory rows: the actuation plates
// known to the article database (1 per element) and the additional material (its quantity), rows of
// the same text counted together.
std::vector<CReportRow> WallReportRows(const CVidedudProElement& wall);

// The picture files of a wall ("<temp>vwImage_<id>.bmp", "..._2.bmp").
std::string WallPicturePath(int elementId, int picture);
// The layout of the report with one or two pictures (empty when the file is missing).
std::string WallReportLayout(int pictures);

// The report's fill routine: without element or with fill 0 whether the report is offered (no
// project open, or the project holds walls); otherwise fills the engine's data tree with every wall
// of the project and its pictures; false without project.
bool FillWallReport(const gw::CElement* element, int fill, CPrintEngine* engine, int pictures);
// The report's data tree (one for the process).
CDataTree& WallReportTree();

// Puts the two wall reports and the printed material list of the project into the program's print
// job, replacing the earlier ones.
void RegisterWallReports();
void UnregisterWallReports();

}  // namespace videdud
