#pragma once

#include "VdiCode.h"
#include "VdiFormula.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vdit {

// A set compiled from one function text (and an optional declaration text).
inline std::unique_ptr<CvdiFunctionSet> Compile(const std::string& body, const std::string& declarations = {},
                                                CMatTableBody* table = nullptr) {
  return MatVdiCompileTexts(table, {{declarations, {body}}});
}

// "<type> FUNCTION F" around the statements.
inline std::string Function(const std::string& type, const std::string& statements,
                            const std::string& name = "F", const std::string& parameters = {}) {
  return type + " FUNCTION " + name + parameters + "\n" + statements + "\nEND FUNCTION " + name;
}

inline uint16_t Id(const CvdiFunction& fn, const char* name) {
  if (auto* p = fn.FindParameter(name)) return static_cast<uint16_t>(p->id);
  if (auto* v = fn.FindLocal(name)) return static_cast<uint16_t>(v->id);
  ADD_FAILURE() << "no variable " << name;
  return 0;
}

// The words of the statements between the leading line markers and the marker of the last line and END.
inline std::vector<uint16_t> StatementWords(const CvdiFunction& fn, size_t lastLineLength) {
  const auto& code = fn.code;
  size_t p = 0;
  while (p + 2 < code.size() && code[p] == vdi::kLine) p += 3u + code[p + 2];
  size_t tail = 3 + lastLineLength + 1;
  if (code.size() < p + tail) return {};
  return {code.begin() + static_cast<std::ptrdiff_t>(p), code.end() - static_cast<std::ptrdiff_t>(tail)};
}

inline std::vector<uint16_t> RealWords(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return {vdi::kRealConst, static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)};
}

}  // namespace vdit
