#pragma once
// The texts of a riser's valves, shared by the riser options, the assistant's riser tooltips and the
// riser drawing. Values outside the lists give an empty text.

#include <string>

// 0 "kein Ventil", 1 "Statisches Regulierventil", 2 "Differenzdruckregler", 3 "Absperrarmatur".
std::string ValveTypeText(int type);
// The block of the riser valve: 1 "H_STRV_Vert", 2 "DIFFREG_Vert", 3 "H_701_Vert"; empty for 0.
std::string ValveTypeBlockName(int type);
// 0 "kein Ventil", 1 "3-Wege-Ventil", 2 "Durchgangsventil".
std::string ControlValveTypeText(int type);
// The pump of the main manifold: 0 "keine Pumpe", 1 "Vorlaufleitung", 2 "Rücklaufleitung".
std::string PumpMediumText(int medium);
