/*
 * Reads the article number and text of a flush plate from a small keyed text file.
 */
#include "SpuelplattenArtikel.h"

#include "ModulePaths.h"

#include <fstream>

// Key is four characters, the fifth is skipped: "#ANR 123" gives number "123". Repeated #TXT lines
// are joined by line breaks; success requires a nonempty number.
bool SpuelplattenArtikel::load(const std::string& path) {
  number.clear();
  text.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string line;
  bool first = true;
  while (std::getline(file, line)) {
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string key = line.substr(0, 4);
    const std::string value = line.size() > 5 ? line.substr(5) : std::string();
    if (key == "#ANR")
      number = value;
    else if (key == "#TXT")
      text += (text.empty() ? "" : "\n") + value;
  }
  return !number.empty();
}

std::string SpuelplattenArtikel::defaultPath() {
  return getModulePaths().supportFolder + "Spuelplatte.txt";
}
