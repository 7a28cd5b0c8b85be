#include "DataTree.h"
#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "MvkSubStr.h"
#include "ScrambleByte.h"
#include "TreeInternal.h"
#include "os/CodePage.h"
#include "os/Error.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

namespace {

inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline void SkipWhite(const char*& pos) {
  while (IsWhite(*pos)) ++pos;
}

inline void Put(char*& pos, std::string_view text) {
  std::memcpy(pos, text.data(), text.size());
  pos += text.size();
}

inline void PutTabs(char*& pos, int indent) {
  for (int i = 0; i < indent; ++i) *pos++ = '\t';
}

inline void PutLineEnd(char*& pos) {
  *pos++ = '\r';
  *pos++ = '\n';
}

inline int NextIndent(int indent) {
  return indent < 0 ? -1 : indent + 1;
}

inline size_t Tabs(int indent) {
  return indent > 0 ? static_cast<size_t>(indent) : 0;
}

}  // namespace

// ---- sizes and writing

size_t CLeaf::GetMemSize(int indent) const {
  return Tabs(indent) + GetName().size() + GetRawView().size() + 3;
}

size_t CLeaf::WriteToMem(char*& pos, int indent, char separator) const {
  char* start = pos;
  PutTabs(pos, indent);
  Put(pos, GetName());
  *pos++ = separator;
  Put(pos, GetRawView());
  PutLineEnd(pos);
  *pos = 0;
  return static_cast<size_t>(pos - start);
}

bool CNode::IsOneLine() const {
  return simpleXml_ && children_.empty() && leaves_.size() == 1;
}

size_t CNode::GetMemSize(int indent) const {
  const size_t t = Tabs(indent), n = GetName().size();
  if (IsOneLine()) return t + 2 * n + leaves_.front()->GetRawView().size() + 7;
  size_t size = 2 * t + 2 * n + (simpleXml_ ? 9 : 13);
  const int next = NextIndent(indent);
  for (const auto& leaf : leaves_) size += leaf->GetMemSize(next);
  for (const auto& child : children_) size += child->GetMemSize(next);
  return size;
}

void CNode::WriteHead(char*& pos, int indent) const {
  PutTabs(pos, indent);
  *pos++ = simpleXml_ ? '<' : '[';
  Put(pos, GetName());
  *pos++ = simpleXml_ ? '>' : ']';
  PutLineEnd(pos);
}

void CNode::WriteFoot(char*& pos, int indent) const {
  PutTabs(pos, indent);
  Put(pos, simpleXml_ ? "</" : "[ENDE_");
  Put(pos, GetName());
  *pos++ = simpleXml_ ? '>' : ']';
  PutLineEnd(pos);
}

size_t CNode::WriteToMem(char*& pos, int indent, char separator) const {
  char* start = pos;
  const std::string& name = GetName();
  if (IsOneLine()) {
    PutTabs(pos, indent);
    *pos++ = '<';
    Put(pos, name);
    *pos++ = '>';
    Put(pos, leaves_.front()->GetRawView());
    Put(pos, "</");
    Put(pos, name);
    *pos++ = '>';
    PutLineEnd(pos);
    *pos = 0;
    return static_cast<size_t>(pos - start);
  }
  WriteHead(pos, indent);
  const int next = NextIndent(indent);
  for (const auto& leaf : leaves_) leaf->WriteToMem(pos, next, separator);
  for (const auto& child : children_) child->WriteToMem(pos, next, separator);
  WriteFoot(pos, indent);
  *pos = 0;
  return static_cast<size_t>(pos - start);
}

// A tree's text made in a window of a few megabytes and written piece by piece (pieces end at line
// ends, so no character is cut): a node that fits is made whole in the window, a bigger one line by
// line around its items. The text of a big tree is never whole in memory beside the tree.
struct CNode::TextPieces {
  static constexpr size_t kWindow = 4 << 20;
  os::AtomicFileWriter& file;
  int codePage;  // CP_UTF8: written as made
  bool scramble;
  std::unique_ptr<char[]> window = std::make_unique_for_overwrite<char[]>(kWindow + 1);
  size_t capacity = kWindow;
  size_t used = 0;
  bool ok = true;

