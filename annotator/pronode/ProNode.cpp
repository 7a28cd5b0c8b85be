/*
 * Turns trees of named nodes with name:value attributes into bracketed text and back, and reads
 * colon-separated fields out of attribute values. Loading runs from raw bytes through
 * ProNodeDecodeBytes to UTF-8, then through ProNodeFromText into ReadFromMem; saving runs from
 * AppendText through FileBytesOf to the file. The field readers share one process-wide position:
 * ProNodeSetTextPos sets it and each read moves it on, so fields must be read in the order they
 * stand in.
 */
#include "ProNode.h"

#include "MarvekLib.h"
#include "MvkSubStr.h"
#include "ScrambleByte.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace pronode_detail {

constexpr char kEndPrefix[] = "[ENDE_";
constexpr size_t kEndPrefixLength = sizeof kEndPrefix - 1;
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The line is the number of breaks passed so far, so with a count starting at 0 an error in the
// first line shows as "Line: 0".
void ShowParseError(int line, const char* error) {
  char text[128];
  std::snprintf(text, sizeof text, "Line: %d\nError: %s", line, error);
  os::MessageBox(nullptr, text, "Internal ProNode-Error", os::MB_OK | os::MB_ICONERROR);
}

bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}

// A CR or an LF, or two of them in any combination, is one line break.
const char* SkipBreak(const char* p, int& line) {
  ++p;
  if (IsBreak(*p)) ++p;
  ++line;
  return p;
}

// Reads "[" and the name of a node at p (after skipping to the first "["); null on an error.
const char* ReadNodeHead(const char* p, int& line, std::string& name) {
  while (*p != '[') {
    if (*p == 0) {
      ShowParseError(line, "No Beginning Node found");
      return nullptr;
    }
    p = IsBreak(*p) ? SkipBreak(p, line) : p + 1;
  }
  const char* start = ++p;
  while (*p != ']' && static_cast<unsigned char>(*p) >= 0x21) ++p;
  // A blank ends the name without an error: "[A B]" gives "A", and "B]" is left to be read as an
  // attribute line. Control characters and the closing zero are errors. The unsigned casts keep
  // UTF-8 bytes from 0x80 up inside the name.
  if (static_cast<unsigned char>(*p) < 0x20) {
    ShowParseError(line, "Node without Ending-bracket found");
    return nullptr;
  }
  name.assign(start, p);
  return p + 1;  // after the "]" or the blank
}

// The closing line of name at p (which starts with "[ENDE_"); a wrong one is reported and closes the
// node all the same. The position after as many characters as the right closing line has.
const char* ReadNodeEnd(const char* p, int line, const std::string& name) {
  // For "Data" this is 6 + 4 + 1 = 11, the length of "[ENDE_Data]". strnlen stops at the closing
  // zero, so a cut-off line is caught by the length test before memcmp could read past the text.
  const size_t length = kEndPrefixLength + name.size() + 1;
  const size_t available = strnlen(p, length);
  if (available < length || std::memcmp(p + kEndPrefixLength, name.data(), name.size()) != 0 ||
      p[length - 1] != ']')
    ShowParseError(line, "Wrong Ending-Node found.");
  return p + available;
}

// The first colon divides the line, so "x:y:z" gives the name "x" and the value "y:z"; without a
// colon both stay empty. The break is left for the caller, which counts it.
const char* ReadAttributeLine(const char* p, CProNodeBase& node) {
  const char* start = p;
  while (*p && !IsBreak(*p) && *p != ':') ++p;
  if (*p != ':') {
    node.AddAtt({}, {});
    return p;
  }
  const char* colon = p;
  while (*p && !IsBreak(*p)) ++p;
  node.AddAtt(std::string(start, colon), std::string(colon + 1, p));
  return p;
}

// A depth below 0 writes no tabs and is handed on unchanged to the children; from 0 up, each level
// adds one tab. A change to the characters written here needs the same change in GetTextLength.
void AppendText(std::string& out, const CProNodeBase& node, int depth) {
  const int tabs = std::max(depth, 0);
  out.append(tabs, '\t');
  out += '[';
  out += node.name;
  out += "]\r\n";
  for (const auto& att : node.Atts()) {
    out.append(depth >= 0 ? tabs + 1 : 0, '\t');
    out += att->name;
    out += ':';
    out += att->value;
    out += "\r\n";
  }
  for (const auto& child : node.Nodes()) AppendText(out, *child, depth >= 0 ? depth + 1 : depth);
  out.append(tabs, '\t');
  out += kEndPrefix;
  out += node.name;
  out += "]\r\n";
}

