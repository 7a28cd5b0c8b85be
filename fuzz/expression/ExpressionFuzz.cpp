// The expression evaluator: every line but the last "NAME=text" defines a macro, the last is evaluated
// and rewritten in the number format. Inputs are capped (expression.options): every name of a text is
// evaluated again each time it is met, up to the evaluator's limit, so the work grows with the text.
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
  // One evaluation, rewritten in the number format as a checked field is.
  CNumString field;
  field = text.substr(start);
  field.rewrite = 1;
  field.Checkf();
  CNumString::deleteContents();
  CNumString::Quiet(0);
  return 0;
}
