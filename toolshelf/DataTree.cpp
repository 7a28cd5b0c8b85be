/*
 * Keeps a tree of named nodes that own child nodes and named leaves, where a leaf holds one text
 * made of fields joined by a separator. Names are interned in a process-wide pool, so an item
 * stores just a pointer to its name. Leaf fields are read and written through a cursor and a
 * joiner shared by the leaves: a first or init call must come before the next calls, and work on
 * another leaf in between redirects them. Each node also has one cursor for its children and one
 * for its leaves, which insertion and removal keep in step. The path methods walk from a node to a
 * leaf and then work on a single field.
 */
#include "DataTree.h"

#include "MvkStrUtil.h"
#include "MvkSubStr.h"
#include "TreeInternal.h"
#include "os/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {

// Hashes a string_view, and the transparent tag lets the pool be searched without first building a
// std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The process-wide name pool; entries live until the library unloads. Node-based, so the pooled
// strings never move.
std::unordered_set<std::string, NameHash, std::equal_to<>>& NamePool() {
  static std::unordered_set<std::string, NameHash, std::equal_to<>> pool(37);
  return pool;
}

// Gives unnamed items a name to point at, so name_ is not null even before SetName.
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

// Lower case of the Latin letters, including those of Latin-1, for comparing names without case.
char32_t Fold(char32_t c) {
  // Adding 0x20 turns 0xC4 into 0xE4 just as it turns 'A' into 'a'. 0xD7 lies inside the Latin-1
  // range but is the multiplication sign, which has no lower case.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

// Decodes ASCII and two-byte UTF-8 and moves p past what it used; p must be before end. The bytes
// C3 84 give (3 << 6) | 4 = 0xC4, which Fold can then lower.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
  unsigned char c = *p++;
  // The last byte is returned as it is, so the test of a following byte does not read past the
  // end.
  if (c < 0x80 || p >= end) return c;
  if ((c & 0xE0) == 0xC0 && (*p & 0xC0) == 0x80) return ((c & 0x1F) << 6) | (*p++ & 0x3F);
  // The offset lifts the byte above the range that Fold changes.
  return 0x100 + c;  // other sequences compare byte by byte
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  const auto *ea = pa + a.size(), *eb = pb + b.size();
  while (pa < ea && pb < eb)
    if (Fold(NextCodePoint(pa, ea)) != Fold(NextCodePoint(pb, eb))) return false;
  // Both texts must end together: "ab" and "abc" agree for two characters, but the second has one
  // left.
  return pa == ea && pb == eb;
}

bool NameMatches(const std::string& itemName, const char* name, bool noCase) {
  // A null name searches for items whose name is empty.
  if (!name) name = "";
  return noCase ? EqualNoCase(itemName, name) : itemName == name;
}

// A printf format is used only when it holds exactly one conversion that fits the value's kind
// ('i' integer, 'f' floating point); otherwise the default format is taken.
const char* CheckedFormat(const char* format, char kind, const char* fallback) {
  if (!format) return fallback;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    // For kind 'i', "%05d" and "%% %d" pass, while "%s", "%ld" and "%d of %d" give the fallback. A
    // '*' width is refused too, since it would need a second argument.
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // A format that ends inside a conversion must be caught here, because strchr would find the
    // terminating zero in the allowed list and accept it.
    if (!*p) return fallback;
    const char* allowed = kind == 'i' ? "diouxXc" : "fFeEgGaA";
    if (!std::strchr(allowed, *p)) return fallback;
    ++conversions;
  }
  return conversions == 1 ? format : fallback;
}

std::string FormatInt(int value, const char* format) {
  char text[128];
  // snprintf cuts off at the buffer size and still terminates, so a large width shortens the text
  // instead of overrunning it.
  std::snprintf(text, sizeof text, CheckedFormat(format, 'i', "%d"), value);
  return text;
}

