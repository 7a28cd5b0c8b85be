#pragma once
// Small helpers of the CAD modules: texts, numbers and point chains.

#include "BasePoint.h"

#include <string>
#include <vector>

// A name with a value, as the label definitions keep them.
struct NamedValue {
  NamedValue(std::string text, double v) : name(std::move(text)), value(v) {}
  std::string name;
  double value;
};

// Texts.
int splitString(const std::string& text, const std::string& separator, std::vector<std::string>& parts);
void splitToStringList(const std::string& text, std::vector<std::string>& list);
std::string joinStringList(const std::vector<std::string>& list);
// Empties the list and appends, for each group of three consecutive ';'-separated parts, the three joined
// by ';', up to the first group with an empty part (pre-selections of valves).
void splitTripleList(const std::string& text, std::vector<std::string>& list);
bool containsString(const std::vector<std::string>& array, const std::string& text);
void addStringLine(std::vector<std::string>& array, const std::string& text);
void appendStrings(std::vector<std::string>& array, const std::vector<std::string>& other);
// A text of the system code page as a string; the result lives until the next call.
const std::string& ansiToCString(const char* text);
// Each character's low byte into a module-wide buffer of 1024 bytes (at most 1023 and the zero); the
// result lives until the next call.
const char* wideToAnsiBuffer(const std::string& text);
const char* cstringToAnsiBuffer(const std::string& text);
// folder + "/" + the first file (in name order) whose name ends in "." and extension, ignoring case;
// empty when there is none.
std::string findFirstFile(const std::string& folder, const std::string& extension);

// The texts a desktop module exchanges with its CAD module: fields joined by ':' (empty ones
// included); a decimal field accepts ',' as decimal point, and a missing, empty or non-numeric field
// reads as 0; decimals are written "%g", zero as "0".
std::vector<std::string> splitDesktopFields(const std::string& text);
int desktopFieldInt(const std::vector<std::string>& fields, size_t index);
double desktopFieldReal(const std::vector<std::string>& fields, size_t index);
std::string desktopRealText(double value);

// Numbers.
double roundHalfUp(double x, int decimals);
float roundHalfUpF(float x, int decimals);
// For sorting records by their first double, ascending.
int compareReals(const void* a, const void* b);

// Point chains and lines (a line is two consecutive points).
double polylineLength(const std::vector<mvkBasePoint3d>& points);
bool isSteep(const mvkBasePoint3d* line);
// For sorting lines by length, longest first.
int compareLengthsDescending(const void* a, const void* b);