  // Room for n bytes and the zero WriteToMem puts behind them.
  char* Room(size_t n) {
    if (used + n + 1 > capacity) Flush();
    if (n + 1 > capacity) {
      window = std::make_unique_for_overwrite<char[]>(n + 1);
      capacity = n + 1;
    }
    return window.get() + used;
  }
  void Made(const char* end) { used = static_cast<size_t>(end - window.get()); }
  void Put(std::string_view text) {
    char* pos = Room(text.size());
    std::memcpy(pos, text.data(), text.size());
    Made(pos + text.size());
  }
  void Flush() {
    if (used == 0) return;
    std::string converted;
    char* data = window.get();
    size_t size = used;
    if (codePage != os::CP_UTF8) {
      converted = os::FromUtf8(std::string_view(data, size), codePage);
      data = converted.data();
      size = converted.size();
    }
    if (scramble)
      for (size_t k = 0; k < size; ++k)
        data[k] = static_cast<char>(static_cast<unsigned char>(data[k]) + kScrambleByte);
    ok = file.Write(std::string_view(data, size)) && ok;
    used = 0;
  }
  void Node(const CNode& node, int indent, char separator) {
    const size_t size = node.GetMemSize(indent);
    if (size <= kWindow || node.IsOneLine()) {
      char* pos = Room(size);
      node.WriteToMem(pos, indent, separator);
      Made(pos);
      return;
    }
    const size_t name = node.GetName().size();
    char* pos = Room(Tabs(indent) + name + 4);
    node.WriteHead(pos, indent);
    Made(pos);
    const int next = NextIndent(indent);
    for (const auto& leaf : node.leaves_) {
      pos = Room(leaf->GetMemSize(next));
      leaf->WriteToMem(pos, next, separator);
      Made(pos);
    }
    for (const auto& child : node.children_) Node(*child, next, separator);
    pos = Room(Tabs(indent) + name + 9);
    node.WriteFoot(pos, indent);
    Made(pos);
  }
};

// ---- reading

size_t CLeaf::ReadFromMem(const char*& pos, char separator) {
  const char* start = pos;
  SkipWhite(pos);
  const char* scan = pos;
  while (*scan && *scan != separator && *scan != '\r' && *scan != '\n') ++scan;
  if (!*scan) throw CExcRead(treetext::kLeafIncomplete);
  if (separator == '<') {
    value_.assign(std::string_view(pos, static_cast<size_t>(scan - pos)));
    pos = scan;
    return static_cast<size_t>(pos - start);
  }
  SetName(std::string_view(pos, static_cast<size_t>(scan - pos)));
  if (*scan != separator) {
    value_.clear();
    pos = scan;
  } else {
    const char* valueStart = scan + 1;
    const char* end = valueStart;
    // A CR alone is an ordinary character of a value.
    while (*end && *end != '\n' && !(*end == '\r' && end[1] == '\n')) ++end;
    value_.assign(std::string_view(valueStart, static_cast<size_t>(end - valueStart)));
    pos = end;
  }
  if (*pos == '\r' && pos[1] == '\n')
    pos += 2;
  else if (*pos == '\n')
    ++pos;
  return static_cast<size_t>(pos - start);
}

namespace {

// Names are short: compared in place, without a call.
inline bool SameText(const std::string& a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8) {
    uint64_t x, y, u, v;
    std::memcpy(&x, a.data(), 8), std::memcpy(&y, b.data(), 8);
    std::memcpy(&u, a.data() + n - 8, 8), std::memcpy(&v, b.data() + n - 8, 8);
    return x == y && u == v && (n <= 16 || std::memcmp(a.data() + 8, b.data() + 8, n - 16) == 0);
  }
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The characters that end a leaf's name and its value: a leaf's name ends at the separator ('<' for
// an XML node's text), a line end or the text's end; a value at LF or the text's end.
#if defined(__SSE2__)
// Found 16 bytes at a time. A piece read may reach past the text's terminating zero but never past
// the memory page the zero stands in, so it reads nothing that is not there (the address sanitizer
// is told so).
struct LineStops {
  __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), separator, angle;
  char leafSeparator;

  explicit LineStops(char leafSep)
      : separator(_mm_set1_epi8(leafSep)), angle(_mm_set1_epi8('<')), leafSeparator(leafSep) {}

  // The first byte from p on that equals one of a to d.
  __attribute__((no_sanitize_address)) static const char* Find(const char* p, __m128i a, __m128i b, __m128i c,
                                                               __m128i d) {
    auto found = [&](__m128i x) {
      const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                                        _mm_or_si128(_mm_cmpeq_epi8(x, c), _mm_cmpeq_epi8(x, d)));
      return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    constexpr uintptr_t kPage = 4096;
    // Names and values are mostly shorter than 32 bytes: one look at those first.
    if ((reinterpret_cast<uintptr_t>(p) & (kPage - 1)) <= kPage - 32) {
      const unsigned hits = found(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) |
                            found(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))) << 16;
      if (hits) return p + __builtin_ctz(hits);
      p += 32;
    }
    const char* block = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{15});
    if (const unsigned hits = found(_mm_load_si128(reinterpret_cast<const __m128i*>(block))) >> (p - block))
      return p + __builtin_ctz(hits);
    for (;;) {
      block += 16;
      if (const unsigned hits = found(_mm_load_si128(reinterpret_cast<const __m128i*>(block))))
        return block + __builtin_ctz(hits);
    }
  }
  const char* NameEnd(const char* p, bool xml) const {
    return Find(p, zero, cr, lf, xml ? angle : separator);
  }
  const char* LineEnd(const char* p) const { return Find(p, zero, lf, lf, lf); }
};
#else
// One look-up per character.
struct LineStops {
  std::array<bool, 256> name{}, text{}, value{};  // name: before the separator; text: an XML node's
  char leafSeparator;

