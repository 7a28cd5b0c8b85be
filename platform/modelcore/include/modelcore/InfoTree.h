#pragma once
// ModelCore's information trees: named nodes with named text values, read from the bracket text form
// of its installation files ("desktop.info", the pipe tables):
//
//   [NAME]            opens a node            NAME:VALUE   a leaf; the value is the rest of the line
//   [ENDE_NAME]       closes the innermost    ; text       a comment line
//
// UTF-8 with an optional byte-order mark, LF or CR LF; blanks around a line are ignored, empty lines
// too. One root node; anything else, a leaf without ':', a wrong or missing end, nesting deeper than
// 64 levels, a zero byte or a file over 16 MB refuses the whole text.

#include "modelcore/Api.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MODELCORE_API mvkInfoLeaf {
 public:
  mvkInfoLeaf(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
  const std::string& GetName() const { return name_; }
  const std::string& GetRawData() const { return value_; }
  // The fields of the value split at the separator; the first one alone.
  std::vector<std::string> GetValues(char separator) const;
  std::string GetFirstValue(char separator = ':') const;

 private:
  std::string name_;
  std::string value_;
};

class MODELCORE_API mvkInfoNode {
 public:
  explicit mvkInfoNode(std::string name) : name_(std::move(name)) {}
  mvkInfoNode(const mvkInfoNode&) = delete;
  mvkInfoNode& operator=(const mvkInfoNode&) = delete;

  const std::string& GetName() const { return name_; }
  mvkInfoNode* AddChild(std::string name);
  mvkInfoLeaf* AddLeaf(std::string name, std::string value);
  const std::vector<std::unique_ptr<mvkInfoNode>>& Children() const { return children_; }
  const std::vector<std::unique_ptr<mvkInfoLeaf>>& Leaves() const { return leaves_; }
  // The child nodes leave this node and belong to the caller.
  std::vector<std::unique_ptr<mvkInfoNode>> TakeChildren();

  // The next child or leaf of that exact name after previous (from the first when null), else null.
  const mvkInfoNode* FindChild(std::string_view name, const mvkInfoNode* previous = nullptr) const;
  const mvkInfoLeaf* FindLeaf(std::string_view name, const mvkInfoLeaf* previous = nullptr) const;
  // The first ':'-field of the first leaf of that name; empty when there is none.
  std::string GetLeafValue(std::string_view name) const;

  // The tree of a text or a file; null and the reason (with its line) in error when refused.
  static std::unique_ptr<mvkInfoNode> ReadFromText(std::string_view text, std::string* error = nullptr);
  static std::unique_ptr<mvkInfoNode> ReadFromFile(const std::string& path, std::string* error = nullptr);

 private:
  std::string name_;
  std::vector<std::unique_ptr<mvkInfoNode>> children_;
  std::vector<std::unique_ptr<mvkInfoLeaf>> leaves_;
};
