#include "groundwork/ExprString.h"

#include "NumString.h"
#include "os/MessageBox.h"

#include <string_view>

namespace gw {

namespace {
// Counts the evaluator's errors instead of only showing them.
class CountingNumString : public CNumString {
 public:
  CountingNumString(const std::string& text, bool quiet) : quiet_(quiet) { CNumString::operator=(text); }
  void ErrorPrint(const std::string& message) override {
    ++errors;
    if (!quiet_) CNumString::ErrorPrint(message);
  }
  int errors = 0;

 private:
  bool quiet_;
};
}  // namespace

double CExprString::Value() {
  // The suite's evaluator reads a missing last operand as 1 ("2*" is 2); the project library does
  // not accept an expression that ends in an operator.
  std::size_t last = text_.find_last_not_of(" \t\r\n");
  if (last != std::string::npos && std::string_view("+-*/^|").find(text_[last]) != std::string_view::npos) {
    errors_ = 1;
    if (!messagesOff_) os::AfxMessageBox("Syntaxfehler\r\n" + text_, os::MB_OK);
    return 0.0;
  }
  CountingNumString number(text_, messagesOff_);
  if (messagesOff_) CNumString::Quiet(1);
  bool ok = number.Checkf();
  errors_ = number.errors;
  if (!ok && errors_ == 0) errors_ = 1;
  double value = ok ? number.Value() : 0.0;
  if (messagesOff_) CNumString::Quiet(0);
  return value;
}

std::string CExprString::Field(int n, char separator) const {
  if (n < 0) return {};
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t next = text_.find(separator, start);
    if (next == std::string::npos) return {};
    start = next + 1;
  }
  std::size_t end = text_.find(separator, start);
  return text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace gw
