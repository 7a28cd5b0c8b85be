#pragma once
// The ':'-separated value lists of the module's project nodes, and the module's number.

#include <string>
#include <vector>

namespace videdud {

inline constexpr int kModule = 864;

std::string JoinValues(const std::vector<double>& values);
// The numbers of a list; false when a field is no finite number.
bool SplitValues(const std::string& text, std::vector<double>& values);
// A length as the dimension fields show it ("%g").
std::string LengthText(double value);
// A text of the module in the language of its language module: the German source, without a
// leading "@...@" part, when the module has none or the text is not translated.
const char* Tx(const char* text);

}  // namespace videdud
