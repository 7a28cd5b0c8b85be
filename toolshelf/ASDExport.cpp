#include "ASDExport.h"

#include "MvkStrUtil.h"

#include <charconv>

namespace {

// Fields are separated by ':' and lines end the record, so neither may appear inside a field.
std::string asdField(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ':')
      out += "®";
    else if (c == '\n')
      out += '|';
    else if (c == '\r')
      out += ' ';
    else
      out += c;
  }
  return out;
}

std::string asdQuantity(float quantity) {
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(quantity),
                              std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

using asdAddress = std::map<std::string, std::string>;

std::string asdAddressField(const asdAddress& address, const std::string& key) {
  const auto found = address.find(key);
  return found != address.end() ? asdField(found->second) : std::string();
}

// Street, then country key, postcode and town: "Hauptstr. 1:D-12345 Stadt".
std::string asdPlace(const asdAddress& address, const std::string& prefix) {
  std::string line = asdAddressField(address, prefix + "_STR") + ":";
  if (std::string country = asdAddressField(address, prefix + "_LKZ"); !country.empty())
    line += country + "-";
  if (std::string postcode = asdAddressField(address, prefix + "_PLZ"); !postcode.empty())
    line += postcode + " ";
  return line + asdAddressField(address, prefix + "_ORT");
}

std::string asdPhone(const asdAddress& address, const std::string& prefix) {
  std::string line = asdAddressField(address, prefix + "_TEL");
  if (std::string fax = asdAddressField(address, prefix + "_FAX"); !fax.empty()) line += ":" + fax;
  return line;
}

}  // namespace

CASDExport::CASDExport() : versionText("VERSION 2.0") {}

std::vector<std::string> CASDExport::Lines(int& positions) const {
  positions = 0;
  std::vector<std::string> lines{versionText, "[PROJEKTDATEN]"};
  if (projectData) {
    const asdAddress& a = *projectData;
    for (const char* key : {"PR_NR", "GEZ_DAT", "PR_1", "PR_2"}) lines.push_back(asdAddressField(a, key));
    lines.push_back(asdPlace(a, "PR"));
    lines.push_back(asdPhone(a, "PR"));
    for (const char* prefix : {"BH", "PL"}) {
      lines.push_back(asdAddressField(a, std::string(prefix) + "_1"));
      lines.push_back(asdAddressField(a, std::string(prefix) + "_2"));
      lines.push_back(asdPlace(a, prefix));
      lines.push_back(asdPhone(a, prefix));
    }
  }
  lines.push_back("[ENDE_PROJEKTDATEN]");
  for (const auto& los : packages) {
    lines.push_back("[LOS]");
    lines.push_back("Name:" + asdField(los->name));
    for (const auto& gewerk : los->children) {
      lines.push_back("[GEWERK]");
      lines.push_back("Name:" + asdField(gewerk->name));
      for (const auto& titel : gewerk->children) {
        lines.push_back("[TITEL]");
        lines.push_back("Name:" + asdField(titel->name));
        lines.push_back("[POSITIONEN]");
        for (const auto& p : titel->children) {
          lines.push_back(":" + asdQuantity(p->quantity) + ":" + asdField(p->manufacturer) + ":" +
                          asdField(p->articleNumber) + ":" + (p->alternative ? "1" : "") + ":" +
                          asdField(p->text) + ":" + asdField(p->unit));
          ++positions;
        }
        lines.push_back("[ENDE_POSITIONEN]");
        lines.push_back("[ENDE_TITEL]");
      }
    }
    lines.push_back("[ENDE_GEWERK]");
  }
  lines.push_back("[ENDE_LOS]");
  return lines;
}

int CASDExport::Export(const std::string& name) {
  fileName = name;
  if (name.empty()) return -1;
  int positions = 0;
  const std::vector<std::string> lines = Lines(positions);
  if (!mvkStrUtil::writeStringlistToFile(lines, fileName.c_str(), kCodePageOneByte)) return -1;
  return positions;
}
