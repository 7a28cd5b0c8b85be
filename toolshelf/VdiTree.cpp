#include "MvkSubStr.h"
#include "TreeInternal.h"
#include "os/Clipboard.h"
#include "os/MessageBox.h"

#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace vdi {
namespace {

constexpr const char* kColonEscape = "\xC2\xAE";  // U+00AE: a ':' of the file inside a field
constexpr const char* kRootParent = "";           // the parent "root" in the placement rules

// Where a record goes: as a direct child of the latest parentType record (group null) or into the
// group node of that key below it; a later record of this type forgets the listed groups.
struct Rule {
  std::string parentType;
  std::string group;  // empty: direct child
  std::vector<std::string> forgets;
  bool sub970 = false;  // becomes the latest 970 sub-record
};

std::string GroupName(const std::string& key) {
  if (key == "710.22") return "GRUPPE 710.21";  // a second group of that name
  return "GRUPPE " + key;
}

// The placement rule of a record type in a part; false when the part does not list the type.
bool RuleFor(const std::string& type, int part, Rule& rule) {
  static const std::map<std::string, Rule> fixed = [] {
    std::map<std::string, Rule> m;
    m["100"] = {kRootParent, "100", {}};
    m["110"] = {"100", "", {"160", "200", "300", "400", "500", "600", "700", "800/810/820", "830", "850"}};
    m["160"] = {"110", "160", {}};
    m["160.01"] = {"160", "", {}};
    for (const char* level : {"200", "300", "400", "500"}) {
      const std::string l = level;
      const std::string a = std::to_string(std::stoi(l) + 50), b = std::to_string(std::stoi(l) + 60);
      m[l] = {"110", l, {l + ".01", a, b}};
      m[l + ".01"] = {l, l + ".01", {}};
      m[a] = {l, a, {}};
      m[b] = {l, b, {}};
      m[a + ".01"] = {a, "", {}};
      m[b + ".01"] = {b, "", {}};
    }
    m["600"] = {"110", "600", {}};
    m["610"] = {"600", "", {}};
    m["700"] = {"110",
                "700",
                {"710.01", "710.02", "710.03", "710.04", "710.05", "710.06", "710.07", "710.08", "710.09",
                 "710.10", "710.11", "710.12", "720", "730", "760"}};
    m["710.02"] = {"700", "710.02", {"710.21", "710.22"}};
    m["710.03"] = {"700", "710.03", {"710.31", "710.32", "710.33", "710.34", "710.35"}};
    for (int k = 4; k <= 7; ++k) {
      const std::string own = "710.0" + std::to_string(k), sub = "710." + std::to_string(k) + "1";
      m[own] = {"700", own, {sub}};
      m[sub] = {own, sub, {}};
    }
    m["710.21"] = {"710.02", "710.21", {}};
    m["710.22"] = {"710.02", "710.22", {}};
    for (int k = 1; k <= 5; ++k) m["710.3" + std::to_string(k)] = {"710.03", "710.3" + std::to_string(k), {}};
    m["720"] = {"700", "720", {}};
    m["730"] = {"700", "730", {}};
    m["760"] = {"700", "760", {}};
    m["760.01"] = {"760", "", {}};
    for (const char* t : {"800", "810", "820"}) m[t] = {"110", "800/810/820", {}};
    m["830"] = {"110", "830", {}};
    m["850"] = {"110", "850", {}};
    m["860"] = {"850", "", {}};
    m["900"] = {kRootParent, "900", {}};
    m["920"] = {"900", "", {}};
    m["930"] = {kRootParent, "930", {}};
    m["930_01"] = {"930", "", {"930.02", "930.03"}};
    m["930_02"] = {"930_01", "930.02", {}};
    m["930_03"] = {"930_01", "930.03", {}};
    m["930_04"] = {"930_03", "", {}};
    m["960"] = {kRootParent, "960", {}};
    m["970"] = {
        kRootParent,
        "970",
        {"970.01", "970.02", "970.03", "970.04", "970.05", "970.06", "970.11", "970.12", "970.13", "970.14"}};
    for (const char* t : {"970.01", "970.04", "970.11", "970.12", "970.13", "970.14"}) m[t] = {"970", t, {}};
    for (const char* t : {"970.02", "970.03", "970.05", "970.06"}) m[t] = {"970", t, {}, true};
    m["970.41"] = {"970 sub", "", {}};
    return m;
  }();
  if (type == "710.01") {
    rule = {"700", "710.01", {"710.11"}};
    if (part != 3) rule.forgets.push_back("710.12");
    return true;
  }
  if (type == "710.08" || type == "710.09" || type == "710.10") {
    if (part != 3) return false;
    rule = {"700", type, {}};
    return true;
  }
  if (type == "710.11") {
    rule = part == 18 ? Rule{"710.01", "", {}} : Rule{"710.01", "710.11", {}};
    return true;
  }
  if (type == "710.12") {
    rule = part == 3 ? Rule{"700", "710.12", {}} : Rule{"710.01", "710.12", {}};
    return true;
  }
  auto it = fixed.find(type);
  if (it == fixed.end()) return false;
  rule = it->second;
  return true;
}

// Character positions of UTF-8 text: offsets of each character's first byte, and the end.
std::vector<size_t> CharStarts(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

// The characters [from, from + count) of text (count npos: to the end); empty past the end.
std::string Piece(std::string_view text, const std::vector<size_t>& starts, size_t from, size_t count) {
  const size_t chars = starts.size() - 1;
  if (from >= chars) return {};
  size_t to = count == std::string::npos || from + count > chars ? chars : from + count;
  return std::string(text.substr(starts[from], starts[to] - starts[from]));
}

// An 800 record's value cut into its fixed-width pieces, each followed by '~'.
std::string Resplit800(const std::string& value, int part) {
  const std::vector<size_t> starts = CharStarts(value);
  size_t p = std::string::npos;
  for (size_t c = 0; c + 1 < starts.size(); ++c)
    if (value[starts[c]] == ':') {
      p = c;
      break;
    }
  if (p == std::string::npos) return value;
  std::string out = Piece(value, starts, 0, p + 1);
  for (int k = 0; k < 15; ++k) out += Piece(value, starts, p + 1 + 3 * k, 3) + "~";
  out += Piece(value, starts, p + 46, 5) + "~";
  out += Piece(value, starts, p + 51, 3) + "~";
  if (part == 6)
    out += Piece(value, starts, p + 54, 5) + "~" + Piece(value, starts, p + 59, std::string::npos);
  else
    out += Piece(value, starts, p + 54, std::string::npos);
  return out;
}

// ':' becomes U+00AE, ';' becomes ':' unless a backslash precedes it.
std::string MapFromFile(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':')
      out += kColonEscape;
    else if (c == ';' && !(i > 0 && text[i - 1] == '\\'))
      out += ':';
    else
      out += c;
  }
  return out;
}

