#include "Format.h"

#include "FormatV.h"

#include "MarvekLib.h"
#include "os/MessageBox.h"
#include "os/Module.h"

#include <cstdarg>
#include <cstdio>

namespace toolshelf {

std::string FormatV(const char* format, va_list args) {
  if (!format || !*format) return {};
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace toolshelf

namespace {

// At most max bytes of text, cut before a UTF-8 sequence that would not fit whole.
std::string CutUtf8(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CStringEx sformat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = toolshelf::FormatV(format, args);
  va_end(args);
  return CStringEx(std::move(text));
}

CStringEx sformat(unsigned int id, ...) {
  std::string format;
  if (!os::LoadString(getLanguageResourceHandle(), id, format)) return {};
  va_list args;
  va_start(args, id);
  std::string text = toolshelf::FormatV(format.c_str(), args);
  va_end(args);
  return CStringEx(std::move(text));
}

CStringFormat::CStringFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  assign(toolshelf::FormatV(format, args));
  va_end(args);
}

void ReportException(const std::exception* e, const char* file, int line) {
  // The framework hands over the message in a buffer of 128 characters.
  std::string message = e ? CutUtf8(e->what(), 127) : std::string();
  std::string text = sformat("Error: %s\nFile: %s\nLine: %u", message.c_str(), file ? file : "",
                             static_cast<unsigned>(line));
  os::AfxMessageBox(text, os::MB_OK | os::MB_ICONSTOP);
}