std::string FormatDouble(double value, const char* format) {
  const char* f = CheckedFormat(format, 'f', "%f");
  char text[512];
  std::snprintf(text, sizeof text, f, value);
  std::string s = text;
  // Zeros are dropped just from a text with a point, so "100" keeps its own. The point itself
  // stays: 2.5 becomes "2.5", but 3 becomes "3.".
  if (std::strcmp(f, "%.0f") != 0 && s.find('.') != std::string::npos)
    while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

template <typename List, typename T>
size_t IndexOf(const List& items, const T* item) {
  // Items are compared by address, not by name. The list size as result means not found, and
  // callers test for it.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return i;
  return items.size();
}

// Where a search that goes on from previous starts: just after it, at the start without one, at the
// end when previous is not in the list.
template <typename List, typename T>
size_t StartAfter(const List& items, const T* previous) {
  if (!previous) return 0;
  size_t at = IndexOf(items, previous);
  // With five items, a previous at index 2 gives 3, and an unknown one gives 5, which leaves the
  // caller's loop nothing to do.
  return at == items.size() ? at : at + 1;
}

// The next item after previous with the name.
template <typename List, typename T>
T* FindNamed(const List& items, const char* name, const T* previous, bool noCase) {
  // Passing the last hit back as previous walks through all items that share a name.
  for (size_t i = StartAfter(items, previous); i < items.size(); ++i)
    if (NameMatches(items[i]->GetName(), name, noCase)) return items[i].get();
  return nullptr;
}

}  // namespace

// ---- CTreeItem

CTreeItem::CTreeItem() : name_(&EmptyName()) {}
CTreeItem::~CTreeItem() = default;

// Returns the one pooled copy of a name. The reference stays valid as the pool grows, so items can
// keep its address.
const std::string& InternTreeName(std::string_view name) {
  auto& pool = NamePool();
  auto it = pool.find(name);
  if (it == pool.end()) it = pool.emplace(name).first;
  return *it;
}

void CTreeItem::SetName(std::string_view key) {
  // An empty key leaves the present name in place, so a name can be replaced but not cleared this
  // way.
  if (key.empty()) return;
  name_ = &InternTreeName(key);
}

// ---- CLeaf

CLeaf::CLeaf(const char* name, const char* value, bool raw) {
  SetName(name);
  // Raw text is stored as given and may already hold several joined fields. Other text passes
  // through the joiner as a single field with ':' as separator. A null or empty value leaves the
  // leaf empty.
  if (value && *value) {
    if (raw)
      value_.assign(value);
    else
      SetOnlyValue(value, ':');
  }
}

// Sets the shared cursor to the start of this value and tells whether there is any text to read.
bool CLeaf::InitGetValues(char separator) const {
  mvkSubStrUtil::GetInit(value_.c_str(), separator);
  return !value_.empty();
}

void CLeaf::GetValueInit(char separator) const {
  mvkSubStrUtil::GetInit(value_.c_str(), separator);
}

// Restarts the cursor and takes the first field, leaving the cursor there for GetNextValue to go
// on.
bool CLeaf::GetFirstValue(std::string& out, char separator) const {
  GetValueInit(separator);
  return mvkSubStrUtil::Get(out);
}

bool CLeaf::GetFirstValue(int& out, char separator, bool force) const {
  GetValueInit(separator);
  return mvkSubStrUtil::Get(out, force);
}

bool CLeaf::GetFirstValue(double& out, char separator, bool force) const {
  GetValueInit(separator);
  return mvkSubStrUtil::Get(out, force);
}

// Continues wherever the shared cursor stands; the leaf it is called on plays no part in the
// choice of text.
bool CLeaf::GetNextValue(std::string& out) const {
  return mvkSubStrUtil::Get(out);
}
bool CLeaf::GetNextValue(int& out, bool force) const {
  return mvkSubStrUtil::Get(out, force);
}
bool CLeaf::GetNextValue(double& out, bool force) const {
  return mvkSubStrUtil::Get(out, force);
}
bool CLeaf::GetNextValue(bool& out, bool force) const {
  return mvkSubStrUtil::Get(out, force);
}

// Returns the first field even if more follow; the result of the read is ignored, and out starts
// empty.
std::string CLeaf::GetOnlyValue(char separator) const {
  std::string out;
  GetFirstValue(out, separator);
  return out;
}

int CLeaf::GetOnlyValueI(char separator, bool force) const {
  // Starts at 0, which is returned when the read leaves it untouched.
  int v = 0;
  GetFirstValue(v, separator, force);
  return v;
}

bool CLeaf::GetValue(int index, std::string& out, char separator) const {
  out = mvkStrUtil::GetSubStr(value_.c_str(), index, separator);
  // An empty field is reported like a missing one; GetStrLeafValue can tell them apart.
  return !out.empty();
}