class Importer {
 public:
  explicit Importer(int part) : part_(part) {}

  // False when the import stops here.
  bool Place(std::unique_ptr<CNode> node, const std::string& type) {
    if (type == "010") {
      root_ = std::move(node);
      latest_.clear();
      groups_.clear();
      return true;
    }
    Rule rule;
    if (!RuleFor(type, part_, rule)) {
      os::AfxMessageBox("Unknown VDI-Node: " + type, os::MB_OK);
      return false;
    }
    CNode* parent = rule.parentType == kRootParent ? root_.get() : Latest(rule.parentType);
    if (!parent) return false;  // the record it belongs to is missing
    for (const std::string& g : rule.forgets) groups_.erase(g);
    if (!rule.group.empty()) {
      auto it = groups_.find(rule.group);
      if (it == groups_.end())
        it = groups_.emplace(rule.group, parent->AddChild(GroupName(rule.group).c_str())).first;
      parent = it->second;
    }
    CNode* placed = parent->AddChild(std::move(node));
    latest_[type] = placed;
    if (rule.sub970) latest_["970 sub"] = placed;
    return true;
  }

  std::unique_ptr<CNode> TakeRoot() { return std::move(root_); }

 private:
  CNode* Latest(const std::string& type) const {
    auto it = latest_.find(type);
    return it == latest_.end() ? nullptr : it->second;
  }

