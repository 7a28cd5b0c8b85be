/*
 * Finds an option such as /name or -name in a command line, ignoring ASCII case, and takes the
 * value after it.
 */
#include "SmallViews.h"
#include "os/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace dirur {

namespace {}  // namespace

bool getCommandLineOption(const char* commandLine, const char* name, std::string& value) {
  value.clear();
  if (!commandLine || !*commandLine || !name || !*name) return false;
  std::string line(commandLine);
  line.erase(0, line.find_first_not_of(' '));
  std::string option(name);
  std::size_t first = option.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  option = os::AsciiLower(option.substr(first, option.find_last_not_of(" \t") - first + 1));
  // The added space lets an option at the very end match the patterns that close with one.
  std::string haystack = os::AsciiLower(line) + " ";
  std::size_t at = std::string::npos, length = 0;
  for (const char* pattern : {"/%s ", "-%s ", "/%s:", "-%s:"}) {
    std::string p(pattern);
    p.replace(p.find("%s"), 2, option);
    at = haystack.find(p);
    if (at != std::string::npos) {
      length = p.size();
      break;
    }
  }
  if (at == std::string::npos) return false;
  std::size_t pos = at + length;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  // The option counts as present with an empty value when nothing or another option follows. A
  // value with a leading slash therefore needs quotes, as in /file "/tmp/a".
  if (pos >= line.size() || line[pos] == '-' || line[pos] == '/') return true;
  if (line[pos] == '"') {
    std::size_t end = line.find('"', pos + 1);
    value = line.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
  } else {
    std::size_t end = line.find(' ', pos);
    value = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
  return true;
}

}  // namespace dirur
