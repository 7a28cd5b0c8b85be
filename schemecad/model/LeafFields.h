#pragma once
// Reads the ':'-separated values of a project leaf left to right; past the end, or for an empty
// value, a number reads as 0 and a text as empty. Uses the data tree's shared cursor: one leaf at a
// time.

#include "DataTree.h"

#include <string>

class LeafFields {
 public:
  explicit LeafFields(const CLeaf& leaf) : leaf_(leaf) {}

  std::string text() {
    std::string value;
    first_ ? (void)leaf_.GetFirstValue(value, ':') : (void)leaf_.GetNextValue(value);
    first_ = false;
    return value;
  }
  int integer() {
    int value = 0;
    first_ ? (void)leaf_.GetFirstValue(value, ':', true) : (void)leaf_.GetNextValue(value, true);
    first_ = false;
    return value;
  }
  double real() {
    double value = 0;
    first_ ? (void)leaf_.GetFirstValue(value, ':', true) : (void)leaf_.GetNextValue(value, true);
    first_ = false;
    return value;
  }
  void skip(int count) {
    for (int i = 0; i < count; ++i) text();
  }

 private:
  const CLeaf& leaf_;
  bool first_ = true;
};
