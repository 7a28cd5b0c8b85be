// The value line of a bracket-tree leaf on the field joiner, with the separator after the last value.
#include "LeafValueWriter.h"

#include "MvkSubStr.h"
#include "ProNode.h"

namespace {

// The joiner drops the last separator; the leaves keep it, so the values are counted.
int& leafValueCount() {
  static int count = 0;
  return count;
}

}  // namespace

void beginValues() {
  mvkSubStrUtil::AddInit(':');
  leafValueCount() = 0;
}

void addTextValue(const char* text) {
  mvkSubStrUtil::Add(text ? text : "");
  ++leafValueCount();
}

void addRealValue(double value) {
  char text[128];
  std::snprintf(text, sizeof text, "%g", value);
  addTextValue(text);
}

void endValues(std::string& value) {
  mvkSubStrUtil::AddEnd(value);
  if (leafValueCount() > 0) value += ':';
  leafValueCount() = 0;
}

void endValues(CProAttBase& leaf) {
  endValues(leaf.value);
}
