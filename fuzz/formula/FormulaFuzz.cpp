// The VDI formula language: the input's parts (split at lines "%%") are the declarations and the
// function texts of one set; a set that compiles runs every function once (runs are bounded).
#include "fuzz/FuzzEntry.h"

#include "VdiFormula.h"

MVK_FUZZ_TARGET(formula) {
  mvkfuzz::QuietMessages();
  std::string text = mvkfuzz::Text(data, size);
  VdiFunctionTexts texts;
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find("\n%%\n", start)) != std::string::npos; start = end + 4)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  texts.declarations = parts.size() > 1 ? parts.front() : std::string();
  texts.bodies.assign(parts.begin() + (parts.size() > 1 ? 1 : 0), parts.end());
  std::unique_ptr<CvdiFunctionSet> set = MatVdiCompileTexts(nullptr, {texts});
  if (set) {
    int32_t vector[kVdiVectorSize] = {};
    for (const std::unique_ptr<CvdiFunction>& function : set->functions)
      MatVdiRunFunction(function.get(), vector);
  }
  return 0;
}
