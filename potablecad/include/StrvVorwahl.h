#pragma once
// The riser valves of a circulation installation: the valve preselections taken from the valves already
// placed in the drawing, and the raise of the circulation flow of flow paths whose limiting riser valve
// still has reserve.

class mvkZirkAnlage;

// Fills empty preselections ("TW_TSTRV", "TW_STRV") from the valve types stored at the installation's
// riser valves; the valve catalogue is loaded for the step and emptied afterwards.
void initValvePreselection(mvkZirkAnlage* installation);
// Raises the normal-operation circulation flow of the flow paths whose limiting riser valve has reserve;
// true when at least one flow path was raised.
bool adjustCirculationFlows(mvkZirkAnlage* installation);
