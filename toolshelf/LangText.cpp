#include "LangText.h"

#include "MarvekLib.h"

namespace toolshelf {

std::string Lang(const char* text) {
  if (!text) return {};
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

std::string InsertText(const std::string& format, const std::string& text) {
  std::string result;
  bool inserted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        result += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's' && !inserted) {
        result += text;
        inserted = true;
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

}  // namespace toolshelf