// Mark, UTF-8 text and a final zero byte, shifted when scrambled; false when the text cannot be made.
bool FileBytesOf(const CProNodeBase& node, bool scrambled, bool indented, std::string& bytes) {
  try {
    bytes.clear();
    bytes.reserve(node.GetTextLength(indented ? 0 : -1) + 4);
    bytes += kUtf8Mark;
    AppendText(bytes, node, indented ? 0 : -1);
    bytes += '\0';
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The shift covers the mark and the final zero too and wraps within a byte; ProNodeDecodeBytes
  // takes it back.
  if (scrambled)
    for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) + kScrambleByte);
  return true;
}

// The process-wide read position of the field readers.
const char*& ReadPosition() {
  static const char* position = nullptr;
  return position;
}

// One field with its escapes undone (U+00AE is ':', "&r" CR, "&n" LF), the position moved past its ':'.
void ReadPlainField(std::string& out) {
  // The position must not be null here. It is held by reference, so moving p moves the shared
  // position.
  const char*& p = ReadPosition();
  out.clear();
  while (*p && *p != ':') {
    if (p[0] == '\xC2' && p[1] == '\xAE') {
      out += ':';
      p += 2;
    } else if (p[0] == '&' && (p[1] == 'r' || p[1] == 'n')) {
      out += p[1] == 'r' ? '\r' : '\n';
      p += 2;
    } else {
      out += *p++;
    }
  }
  // A last field without a colon leaves the position on the closing zero, and later reads then
  // yield empty fields.
  if (*p == ':') ++p;
}

void TranslateField(std::string& field) {
  field = getLangText(field.c_str());
}

}  // namespace pronode_detail

CProNodeBase::~CProNodeBase() {
  // Children and attributes go in list order; deep trees are taken apart without deep recursion.
  std::vector<std::unique_ptr<CProNodeBase>> pending = std::move(nodes_);
  while (!pending.empty()) {
    std::unique_ptr<CProNodeBase> node = std::move(pending.back());
    pending.pop_back();
    // The children move to the pending list before their parent dies, so the parent's own
    // destructor finds none and the call depth does not grow with the depth of the tree.
    for (auto& child : node->nodes_) pending.push_back(std::move(child));
    node->nodes_.clear();
  }
}