namespace {

// Positions the shared cursor on field index of value; false when that field does not exist.
bool SeekField(const mvk::CompactText& value, int index, char separator) {
  if (value.empty()) return false;
  mvkSubStrUtil::GetInit(value.c_str(), separator);
  bool more = true;
  std::string skipped;
  // Fields count from 1, so index 3 skips two, and the result of the last skip says whether a
  // third is there. An index of 1 or less skips none.
  for (int i = 1; i < index; ++i) more = mvkSubStrUtil::Get(skipped);
  return more;
}

// The item under a 1-based cursor, moving the cursor on; 0 is past the end and stays there.
template <typename List>
auto* StepCursor(const List& items, size_t& cursor) {
  using T = typename List::value_type::element_type;
  // With three items the cursor runs 1, 2, 3 and then 0, so the item returned is the one before
  // the cursor's new place.
  if (cursor == 0 || cursor > items.size()) return cursor = 0, static_cast<T*>(nullptr);
  T* item = items[cursor - 1].get();
  cursor = cursor < items.size() ? cursor + 1 : 0;
  return item;
}

}  // namespace

std::string CLeaf::GetStrLeafValue(int index, char separator, const char* defaultValue) const {
  // The default stands in for a missing field, not for one that is there but empty. A null default
  // counts as an empty text.
  if (!SeekField(value_, index, separator)) return defaultValue ? defaultValue : "";
  std::string out;
  mvkSubStrUtil::Get(out);
  return out;
}

int CLeaf::GetIntLeafValue(int index, char separator, int defaultValue) const {
  if (!SeekField(value_, index, separator)) return defaultValue;
  // Once the field exists the default is out of play, and v starts from 0 instead.
  int v = 0;
  mvkSubStrUtil::Get(v, true);
  return v;
}

double CLeaf::GetDblLeafValue(int index, char separator, double defaultValue) const {
  if (!SeekField(value_, index, separator)) return defaultValue;
  double v = 0;
  mvkSubStrUtil::Get(v, true);
  return v;
}

// Starts a new joined text in the shared joiner. The leaf keeps its old value until ExitSetValues.
void CLeaf::InitSetValues(char separator) {
  mvkSubStrUtil::AddInit(separator);
}

void CLeaf::SetFirstValue(const char* value, char separator) {
  mvkSubStrUtil::AddInit(separator);
  mvkSubStrUtil::Add(value);
}

void CLeaf::SetFirstValue(int value, const char* format, char separator) {
  SetFirstValue(FormatInt(value, format).c_str(), separator);
}

void CLeaf::SetFirstValue(double value, const char* format, char separator) {
  SetFirstValue(FormatDouble(value, format).c_str(), separator);
}

void CLeaf::SetNextValue(const char* value) {
  mvkSubStrUtil::Add(value);
}
void CLeaf::SetNextValue(int value, const char* format) {
  SetNextValue(FormatInt(value, format).c_str());
}
void CLeaf::SetNextValue(double value, const char* format) {
  SetNextValue(FormatDouble(value, format).c_str());
}
// Stores the joined text in the leaf this is called on, whichever leaf the fields were added
// through.
void CLeaf::ExitSetValues() {
  std::string joined;
  mvkSubStrUtil::AddEnd(joined);
  value_.assign(joined);
}

void CLeaf::SetLastValue(const char* value) {
  SetNextValue(value);
  ExitSetValues();
}

// Replaces the whole value, including any further fields, with one field.
void CLeaf::SetOnlyValue(const char* value, char separator) {
  SetFirstValue(value, separator);
  ExitSetValues();
}

void CLeaf::Dump(int indent) const {
  // The depth is shown as bars, two levels as "||- name : value". A negative indent is raised to
  // 0, since as a string length it would become huge.
  std::string line(std::max(indent, 0), '|');
  line += "- " + GetName() + " : " + value_.str() + "\n";
  os::OutputDebugString(line);
}

// ---- CNode

CNode::CNode(const char* name) {
  SetName(name);
}

// Copies the whole subtree. The name needs no copy of its text, as both items point to the same
// pooled string.
CNode::CNode(const CNode& other) : CTreeItem(other) {
  CopyFrom(other);
}