  int part_;
  std::unique_ptr<CNode> root_;
  std::map<std::string, CNode*> latest_;
  std::map<std::string, CNode*> groups_;
};

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::unique_ptr<CNode> Import(const std::string& fileText) {
  size_t start = 0;
  while (start < fileText.size() && std::strchr(" \t\r\n\v\f", fileText[start])) ++start;
  if (fileText.compare(start, 3, "010") != 0) return nullptr;
  int part = 0;
  if (start + 3 < fileText.size() && fileText[start + 3] == ';') {
    size_t end = fileText.find_first_of(";\r\n", start + 4);
    part =
        mvkToInt(fileText.substr(start + 4, end == std::string::npos ? std::string::npos : end - start - 4));
  }
  const std::string text = MapFromFile(fileText.substr(start));
  Importer importer(part);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lineEnd = pos;
    while (lineEnd < text.size() && !IsLineEnd(text[lineEnd])) ++lineEnd;
    const std::string_view line(text.data() + pos, lineEnd - pos);
    const size_t colon = line.find(':');
    const std::string type(line.substr(0, colon));
    if (mvkToInt(type) == 0) break;
    const std::string value(colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1));
    std::string name = type;
    if (type == "970.02" || type == "970.03") {
      std::string third;
      substr(value.c_str(), 2, ':', third);
      name += " " + third;
    }
    auto node = std::make_unique<CNode>(name.c_str());
    node->AddLeaf("<>", (type == "800" ? Resplit800(value, part) : value).c_str(), true);
    pos = lineEnd;
    while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
    if (!importer.Place(std::move(node), type)) break;
  }
  return importer.TakeRoot();
}

namespace {

void ExportNode(const CNode& node, std::string& out) {
  const std::string& name = node.GetName();
  const std::string type = name.substr(0, name.find(' '));
  if (mvkToInt(type) != 0) {
    std::string line = type;
    if (const CLeaf* leaf = node.GetLeaf(0)) {
      std::string value = leaf->GetRawData();
      if (type == "800") {
        // Packs a copy: the tree keeps its pieces.
        if (!value.empty()) {
          size_t last = value.size() - 1;
          while (last > 0 && (static_cast<unsigned char>(value[last]) & 0xC0) == 0x80) --last;
          value.resize(last);
        }
        std::erase(value, '~');
      }
      line += ":" + value;
      if (value.empty() || value.back() != ':') line += ":";
    } else {
      line += ":";
    }
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == ':') {
        out += ';';
      } else if (line.compare(i, 2, kColonEscape) == 0) {
        out += ':';
        ++i;
      } else {
        out += line[i];
      }
    }
    out += "\r\n";
  }
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) ExportNode(*node.GetChild(i), out);
}

}  // namespace

std::string Export(const CNode& root) {
  std::string out;
  ExportNode(root, out);
  return out;
}

}  // namespace vdi

bool CTreeItem::WriteToClipBoard(char separator) const {
  if (!os::OpenClipboard(nullptr)) return false;
  os::EmptyClipboard();
  const unsigned format =
      os::RegisterClipboardFormat(GetType() == kNode ? "MARVEK_TREEITEM_NODE" : "MARVEK_TREEITEM_LEAF");
  std::string text(GetMemSize(-1) + 1, '\0');
  char* pos = text.data();
  WriteToMem(pos, -1, separator);
  const bool ok = os::SetClipboardData(format, text);
  os::CloseClipboard();
  return ok;
}
