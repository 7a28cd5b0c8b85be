#pragma once
// The construction calculation of a pre-wall through BathPlanner, the corner check, the check-log
// entries it writes and the status panels of a wall and of a level.

#include "bathplanner/IfIwand.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Project.h"
#include "groundwork/StatusLines.h"

#include <string>
#include <vector>

namespace videdud {

class CVidedudProElement;

// A check-log entry of the module: kind (1 warning, 2 error), the wall's id, its text, its number (the
// sanitary element's id, 0 for the wall) and the BathPlanner message it came from.
struct CVidedudLogEntry {
  int kind = 0;
  int module = 0;
  int elementId = 0;
  std::string text;
  int number = 0;
  CIfIwandReport report;
};
std::vector<CVidedudLogEntry>& CheckLog();
// What a BathPlanner message's entry in the program's check log carries: the message, whose number
// names the sanitary element it concerns.
struct CVidedudReportUserData : gw::CAusPageInfo {
  explicit CVidedudReportUserData(const CIfIwandReport& r) : report(r) {}
  CIfIwandReport report;
};

// The records handed to BathPlanner for a wall.
CIfIwandSettings SettingsRecord(const CVidedudProElement& wall);
CIfIwand WallRecord(const CVidedudProElement& wall);
// The shaft record of types 6 and 7 from the completed wall record; false for other types.
bool ShaftRecord(const CVidedudProElement& wall, const CIfIwand& record, CIfIwand& shaft);
// The variants of the wall's sanitary elements with side code, height above the raw floor, X2 and id.
std::vector<CIfIwandEinbauvariante> VariantRecords(const CVidedudProElement& wall);
// The corner check of types 4 and 5; the error text, empty when the corner is sound.
std::string CornerError(const CIfIwand& record, int typ);
// The hosted drawing of a wall.
std::string DrawingName(int elementId);

// Calculates the wall: true when BathPlanner was called.
bool CalculateWall(CVidedudProElement& wall);
// Calculates every wall below the element (itself included).
int CalculateWalls(gw::CElement& top);

// The two columns of a status panel.
using CStatusLines = gw::CStatusLines;
CStatusLines WallStatus(const CVidedudProElement& wall);
CStatusLines LevelStatus(const gw::CElement& level);

}  // namespace videdud
