#pragma once
// Leaves of the valve catalogue's text form: values joined by ':' without escaping, as stored drawings
// have them.

#include <string>
#include <vector>

class CNode;

namespace mvkArmaturLeaf {
// The ':'-separated values of a leaf; found tells whether the leaf exists.
std::vector<std::string> fields(const CNode* node, const char* leafName, bool* found);
std::string field(const std::vector<std::string>& values, size_t index);
// Like the C conversion: unreadable text is 0.
double number(const std::vector<std::string>& values, size_t index);
std::string format(const char* fmt, double value);
void add(CNode* node, const char* leafName, const std::string& value);
}  // namespace mvkArmaturLeaf
