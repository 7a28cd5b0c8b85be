#pragma once

#include "groundwork/Api.h"

#include <string>

namespace gw {

// A text that evaluates to a number (the suite's expression syntax) and splits into fields.
class GW_API CExprString {
 public:
  CExprString() = default;
  explicit CExprString(std::string text) : text_(std::move(text)) {}
  CExprString& operator=(const std::string& text) {
    text_ = text;
    return *this;
  }
  const std::string& Text() const { return text_; }

  // Evaluates the text; errors raise the error count and, unless messages are off, show their box.
  double Value();
  int ErrorCount() const { return errors_; }
  void SetMessagesOff(bool off) { messagesOff_ = off; }
  // The n-th field (from 0) between separators; empty when there are fewer fields.
  std::string Field(int n, char separator = ';') const;

 private:
  std::string text_;
  int errors_ = 0;
  bool messagesOff_ = false;
};

}  // namespace gw
