#pragma once
// Small circulation queries: the temperature drop of a circulation installation, the membership of a
// segment in a circulation flow path, whether the captured network holds circulation, the line-type
// code of a circulation segment, the reset of an installation's key figures and its worst flow paths.

#include <string>

class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;
struct ZirkKennzahlen;

// The hot-water (or disinfection) temperature less the return temperature at the installation's water
// heater, K; 0 without a heater or without its circulation record.
double getCirculationTemperatureDrop(const mvkZirkAnlage& installation, bool disinfection);
// Whether the segment is one of the circulation segments of the flow path; false for a null path.
bool isZirkSegmentOf(mvkNetFliessweg* path, const mvkNetTeilstrecke* segment);
// A captured network holds at least one circulation installation.
bool netHasSystems();
// "@Zirkulation@PWH-C" / "@Warmwasser@PWH" (method 3) or "@Zirkulation@Z" / "@Warmwasser@W", translated,
// with "(i)" for pipe-in-pipe; empty for other media, "?" for a null segment or one without record.
std::string getZirkLineTypeCode(const mvkNetTeilstrecke* segment);
void resetZirkResults(ZirkKennzahlen& figures);
// Takes the flow path as the worst of normal operation and of disinfection where its total loss is
// strictly larger than the worst so far.
void noteWorstZirkPath(ZirkKennzahlen& figures, mvkNetFliessweg& path);
