#pragma once
// One ':'-separated value line of a bracket-tree leaf, built with the suite's field joiner (':' as
// U+00AE, CR as "&r", LF as "&n"), each value followed by ':'. One line at a time in the process; the
// line grows as needed.

#include <string>

class CProAttBase;

void beginValues();
// A null or empty text adds the separator alone.
void addTextValue(const char* text);
inline void addTextValue(const std::string& text) {
  addTextValue(text.c_str());
}
// "%g".
void addRealValue(double value);
// The line becomes the leaf's value (empty when nothing was added); the line is empty afterwards.
void endValues(CProAttBase& leaf);
void endValues(std::string& value);
