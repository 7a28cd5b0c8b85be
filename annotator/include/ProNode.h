#pragma once
// The bracket text tree of project nodes: named nodes with ordered child nodes and ordered string
// attributes, read from and written to bracket text ("[Name]" ... "[ENDE_Name]"), in memory or in
// files (UTF-8 with byte-order mark and a final zero byte; read also as UTF-16LE or code page 1252),
// optionally scrambled. Every deliverable links its own copy (static library mvkpronode); the value
// readers keep one read position per copy.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CProAttBase {
 public:
  CProAttBase(std::string attName, std::string attValue)
      : name(std::move(attName)), value(std::move(attValue)) {}

  std::string name;
  std::string value;
};

class CProNodeBase {
 public:
  CProNodeBase() = default;
  explicit CProNodeBase(std::string nodeName) : name(std::move(nodeName)) {}
  ~CProNodeBase();
  CProNodeBase(const CProNodeBase&) = delete;
  CProNodeBase& operator=(const CProNodeBase&) = delete;

  // Appends as the last child and returns it.
  CProNodeBase* AddNode(std::unique_ptr<CProNodeBase> node);
  CProNodeBase* AddNode(std::string nodeName);
  CProAttBase* AddAtt(std::string attName, std::string attValue);

  int NrOfNodes() const { return static_cast<int>(nodes_.size()); }
  int NrOfAtts() const { return static_cast<int>(atts_.size()); }
  // The child at index; null out of range, with reached (when given) set to the number of children.
  CProNodeBase* GetNodeAt(int index, int* reached = nullptr) const;
  CProAttBase* GetAttAt(int index) const;
  // The first attribute of exactly that name after `after` (from the first when null).
  CProAttBase* FindAtt(std::string_view attName, const CProAttBase* after = nullptr) const;
  // The first child of exactly that name after the child held in position (from the first when
  // position or *position is null); a found child is stored in *position.
  CProNodeBase* FindNode(std::string_view nodeName, CProNodeBase** position = nullptr) const;
  // Removes a direct child; deletes it unless keep is set (the caller then owns it). False when it
  // is no direct child.
  bool DeleteNode(CProNodeBase* node, bool keep = false);

  const std::vector<std::unique_ptr<CProNodeBase>>& Nodes() const { return nodes_; }
  const std::vector<std::unique_ptr<CProAttBase>>& Atts() const { return atts_; }

  // Bytes of the text form at a depth (negative: unindented), without a terminating zero.
  size_t GetTextLength(int depth) const;
  // Writes the text form into a buffer of GetTextLength + 1 bytes; returns the terminating zero.
  char* WriteToMem(char* buffer, int depth) const;
  // The text form, indented from depth 0 or not; false when it cannot be allocated.
  bool WriteToString(std::string& out, bool indented) const;
  // Byte-order mark, UTF-8 text and a zero byte, each byte shifted when scrambled; false when
  // writing fails.
  bool WriteToFile(std::FILE* file, bool scrambled, bool indented) const;
  // Writes a temporary file and renames it over path; false (the old file kept) when that fails.
  bool SaveFile(const std::string& path, bool scrambled, bool indented) const;

  // Reads one node from zero-terminated text at text, counting lines in line; the position after
  // the node, or null on an error (after its message).
  const char* ReadFromMem(const char* text, int& line);

  std::string name;

 private:
  std::vector<std::unique_ptr<CProNodeBase>> nodes_;
  std::vector<std::unique_ptr<CProAttBase>> atts_;
};
using ProNodePtr = std::unique_ptr<CProNodeBase>;

// The first node of a text (later text ignored); null after a parse error.
ProNodePtr ProNodeFromText(std::string_view text);
// The rest of an open file, its encoding by its byte-order mark (UTF-16LE, UTF-8, else code page 1252).
ProNodePtr ProNodeReadFile(std::FILE* file, bool scrambled);
ProNodePtr ProNodeLoadFile(const std::string& path, bool scrambled);
// The text of a file's bytes as ProNodeReadFile decodes them (UTF-8).
std::string ProNodeDecodeBytes(std::string_view bytes, bool scrambled);

// Field readers of ':'-separated values; one read position per deliverable. The value must stay
// alive while its fields are read.
void ProNodeSetTextPos(const char* text);
void ProNodeReadToken(std::string& out);
void ProNodeReadString(std::string& value, bool clearIfEmpty);
void ProNodeReadInt(int& value, bool takeEmpty);
void ProNodeReadDouble(double& value, bool takeEmpty);
void ProNodeReadFloat(float& value, bool takeEmpty);
