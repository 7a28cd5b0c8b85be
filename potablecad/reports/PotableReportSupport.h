#pragma once
// What the drinking-water printouts share: pressures in the configured unit, the program header, the
// pressure balance values of a decisive flow path and its description, and the values of a segment row.

#include <functional>
#include <string>
#include <vector>

class CDataTree;
class mvkNetContainer;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;
struct FlowPathBalance;

// A pressure (Pa) in the configured unit, the unit's format.
std::string reportPressure(double pascal);
// The configured pressure unit's text.
std::string reportPressureUnit();
// "PROGRAM" with the translated title of the module's printouts.
void addReportProgram(CDataTree* node);
// The captured network's supply flow paths in list order (the collector left out).
std::vector<mvkNetFliessweg*> reportSupplyPaths(mvkNetContainer* network);
// The description of a decisive flow path: key and end component, number, location, segment numbers.
std::string reportFlowPathDescription(mvkNetFliessweg* path, const char* key);
// The balance values "11" to "27" (first 11) or "28" to "44" (first 28) of the flow path; the length
// value ("26"/"43") with its format.
void addReportBalanceValues(CDataTree& node, mvkNetFliessweg& path, const FlowPathBalance& balance, int first,
                            const char* lengthFormat);
// Remaining pressure of a flow path after all its losses, in the order the flow-path printout uses.
float reportRemainingPressure(const mvkNetFliessweg& path);
// A segment that holds a draw-off point and no pipe.
bool isReportDrawOffSegment(const mvkNetTeilstrecke& segment);
// The values of a segment row of the general segment printouts, "NR" to "DETAIL".
void addReportSegmentRow(CDataTree& row, mvkNetTeilstrecke& segment);
// What follows the segment: branches, a connection or the fitting it feeds; empty otherwise.
std::string reportSegmentDetail(mvkNetTeilstrecke& segment);
// The pipe series text of the segment's first pipe, "-" without.
std::string reportPipeSeries(const mvkNetTeilstrecke& segment);
// The two column headings by method.
void addReportFlowHeadings(CDataTree& node);
// The circulation installations of the captured network in list order, each with its display name.
void forEachReportZirkAnlage(
    const std::function<void(mvkZirkAnlage& system, const std::string& name)>& visit);