CNode& CNode::operator=(const CNode& other) {
  if (this == &other) return *this;
  // Copy first: other may be a descendant of this node.
  CNode copy(other);
  name_ = other.name_;  // other may go with the old children
  children_ = std::move(copy.children_);
  leaves_ = std::move(copy.leaves_);
  // The children were added to the temporary copy under its flag, so they take over this node's
  // flag here.
  for (auto& child : children_) child->simpleXml_ = simpleXml_;
  // The cursors counted positions in the old lists.
  childCursor_ = leafCursor_ = 0;
  return *this;
}

void CNode::CopyFrom(const CNode& other) {
  children_.reserve(other.children_.size());
  // Copying a child runs the copy constructor again, which takes the recursion down to the last
  // level.
  for (const auto& child : other.children_) AddChild(std::make_unique<CNode>(*child));
  leaves_.reserve(other.leaves_.size());
  for (const auto& leaf : other.leaves_) AddLeaf(std::make_unique<CLeaf>(*leaf));
}

CNode::~CNode() = default;

// Takes ownership and returns a plain pointer for use while the node holds the child. A growing
// vector moves the owning pointers, not the nodes, so that pointer stays valid.
CNode* CNode::AddChild(std::unique_ptr<CNode> child) {
  if (!child) return nullptr;
  child->simpleXml_ = simpleXml_;
  children_.push_back(std::move(child));
  return children_.back().get();
}

CNode* CNode::AddChild(const char* name) {
  return AddChild(std::make_unique<CNode>(name));
}

CNode* CNode::InsertChild(std::unique_ptr<CNode> child, CNode* previous) {
  if (!child) return nullptr;
  size_t at = previous ? IndexOf(children_, previous) : children_.size();
  // The new child goes right after previous: behind index 1 it lands at 2, behind the last one at
  // the end. A null or unknown previous puts it at the front.
  at = at < children_.size() ? at + 1 : 0;
  // The cursor is one more than the index it returns next. At 3 it means index 2; after an
  // insertion at 1 that child is at index 3, so the cursor becomes 4.
  if (childCursor_ > at) ++childCursor_;  // the cursor stays on the child it would return next
  return children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(child))->get();
}

CLeaf* CNode::AddLeaf(std::unique_ptr<CLeaf> leaf) {
  if (!leaf) return nullptr;
  leaves_.push_back(std::move(leaf));
  return leaves_.back().get();
}

CLeaf* CNode::AddLeaf(const char* name, const char* value, bool raw) {
  return AddLeaf(std::make_unique<CLeaf>(name, value, raw));
}

CLeaf* CNode::AddLeaf(const char* name, int value, bool raw) {
  return AddLeaf(name, FormatInt(value, "%d").c_str(), raw);
}

CLeaf* CNode::AddLeaf(const char* name, double value, bool raw) {
  std::string text = FormatDouble(value, "%f");
  // FormatDouble turns 3 into "3.", and whole numbers are stored without that point; 3.5 is not
  // affected.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return AddLeaf(name, text.c_str(), raw);
}

