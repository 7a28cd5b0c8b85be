#pragma once
// The module's insulation list (getHzInsulationList): the uninsulated entry first, then the entries
// stored under "Daemmungen_Heizung_<n>".

// Empties the list, puts the uninsulated entry ("*", the translated "ungedämmt" and "ohne") first
// and appends the stored entries in their numbering order.
void resetInsulationList();