  explicit LineStops(char leafSep) : leafSeparator(leafSep) {
    for (auto* stops : {&name, &text}) (*stops)[0] = (*stops)['\r'] = (*stops)['\n'] = true;
    name[static_cast<unsigned char>(leafSep)] = true;
    text['<'] = true;
    value[0] = value['\n'] = true;
  }
  const char* NameEnd(const char* p, bool xml) const {
    const std::array<bool, 256>& stops = xml ? text : name;
    while (!stops[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }
  const char* LineEnd(const char* p) const {
    while (!value[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }
};
#endif

// The end of a value: the line end (LF or CR LF; a CR alone is an ordinary character) or the text's.
inline const char* ValueEnd(const char* start, const LineStops& stops) {
  const char* end = stops.LineEnd(start);
  if (*end == '\n' && end > start && end[-1] == '\r') --end;
  return end;
}

// The tree text reader, once for every use: it walks one node and hands what it finds to a sink,
// which builds a tree (CNode) or passes the items on (ReadTreeText). Its checks and errors are those
// of the text form.
template <typename Sink>
void ParseTreeNode(const char*& pos, const LineStops& stops, int depth, Sink& sink) {
  if (depth > treetext::kMaxDepth) throw CExcRead(treetext::kTooDeep);
  SkipWhite(pos);
  const char open = *pos;
  if (open != '[' && open != '<') throw CExcRead(treetext::kNoStartBracket);
  const char close = open == '[' ? ']' : '>';
  const bool xml = sink.Begin(open == '<');
  ++pos;
  const char* nameEnd = std::strchr(pos, close);
  if (!nameEnd) throw CExcRead(treetext::kNoEndBracket);
  sink.Name(std::string_view(pos, static_cast<size_t>(nameEnd - pos)));
  pos = nameEnd + 1;
  const char leafSeparator = xml ? '<' : stops.leafSeparator;
  for (;;) {
    SkipWhite(pos);
    if (*pos == open) {
      if (xml && pos[1] == '/') {
        pos += 2;
        break;
      }
      if (std::strncmp(pos, "[ENDE_", 6) == 0) {
        pos += 6;
        break;
      }
      auto child = sink.Child();
      ParseTreeNode(pos, stops, depth + 1, child);
      sink.ChildRead(child);
      continue;
    }
    // A leaf: the name up to the separator, the value up to the line end (a CR alone belongs to it).
    const char* scan = stops.NameEnd(pos, xml);
    if (!*scan) throw CExcRead(treetext::kLeafIncomplete);
    if (leafSeparator == '<') {  // an XML node's text: a leaf without name
      sink.Leaf({}, std::string_view(pos, static_cast<size_t>(scan - pos)));
      pos = scan;
      continue;
    }
    const std::string_view name(pos, static_cast<size_t>(scan - pos));
    std::string_view value;
    if (*scan != leafSeparator) {
      pos = scan;
    } else {
      const char* valueStart = scan + 1;
      const char* valueEnd = ValueEnd(valueStart, stops);
      value = std::string_view(valueStart, static_cast<size_t>(valueEnd - valueStart));
      pos = valueEnd;
    }
    if (*pos == '\r' && pos[1] == '\n')
      pos += 2;
    else if (*pos == '\n')
      ++pos;
    sink.Leaf(name, value);
  }
  const std::string_view name = sink.EndName();
  if (std::strncmp(pos, name.data(), name.size()) != 0 || pos[name.size()] != close)
    throw CExcRead(treetext::kWrongEnd);
  pos += name.size() + 1;
  if (*pos == '\r' && pos[1] == '\n')
    pos += 2;
  else if (*pos == '\n')
    ++pos;
  sink.End();
}

// The sink that hands the items on.
struct TreeEventSink {
  CTreeTextEvents& events;
  std::string_view name;

  bool Begin(bool angle) { return angle; }
  void Name(std::string_view text) {
    name = text;
    events.NodeBegins(text);
  }
  TreeEventSink Child() { return {events, {}}; }
  void ChildRead(TreeEventSink&) {}
  void Leaf(std::string_view leafName, std::string_view value) { events.Leaf(leafName, value); }
  std::string_view EndName() const { return name; }
  void End() { events.NodeEnds(); }
};

}  // namespace

CTreeTextEvents::~CTreeTextEvents() = default;

void ReadTreeText(const char*& pos, char separator, CTreeTextEvents& events) {
  TreeEventSink sink{events, {}};
  const LineStops stops(separator);
  ParseTreeNode(pos, stops, 1, sink);
}

void CTreeTextWriter::BeginNode(const char* name) {
  out_.append(open_.size(), '\t');
  out_ += '[';
  open_.emplace_back(name ? name : "");
  out_ += open_.back();
  out_ += "]\r\n";
}

void CTreeTextWriter::Leaf(const char* name, const char* value) {
  out_.append(open_.size(), '\t');
  if (name) out_ += name;
  out_ += ':';
  if (value) AppendMvkField(out_, value);
  out_ += "\r\n";
}

void CTreeTextWriter::RawLeaf(const char* name, const char* value) {
  out_.append(open_.size(), '\t');
  if (name) out_ += name;
  out_ += ':';
  if (value) out_ += value;
  out_ += "\r\n";
}

void CTreeTextWriter::EndNode() {
  if (open_.empty()) return;
  const std::string name = std::move(open_.back());
  open_.pop_back();
  out_.append(open_.size(), '\t');
  out_ += "[ENDE_";
  out_ += name;
  out_ += "]\r\n";
}

// What one read of a text keeps: the names met last (a tree repeats a few names millions of times, so
// most names are found here without the pool), and per level what the nodes read there last had.
struct CNode::ReadState {
  // Per level: the leaf names of the nodes read last there, by place (sibling nodes mostly name their
  // leaves alike and in the same order, so a name is mostly found by one comparison), and how many
  // leaves the last node with leaves had (its siblings mostly have as many).
  struct Level {
    std::vector<const std::string*> leafNames;
    size_t lastLeaves = 0;
  };
  std::array<const std::string*, 512> names{};
  std::deque<Level> levels;  // a deque keeps them in place
  TreeLeafCutter cutter;

  explicit ReadState(size_t textBytes, TreeRegionSupply* regions = nullptr) : cutter(textBytes, regions) {}

  const std::string& LeafName(std::vector<const std::string*>& known, size_t at, std::string_view text) {
    if (at < known.size() && SameText(*known[at], text)) return *known[at];
    const std::string& name = Name(text);
    if (at < known.size())
      known[at] = &name;
    else if (at == known.size())
      known.push_back(&name);
    return name;
  }

  // Two places a name may stand, so two names that meet in one place do not push each other out.
  const std::string& Name(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    const size_t at = (h ^ (h >> 16)) & (names.size() - 1);
    const std::string*& first = names[at];
    if (first && *first == text) return *first;
    const std::string*& second = names[at ^ 1];
    if (second && *second == text) return *second;
    second = first;
    first = &InternTreeName(text);
    return *first;
  }
};

// The sink that builds a node. Its leaves go straight into the node, room for as many as its last
// sibling with leaves had made at the first.
struct CNode::ReadSink {
  CNode& node;
  ReadState& state;
  size_t level;
  ReadState::Level& known;  // the level's leaf names and count met last
  size_t before;            // the leaves the node held before it was read

  ReadSink(CNode& n, ReadState& s, size_t l)
      : node(n), state(s), level(l), known(AtLevel(s, l)), before(n.leaves_.size()) {}
  static ReadState::Level& AtLevel(ReadState& state, size_t level) {
    while (state.levels.size() <= level) state.levels.emplace_back();
    return state.levels[level];
  }
  ReadSink(ReadSink&&) = default;
  ~ReadSink() { End(); }

  bool Begin(bool angle) {
    if (angle) node.simpleXml_ = true;
    return node.simpleXml_;
  }
  void Name(std::string_view text) {
    if (!text.empty()) node.name_ = &state.Name(text);
  }
  ReadSink Child() {
    CNode* added = node.AddChild(state.cutter.MakeNode());
    // The child decides its own form by its first character.
    added->simpleXml_ = false;
    return ReadSink(*added, state, level + 1);
  }
  void ChildRead(ReadSink& child) { child.node.simpleXml_ = node.simpleXml_; }
  // Inline in the parser's loop: one leaf a line.
  [[gnu::always_inline]] void Leaf(std::string_view name, std::string_view value) {
    auto& leaves = node.leaves_;
    const size_t at = leaves.size() - before;
    if (at == 0 && known.lastLeaves > 1) leaves.reserve(before + known.lastLeaves);
    const std::string* pooled = name.empty() ? nullptr : &state.LeafName(known.leafNames, at, name);
    leaves.push_back(state.cutter.Make(pooled, value));
  }
  std::string_view EndName() const { return node.GetName(); }
  // Also when reading stops inside the node. A list with much room to spare (the node has far fewer
  // leaves than its sibling) is made to fit.
  void End() {
    auto& leaves = node.leaves_;
    const size_t count = leaves.size() - before;
    if (count == 0) return;
    known.lastLeaves = count;
    if (leaves.capacity() - leaves.size() > leaves.size() / 2 + 4) leaves.shrink_to_fit();
  }
};

size_t CNode::ReadFromMem(const char*& pos, char separator) {
  const char* start = pos;
  ReadState state(0);
  ReadTree(pos, separator, state);
  return static_cast<size_t>(pos - start);
}

void CNode::ReadTree(const char*& pos, char separator, ReadState& state) {
  ReadSink sink(*this, state, 0);
  const LineStops stops(separator);
  ParseTreeNode(pos, stops, 1, sink);
}

// ---- strings and files

bool HasVdiExtension(const char* path) {
  size_t n = path ? std::strlen(path) : 0;
  return n > 4 && os::EqualNoCase(std::string_view(path + n - 4), ".vdi");
}

bool CNode::WriteToString(std::string& out, bool, bool indent, bool, unsigned, char separator) const {
  const int i = indent ? 0 : -1;
  out.assign(GetMemSize(i) + 1, '\0');
  char* pos = out.data();
  size_t written = WriteToMem(pos, i, separator);
  out.resize(written);
  return true;
}

bool CNode::WriteToFile(const char* path, bool scramble, bool indent, bool utf8, unsigned codePage,
                        char separator) const {
  if (!path || !*path) return false;
  int cp = os::CP_UTF8;
  if (!utf8) {
    cp = codePage == kCodePageAnsi ? os::kAnsiCodePage : static_cast<int>(codePage);
    if (!os::IsKnownCodePage(cp)) return false;
  }
  os::AtomicFileWriter file(path);
  TextPieces out{file, cp, scramble};
  if (utf8) out.Put("\xEF\xBB\xBF");
  if (HasVdiExtension(path))
    out.Put(vdi::Export(*this));
  else
    out.Node(*this, indent ? 0 : -1, separator);
  out.Flush();
  return out.ok && file.Commit();
}

namespace {

// From this size on a text's UTF-8 check runs beside its parse.
constexpr size_t kCheckBesideBytes = 8 * 1024 * 1024;

// The text behind a UTF-8 mark, as DecodeFileText finds it (the mark is known by two bytes, three are
// dropped); empty for every other text, which is decoded from a read of the file instead.
std::string_view MappedUtf8Text(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != '\xEF' || bytes[1] != '\xBB') return {};
  return bytes.substr(std::min<size_t>(3, bytes.size()));
}

// The end of a piece of the text to check from at: at a byte that begins a character (or, in broken
// text, behind three continuation bytes), so the text is valid exactly when each piece is.
size_t CheckPieceEnd(std::string_view text, size_t at) {
  constexpr size_t kPiece = 1024 * 1024;
  if (text.size() - at <= kPiece) return text.size();
  size_t end = at + kPiece;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
  return end;
}

// A big text's UTF-8 check runs on a thread of its own while the text is parsed (a tenth of the
// read's time, most of it reading the text from memory), a piece at a time and between the pieces a
// region of the leaves made when fewer than a few are ready, so the check stays ahead of the parser
// (it takes the mapping's page faults) and the parser finds its regions made from the start. After the
// check the thread makes regions until the parse is over. None when no thread can be had.
std::future<bool> CheckBeside(std::string_view text, TreeRegionSupply& regions) {
  if (text.size() < kCheckBesideBytes) return {};
  try {
    return std::async(std::launch::async, [text, &regions] {
      bool valid = true;
      for (size_t at = 0; valid && at < text.size();) {
        const size_t end = CheckPieceEnd(text, at);
        valid = os::IsValidUtf8(text.substr(at, end - at));
        at = end;
        regions.TopUp();
      }
      try {
        regions.Fill();
      } catch (...) {  // the reader makes its own
      }
      return valid;
    });
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace

std::unique_ptr<CNode> CNode::ReadFromFile(const char* path, bool scrambled, char separator, bool* isUnicode,
                                           unsigned codePage) {
  if (path && !scrambled && !HasVdiExtension(path)) {
    // A small file is populated at once; a big one's pages are met first by its UTF-8 check beside the
    // parser, which takes the faults.
    os::MappedFile mapped;
    if (mapped.Map(path, kCheckBesideBytes)) {
      const std::string_view text = MappedUtf8Text(mapped.view());
      // A text that is not valid UTF-8 is read and decoded below, whatever its parse gave.
      TreeRegionSupply regions;
      std::future<bool> beside = text.empty() ? std::future<bool>() : CheckBeside(text, regions);
      struct StopRegions {  // before the helper is waited for, however the parse ends
        TreeRegionSupply& regions;
        ~StopRegions() { regions.Stop(); }
      } stopRegions{regions};
      if (!text.empty() && (beside.valid() || os::IsValidUtf8(text))) {
        if (isUnicode) *isUnicode = true;
        auto root = std::make_unique<CNode>();
        const char* pos = text.data();
        ReadState state(text.size(), beside.valid() ? &regions : nullptr);
        try {
          root->ReadTree(pos, separator, state);
        } catch (const CExcRead&) {
          regions.Stop();
          if (!beside.valid() || beside.get()) throw;
          root.reset();
        }
        regions.Stop();
        if (root && (!beside.valid() || beside.get())) return root;
      }
    }
  }
  os::FileBytes bytes;
  if (!mvk::ReadFileText(bytes, path)) return nullptr;
  if (isUnicode) *isUnicode = mvk::StartsWithUnicodeMark(bytes.view().substr(0, 3), scrambled);
  std::string converted;
  // Valid UTF-8 is parsed where it was read; only other texts are decoded into a second buffer.
  std::string_view text = mvk::DecodeFileText(bytes, codePage, scrambled, converted);
  if (HasVdiExtension(path)) return vdi::Import(std::string(text));
  auto root = std::make_unique<CNode>();
  const char* pos = text.data();
  ReadState state(text.size());
  root->ReadTree(pos, separator, state);  // a CExcRead frees the partial tree on its way out
  return root;
}

namespace {

void ShowReadError(const std::string& path, const std::string& detail) {
  std::string text = getLangText("Fehler beim Lesen der Datei:");
  text += "\n" + path + "\nError: " + detail;
  os::AfxMessageBox(text, os::MB_ICONSTOP);
}

}  // namespace

int TreeItems::ReadFromFile(const std::string& path, std::unique_ptr<CNode>& out, int quiet) {
  const bool scrambled = !path.empty() && (path.back() == 'x' || path.back() == 'X');
  try {
    errno = 0;
    std::unique_ptr<CNode> root = CNode::ReadFromFile(path.c_str(), scrambled, ':', nullptr, 0);
    const int error = errno;
    if (root) {
      out = std::move(root);
      return 1;
    }
    uint32_t code = os::ERROR_SUCCESS;
    if (!os::FileExists(path))
      code = os::ErrorFromErrno(ENOENT, path);
    else if (os::IsDirectory(path))
      code = os::ERROR_ACCESS_DENIED;
    else if (error != 0)
      code = os::ErrorFromErrno(error, path);
    if (!quiet && code != os::ERROR_FILE_NOT_FOUND) ShowReadError(path, std::to_string(code));
    return 0;
  } catch (const CExcRead& e) {
    if (!quiet) ShowReadError(path, e.message);
    return 0;
  }
}

int TreeItems::ReadFromString(const std::string& text, std::unique_ptr<CNode>& out, int quiet) {
  out = std::make_unique<CNode>();
  try {
    const char* pos = text.c_str();
    out->ReadFromMem(pos, ':');
    return 1;
  } catch (const CExcRead& e) {
    if (!quiet) os::AfxMessageBox(e.message, os::MB_ICONSTOP);
    return 0;
  }
}
