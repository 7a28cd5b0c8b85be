#pragma once
// The scheme module's settings with their defaults: memory and configuration variables registered when
// the module starts, drawing variables and the extended-data application names for every drawing.

#include "MarvekVars.h"

#include <array>
#include <span>
#include <string>
#include <vector>

struct RegisteredVariable {
  const char* name;
  MARVEKVARS::Kind kind;
  double number;     // default of an int or real
  const char* text;  // default of a text
  bool translated;   // the text default is a translation key
  int scope;
};

std::span<const RegisteredVariable> memoryVariables();
std::span<const RegisteredVariable> configVariables();
std::span<const RegisteredVariable> drawingVariables();
extern const std::array<const char*, 9> kSchemeApplications;

// In table order; results of the adds are not looked at.
void registerMemoryVariables(MARVEKVARS* vars);
void registerConfigVariables(MARVEKVARS* vars);
// The drawing variables, then the application names the working drawing lacks. A damaged drawing
// value (held, but not readable as its type) takes its default: the answer names each one taken as
// "<name> = <value>".
std::vector<std::string> registerDrawingVariables(MARVEKVARS* vars);
// What a drawing's initialisation defines: the drawing variables, then the drawing type
// "MCDB_ZEICHNUNGSTYP" (1); the damaged values replaced, as above.
std::vector<std::string> initDrawingVariables(MARVEKVARS* vars);
