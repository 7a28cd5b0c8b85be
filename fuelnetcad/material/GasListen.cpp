// The '|'-lists in which list settings are stored.
#include "GasModuleServices.h"

#include <algorithm>

namespace fuelnet {

// Reading ends at the first empty entry: "a|b||c" gives a and b, and "|a" gives an empty list.
void GasListeAusText(const std::string& text, std::vector<std::string>& list) {
  list.clear();
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('|', start), text.size());
    if (end == start) break;
    list.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// GasListeAusText restores the same list only if no entry is empty or contains '|'.
std::string GasListeAlsText(const std::vector<std::string>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) text += (i ? "|" : "") + list[i];
  return text;
}

// An index outside the list, such as -1, gives an empty text.
std::string GasListeEintrag(const std::vector<std::string>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string();
}

// A missing text is appended, so the call may lengthen the list and the returned index is valid
// either way.
int GasListeIndex(std::vector<std::string>& list, const std::string& text) {
  const auto it = std::find(list.begin(), list.end(), text);
  if (it != list.end()) return static_cast<int>(it - list.begin());
  list.push_back(text);
  return static_cast<int>(list.size()) - 1;
}

}  // namespace fuelnet