CProNodeBase* CProNodeBase::AddNode(std::unique_ptr<CProNodeBase> node) {
  if (!node) return nullptr;
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

CProNodeBase* CProNodeBase::AddNode(std::string nodeName) {
  return AddNode(std::make_unique<CProNodeBase>(std::move(nodeName)));
}

CProAttBase* CProNodeBase::AddAtt(std::string attName, std::string attValue) {
  atts_.push_back(std::make_unique<CProAttBase>(std::move(attName), std::move(attValue)));
  return atts_.back().get();
}

// reached gets the index on success and the number of children otherwise, for a negative index
// too: index 7 among 3 children gives null and 3.
CProNodeBase* CProNodeBase::GetNodeAt(int index, int* reached) const {
  if (index < 0 || index >= NrOfNodes()) {
    if (reached) *reached = NrOfNodes();
    return nullptr;
  }
  if (reached) *reached = index;
  return nodes_[index].get();
}

CProAttBase* CProNodeBase::GetAttAt(int index) const {
  return index >= 0 && index < NrOfAtts() ? atts_[index].get() : nullptr;
}

CProAttBase* CProNodeBase::FindAtt(std::string_view attName, const CProAttBase* after) const {
  auto it = atts_.begin();
  if (after) {
    it = std::find_if(atts_.begin(), atts_.end(), [after](const auto& att) { return att.get() == after; });
    // An attribute that is not in this node ends the search instead of starting it over.
    if (it == atts_.end()) return nullptr;
    ++it;
  }
  for (; it != atts_.end(); ++it)
    if ((*it)->name == attName) return it->get();
  return nullptr;
}

// position serves as a cursor: null inside it starts at the first child, and a hit is written back
// so that the next call goes on behind it. A miss leaves it unchanged, so repeated calls keep
// returning null.
CProNodeBase* CProNodeBase::FindNode(std::string_view nodeName, CProNodeBase** position) const {
  auto it = nodes_.begin();
  if (position && *position) {
    it = std::find_if(nodes_.begin(), nodes_.end(),
                      [position](const auto& node) { return node.get() == *position; });
    if (it == nodes_.end()) return nullptr;
    ++it;
  }
  for (; it != nodes_.end(); ++it) {
    if ((*it)->name != nodeName) continue;
    if (position) *position = it->get();
    return it->get();
  }
  return nullptr;
}

bool CProNodeBase::DeleteNode(CProNodeBase* node, bool keep) {
  auto it =
      std::find_if(nodes_.begin(), nodes_.end(), [node](const auto& child) { return child.get() == node; });
  if (it == nodes_.end()) return false;
  // With keep the caller becomes the owner; the release has to come before the erase, which would
  // destroy the node.
  if (keep) (void)it->release();
  nodes_.erase(it);
  return true;
}

size_t CProNodeBase::GetTextLength(int depth) const {
  const size_t tabs = depth >= 0 ? static_cast<size_t>(depth) : 0;
  // The 13 are the brackets and CR LF of the opening line (4) and "[ENDE_", "]" and CR LF of the
  // closing one (9). A flat "Data" with the attribute Name:Default takes 2 * 4 + 13 = 21 plus 4 +
  // 7 + 3 = 14, so 35 bytes.
  size_t length = 2 * name.size() + 13 + 2 * tabs;
  for (const auto& att : atts_)
    length += (depth >= 0 ? tabs + 1 : 0) + att->name.size() + att->value.size() + 3;
  for (const auto& child : nodes_) length += child->GetTextLength(depth >= 0 ? depth + 1 : depth);
  return length;
}

// The buffer must hold GetTextLength(depth) + 1 bytes. The result points at the closing zero,
// where further text can follow.
char* CProNodeBase::WriteToMem(char* buffer, int depth) const {
  std::string text;
  pronode_detail::AppendText(text, *this, depth);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return buffer + text.size();
}

bool CProNodeBase::WriteToString(std::string& out, bool indented) const {
  try {
    out.clear();
    out.reserve(GetTextLength(indented ? 0 : -1));
    pronode_detail::AppendText(out, *this, indented ? 0 : -1);
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

bool CProNodeBase::WriteToFile(std::FILE* file, bool scrambled, bool indented) const {
  std::string bytes;
  if (!file || !pronode_detail::FileBytesOf(*this, scrambled, indented, bytes)) return false;
  // Flushing brings a write error of buffered bytes to light here and not later at fclose.
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

bool CProNodeBase::SaveFile(const std::string& path, bool scrambled, bool indented) const {
  std::string bytes;
  return pronode_detail::FileBytesOf(*this, scrambled, indented, bytes) && os::WriteFileAtomic(path, bytes);
}

// Fills this node: the name is replaced, attributes and children are added to those already there.
// Returns the position right after the closing line's bracket, or null on an error, when what was
// read so far stays in the tree.
const char* CProNodeBase::ReadFromMem(const char* text, int& line) {
  using namespace pronode_detail;
  const char* p = ReadNodeHead(text, line, name);
  if (!p) return nullptr;
  // The open nodes, innermost last: nesting depth costs no stack.
  std::vector<CProNodeBase*> open{this};
  while (!open.empty()) {
    CProNodeBase& node = *open.back();
    const char c = *p;
    if (c == 0) {
      ShowParseError(line, "Unexpected EOF");
      return nullptr;
    }
    if (IsBreak(c)) {
      p = SkipBreak(p, line);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Skips the tabs of the indentation. Blanks are not skipped and become part of an attribute
      // name.
      ++p;
    } else if (c == '[' && std::strncmp(p, kEndPrefix, kEndPrefixLength) == 0) {
      // This test comes before the one for "[" alone, as a closing line would otherwise open a
      // child.
      p = ReadNodeEnd(p, line, node.name);
      open.pop_back();
    } else if (c == '[') {
      CProNodeBase* child = node.AddNode(std::string());
      p = ReadNodeHead(p, line, child->name);
      if (!p) return nullptr;
      open.push_back(child);
    } else {
      p = ReadAttributeLine(p, node);
    }
  }
  return p;
}

ProNodePtr ProNodeFromText(std::string_view text) {
  const std::string terminated(text);  // the reader stops at the first zero
  auto node = std::make_unique<CProNodeBase>();
  int line = 0;
  if (!node->ReadFromMem(terminated.c_str(), line)) return nullptr;
  return node;
}

// The shift is undone first, since the marks are compared as plain bytes. Then FF FE means UTF-16
// with the low byte first, EF BB BF means UTF-8, and anything else is taken as the ANSI code page.
std::string ProNodeDecodeBytes(std::string_view bytes, bool scrambled) {
  std::string b(bytes);
  if (scrambled) {
    // The mark's first two bytes stay when they already read as unscrambled.
    const size_t from = b.size() >= 2 && b[0] == '\xEF' && b[1] == '\xBB' ? 2 : 0;
    for (size_t i = from; i < b.size(); ++i)
      b[i] = static_cast<char>(static_cast<unsigned char>(b[i]) - kScrambleByte);
  }
  if (b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE') {
    std::u16string units((b.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 + 2 * i]) |
                                       static_cast<unsigned char>(b[3 + 2 * i]) << 8);
    return os::Utf16ToUtf8(units);
  }
  if (b.compare(0, 3, pronode_detail::kUtf8Mark) == 0) {
    b.erase(0, 3);
    if (!os::IsValidUtf8(b)) return os::Utf32ToUtf8(os::Utf8ToUtf32(b));
    return b;
  }
  return os::ToUtf8(b, os::kAnsiCodePage);
}

ProNodePtr ProNodeReadFile(std::FILE* file, bool scrambled) {
  os::FileBytes bytes;
  if (!file || !bytes.Read(file)) return nullptr;
  return ProNodeFromText(ProNodeDecodeBytes(bytes.view(), scrambled));
}

ProNodePtr ProNodeLoadFile(const std::string& path, bool scrambled) {
  os::FileBytes bytes;
  if (!bytes.Read(path)) return nullptr;
  return ProNodeFromText(ProNodeDecodeBytes(bytes.view(), scrambled));
}

// Keeps the pointer and makes no copy, so the text must outlive the reads. Null becomes an empty
// text.
void ProNodeSetTextPos(const char* text) {
  pronode_detail::ReadPosition() = text ? text : "";
}

void ProNodeReadToken(std::string& out) {
  const char*& p = pronode_detail::ReadPosition();
  out.clear();
  if (!p || !*p) return;
  if (std::strncmp(p, "\xE2\x89\x88", 3) == 0) {  // U+2248: translate the field
    p += 3;
    pronode_detail::ReadPlainField(out);
    pronode_detail::TranslateField(out);
  } else if (std::strncmp(p, "_TR(", 4) == 0) {
    p += 4;
    // The field read here still has its closing bracket: "_TR(Welt):" gives "Welt)". The step
    // below walks back over UTF-8 continuation bytes to find where the last character starts.
    pronode_detail::ReadPlainField(out);
    if (!out.empty()) {  // the closing bracket, a whole character
      size_t last = out.size() - 1;
      while (last > 0 && (static_cast<unsigned char>(out[last]) & 0xC0) == 0x80) --last;
      out.erase(last);
    }
    pronode_detail::TranslateField(out);
  } else {
    pronode_detail::ReadPlainField(out);
  }
}

void ProNodeReadString(std::string& value, bool clearIfEmpty) {
  const char*& p = pronode_detail::ReadPosition();
  // The colon is required here, so a lone "?" at the end of the text is read as the value "?".
  if (p && p[0] == '?' && p[1] == ':') {
    p += 2;
    return;
  }
  std::string field;
  ProNodeReadToken(field);
  if (!field.empty())
    value = field;
  else if (clearIfEmpty)
    value.clear();
}

void ProNodeReadInt(int& value, bool takeEmpty) {
  std::string field;
  ProNodeReadToken(field);
  // The field is used up even when value stays as it is, so the next read starts at the following
  // field.
  if (field == "?" || (field.empty() && !takeEmpty)) return;
  value = mvkToInt(field);
}

void ProNodeReadDouble(double& value, bool takeEmpty) {
  std::string field;
  ProNodeReadToken(field);
  if (field == "?" || (field.empty() && !takeEmpty)) return;
  if (size_t comma = field.find(','); comma != std::string::npos) field[comma] = '.';
  value = roundToDecimals(mvkToDouble(field), 10);
}

void ProNodeReadFloat(float& value, bool takeEmpty) {
  // A field that is not taken hands the same float back, since going from float to double and back
  // is exact.
  double wide = value;
  ProNodeReadDouble(wide, takeEmpty);
  value = static_cast<float>(wide);
}