// Hands the child and its ownership to the caller, or returns null when it is not a direct child.
std::unique_ptr<CNode> CNode::DetachChild(CNode* child) {
  size_t at = IndexOf(children_, child);
  if (at == children_.size()) return nullptr;
  std::unique_ptr<CNode> out = std::move(children_[at]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  // Removing a child before the cursor's target moves that target down one: with the cursor at 3,
  // removing index 0 or 1 gives 2. Removing index 2 leaves 3, now the following child. A walk can
  // therefore detach the child it just received.
  if (childCursor_ > at + 1) --childCursor_;
  // The target was the last child and is gone, so the walk is over.
  if (childCursor_ > children_.size()) childCursor_ = 0;
  return out;
}

std::unique_ptr<CLeaf> CNode::DetachLeaf(CLeaf* leaf) {
  size_t at = IndexOf(leaves_, leaf);
  if (at == leaves_.size()) return nullptr;
  std::unique_ptr<CLeaf> out = std::move(leaves_[at]);
  leaves_.erase(leaves_.begin() + static_cast<std::ptrdiff_t>(at));
  // Keeps a running walk over the leaves on its target, by the same arithmetic as in DetachChild.
  if (leafCursor_ > at + 1) --leafCursor_;
  if (leafCursor_ > leaves_.size()) leafCursor_ = 0;
  return out;
}

// With keep the child leaves the tree but is not destroyed, and the pointer passed in becomes the
// caller's to delete. False means it was not a child of this node.
bool CNode::DeleteChild(CNode* child, bool keep) {
  std::unique_ptr<CNode> out = DetachChild(child);
  if (!out) return false;
  if (keep) (void)out.release();  // the caller owns it now
  return true;
}

bool CNode::DeleteLeaf(CLeaf* leaf, bool keep) {
  std::unique_ptr<CLeaf> out = DetachLeaf(leaf);
  if (!out) return false;
  if (keep) (void)out.release();  // the caller owns it now
  return true;
}

void CNode::DeleteAllChildren(bool keep) {
  // Releasing first leaves the vector with empty owners, so clear destroys no child. The caller
  // must already hold the pointers, as none are returned.
  if (keep)
    for (auto& child : children_) (void)child.release();
  children_.clear();
  childCursor_ = 0;
}

void CNode::DeleteAllLeaves(bool keep) {
  if (keep)
    for (auto& leaf : leaves_) (void)leaf.release();
  leaves_.clear();
  leafCursor_ = 0;
}

CNode* CNode::GetChild(unsigned index) const {
  // Indexes count from 0, unlike the cursors and positions, and one past the end gives null.
  return index < children_.size() ? children_[index].get() : nullptr;
}
CLeaf* CNode::GetLeaf(unsigned index) const {
  return index < leaves_.size() ? leaves_[index].get() : nullptr;
}

// Restarts the node's single child cursor, so two walks over the same node's children at once
// disturb each other.
CNode* CNode::GetFirstChild() {
  childCursor_ = children_.empty() ? 0 : 1;
  return GetNextChild();
}

CNode* CNode::GetNextChild() {
  return StepCursor(children_, childCursor_);
}

CLeaf* CNode::GetFirstLeaf() {
  leafCursor_ = leaves_.empty() ? 0 : 1;
  return GetNextLeaf();
}

CLeaf* CNode::GetNextLeaf() {
  return StepCursor(leaves_, leafCursor_);
}

CNode* CNode::GetLastChild() const {
  return children_.empty() ? nullptr : children_.back().get();
}

CNode::POSITION CNode::GetFirstChildPos() {
  // A position is a cursor value, 1 for the first child and 0 for none, so a caller can loop while
  // it is not 0.
  return childCursor_ = children_.empty() ? 0 : 1;
}
CNode::POSITION CNode::GetFirstLeafPos() {
  return leafCursor_ = leaves_.empty() ? 0 : 1;
}

CNode* CNode::GetNextChild(POSITION& pos) {
  // The position is passed through the node's own cursor, so this also moves a walk made with the
  // version without arguments.
  childCursor_ = pos;
  CNode* child = GetNextChild();
  pos = childCursor_;
  return child;
}

CLeaf* CNode::GetNextLeaf(POSITION& pos) {
  leafCursor_ = pos;
  CLeaf* leaf = GetNextLeaf();
  pos = leafCursor_;
  return leaf;
}

// The position returned is that of the child itself, so GetNextChild with it yields this child
// first. It is 0 for a node that is not a child here.
CNode::POSITION CNode::GetChildPos(const CNode* child) const {
  size_t at = IndexOf(children_, child);
  return at < children_.size() ? at + 1 : 0;
}

CNode* CNode::FindChild(const char* name, const CNode* previous, bool noCase) const {
  return FindNamed(children_, name, previous, noCase);
}

CLeaf* CNode::FindLeaf(const char* name, const CLeaf* previous, bool noCase) const {
  return FindNamed(leaves_, name, previous, noCase);
}

CNode* CNode::FindChildByAttributeValue(const char* nodeName, const char* leafName, const char* value,
                                        const CNode* previous) const {
  for (size_t i = StartAfter(children_, previous); i < children_.size(); ++i) {
    CNode* child = children_[i].get();
    // A null node name accepts children of any name; the comparison heeds case.
    if (nodeName && child->GetName() != nodeName) continue;
    CLeaf* leaf = child->FindLeaf(leafName);
    // The first leaf of that name decides, and just its first ':' field is compared. Reading it
    // moves the shared field cursor. A null value looks for an empty one.
    if (leaf && leaf->GetOnlyValue(':') == (value ? value : "")) return child;
  }
  return nullptr;
}

// Follows names that each end in a backslash: "a\b\" leads to b under a, while "a\b" stops at a,
// because what follows the last backslash is ignored. An empty path is this node, and a path
// without a backslash gives null.
CNode* CNode::WalkPath(const char* path, bool create) {
  if (!path || !*path) return this;
  std::string_view rest(path);
  if (rest.find('\\') == std::string_view::npos) return nullptr;
  CNode* node = this;
  for (size_t slash = rest.find('\\'); slash != std::string_view::npos; slash = rest.find('\\')) {
    std::string name(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
    CNode* next = node->FindChild(name.c_str());
    if (!next) {
      // When creating, nodes added for the earlier parts of the path stay in the tree.
      if (!create) return nullptr;
      next = node->AddChild(name.c_str());
    }
    node = next;
  }
  return node;
}

std::string CNode::GetStrLeafValue(const char* path, const char* leafName, int index, char separator,
                                   const char* defaultValue) {
  CNode* node = WalkPath(path, false);
  // A missing node and a missing leaf both give the default, and nothing is created on the way.
  CLeaf* leaf = node ? node->FindLeaf(leafName) : nullptr;
  if (!leaf) return defaultValue ? defaultValue : "";
  return leaf->GetStrLeafValue(index, separator, defaultValue);
}

int CNode::GetIntLeafValue(const char* path, const char* leafName, int index, char separator,
                           int defaultValue) {
  CNode* node = WalkPath(path, false);
  CLeaf* leaf = node ? node->FindLeaf(leafName) : nullptr;
  return leaf ? leaf->GetIntLeafValue(index, separator, defaultValue) : defaultValue;
}

double CNode::GetDblLeafValue(const char* path, const char* leafName, int index, char separator,
                              double defaultValue) {
  CNode* node = WalkPath(path, false);
  CLeaf* leaf = node ? node->FindLeaf(leafName) : nullptr;
  return leaf ? leaf->GetDblLeafValue(index, separator, defaultValue) : defaultValue;
}

bool CNode::SetStrLeafValue(const char* path, const char* leafName, int index, const char* value,
                            char separator) {
  // Missing nodes on the path are created, then the leaf if needed. A path without a backslash is
  // refused before anything changes.
  CNode* node = WalkPath(path, true);
  if (!node) return false;
  CLeaf* leaf = node->FindLeaf(leafName);
  if (!leaf) leaf = node->AddLeaf(std::make_unique<CLeaf>(leafName));
  // Own reader and joiner: the leaves' shared cursor stays where it was.
  const std::string old = leaf->GetRawData();  // a copy: the leaf is rewritten below
  CMvkSubStr reader, joiner;
  bool more = reader.GetInit(old.c_str(), separator) || !old.empty();
  // At a line end the reader would hand out empty fields for ever: no value has more fields than
  // separators plus one.
  const int oldFields = static_cast<int>(std::count(old.begin(), old.end(), separator)) + 1;
  joiner.AddInit(separator);
  std::string field;
  // Copies the old fields and replaces number index, adding empty ones to reach it: "a:b" with
  // index 4 and "x" becomes a, b, empty, x. With index 1 the loop runs on past the replacement
  // until b is copied as well.
  for (int i = 1;; ++i) {
    field.clear();
    if (more) more = reader.Get(field) && i < oldFields;
    // A null value writes an empty field; the fields after it keep their numbers.
    joiner.Add(i == index ? (value ? value : "") : field.c_str());
    if (i >= index && !more) break;
  }
  std::string joined;
  joiner.AddEnd(joined);
  // The text is joined already, so it is stored raw; SetOnlyValue would treat it as one field.
  leaf->SetRawData(joined);
  return true;
}

bool CNode::SetIntLeafValue(const char* path, const char* leafName, int index, int value, const char* format,
                            char separator) {
  return SetStrLeafValue(path, leafName, index, FormatInt(value, format).c_str(), separator);
}

bool CNode::SetDblLeafValue(const char* path, const char* leafName, int index, double value,
                            const char* format, char separator) {
  return SetStrLeafValue(path, leafName, index, FormatDouble(value, format).c_str(), separator);
}

void CNode::Dump(int indent) const {
  std::string line(std::max(indent, 0), '|');
  line += "+ " + GetName() + "\n";
  os::OutputDebugString(line);
  // Leaves come before child nodes, both one bar deeper than their node.
  for (const auto& leaf : leaves_) leaf->Dump(indent + 1);
  for (const auto& child : children_) child->Dump(indent + 1);
}
