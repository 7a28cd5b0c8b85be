// The expression evaluator: every line but the last "NAME=text" defines a macro, the last is evaluated
// and checked both ways.
#include "fuzz/FuzzEntry.h"

#include "NumString.h"

MVK_FUZZ_TARGET(expression) {
  mvkfuzz::QuietMessages();
  CNumString::Quiet(1);
  std::string text = mvkfuzz::Text(data, size);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    size_t eq = line.find('=');
    if (eq != std::string::npos && eq > 0)
      CNumString::DefineMacro(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
  }
  // Each check evaluates the text once and rewrites it, as a whole number and in the number format.
  CNumString whole;
  whole = text.substr(start);
  whole.rewrite = 1;
  CNumString formatted = whole;
  whole.Check();
  formatted.Checkf();
  CNumString::deleteContents();
  CNumString::Quiet(0);
  return 0;
}
