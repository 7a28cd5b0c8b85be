#pragma once
// The replace-existing switches of the valve preselection dialogs. Per valve kind (0 radiator valves,
// 1 return fittings, 2 strand valves, 3 automatic strand valves) the settings' flag ("HZ_THKVALL",
// "HZ_RLVALL", "HZ_STRVALL", "HZ_ASTRVALL"), changed at once: it stays when the dialog is cancelled.

#include <cstdint>

class CHeizungConfig;

// The kind's flag; null for another kind.
int32_t* hzReplaceExistingFlag(CHeizungConfig& config, int kind);
// Every captured component of the kind forgets its chosen valve and is written back: heat consumers
// their radiator valve (0) or return fitting (1), strand valves (2), differential-pressure
// controllers (3).
void hzResetCapturedValves(int kind);
// The user ticked or cleared the kind's switch. Cleared: the flag 0. Ticked without a captured
// network: "Vorhandene Ventile können nur bei bereits erfaßtem Netz zurückgesetzt werden !", the flag
// 0. Ticked while the flag is 1: nothing. Otherwise module string 15206 asks: yes sets 1 and resets
// the captured valves, no sets 0. Whether the switch stays ticked.
bool hzSwitchReplaceExisting(int kind, bool ticked);
