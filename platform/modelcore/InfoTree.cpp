#include "modelcore/InfoTree.h"

#include "os/Directory.h"
#include "os/FileSystem.h"

#include <cstring>

namespace {

constexpr size_t kMaxInfoFileSize = 16u << 20;
constexpr size_t kMaxInfoDepth = 64;

std::string_view TrimInfoLine(std::string_view line) {
  const char* blanks = " \t\r\v\f";
  const size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

bool RefuseInfoText(std::string* error, size_t line, const char* reason) {
  if (error) *error = "line " + std::to_string(line) + ": " + reason;
  return false;
}

// The next item of that name after previous (from the first when null).
template <typename T>
const T* FindInfoItemAfter(const std::vector<std::unique_ptr<T>>& items, std::string_view name,
                           const T* previous) {
  bool after = previous == nullptr;
  for (const auto& item : items) {
    if (after && item->GetName() == name) return item.get();
    if (item.get() == previous) after = true;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> mvkInfoLeaf::GetValues(char separator) const {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = value_.find(separator, start);
    fields.push_back(value_.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::string mvkInfoLeaf::GetFirstValue(char separator) const {
  return value_.substr(0, value_.find(separator));
}

mvkInfoNode* mvkInfoNode::AddChild(std::string name) {
  children_.push_back(std::make_unique<mvkInfoNode>(std::move(name)));
  return children_.back().get();
}

std::vector<std::unique_ptr<mvkInfoNode>> mvkInfoNode::TakeChildren() {
  std::vector<std::unique_ptr<mvkInfoNode>> taken;
  taken.swap(children_);
  return taken;
}

mvkInfoLeaf* mvkInfoNode::AddLeaf(std::string name, std::string value) {
  leaves_.push_back(std::make_unique<mvkInfoLeaf>(std::move(name), std::move(value)));
  return leaves_.back().get();
}

const mvkInfoNode* mvkInfoNode::FindChild(std::string_view name, const mvkInfoNode* previous) const {
  return FindInfoItemAfter(children_, name, previous);
}

const mvkInfoLeaf* mvkInfoNode::FindLeaf(std::string_view name, const mvkInfoLeaf* previous) const {
  return FindInfoItemAfter(leaves_, name, previous);
}

std::string mvkInfoNode::GetLeafValue(std::string_view name) const {
  const mvkInfoLeaf* leaf = FindLeaf(name);
  return leaf ? leaf->GetFirstValue(':') : std::string();
}

std::unique_ptr<mvkInfoNode> mvkInfoNode::ReadFromText(std::string_view text, std::string* error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::unique_ptr<mvkInfoNode> root;
  std::vector<mvkInfoNode*> open;
  size_t lineNumber = 0;
  auto fail = [&](const char* reason) {
    RefuseInfoText(error, lineNumber, reason);
    return nullptr;
  };
  if (text.find('\0') != std::string_view::npos) return fail("zero byte");
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    const std::string_view line = TrimInfoLine(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return fail("node name without ']'");
      const std::string_view name = line.substr(1, line.size() - 2);
      if (name.substr(0, 5) == "ENDE_") {
        if (open.empty() || open.back()->GetName() != name.substr(5)) return fail("wrong end of a node");
        open.pop_back();
        continue;
      }
      if (open.empty()) {
        if (root) return fail("a second root node");
        root = std::make_unique<mvkInfoNode>(std::string(name));
        open.push_back(root.get());
      } else {
        if (open.size() >= kMaxInfoDepth) return fail("nesting too deep");
        open.push_back(open.back()->AddChild(std::string(name)));
      }
      continue;
    }
    if (open.empty()) return fail("text outside the root node");
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return fail("a leaf without name and ':'");
    open.back()->AddLeaf(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
  }
  if (!root) return fail("no root node");
  if (!open.empty()) return fail("node without its end");
  return root;
}

std::unique_ptr<mvkInfoNode> mvkInfoNode::ReadFromFile(const std::string& path, std::string* error) {
  os::FindData data;
  if (os::GetFileData(path, data) && data.size > kMaxInfoFileSize) {
    if (error) *error = "larger than 16 MB";
    return nullptr;
  }
  std::string text;
  if (!os::ReadFile(path, text)) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  return ReadFromText(text, error);
}
