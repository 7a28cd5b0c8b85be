#pragma once

#include "CompactText.h"
#include "ToolshelfApi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// The data tree: named nodes (CNode) that carry named values (CLeaf). A leaf's value is one text that
// may hold several fields joined by a separator (multi-value text, MvkSubStr.h). Text forms: bracket
// form and simple XML form; files ending in ".vdi" are VDI 3805 record lines.
//
// Names are interned in a process-wide pool: items that share a name share one copy of its text.
// The multi-value cursor and accumulator of the leaves are process-wide as well (mvkSubStrUtil), so
// two reading or two writing sequences must not interleave. User-interface thread only.

// The tree reader's error: one of the fixed texts below.
class TOOLSHELF_API CExcRead {
 public:
  explicit CExcRead(const char* text) : message(text) {}
  const char* message;
};

namespace treetext {
inline constexpr const char* kNoStartBracket = "Start bracket [ not found!";
inline constexpr const char* kNoEndBracket = "EOF reached before end bracket ] found!";
inline constexpr const char* kWrongEnd = "Wrong ending node!";
inline constexpr const char* kLeafIncomplete = "EOF reached before leaf complete!";
inline constexpr const char* kTooDeep = "Nesting too deep!";
// Deeper nesting is refused instead of exhausting the stack.
inline constexpr int kMaxDepth = 1000;
}  // namespace treetext

namespace treelist {
// The memory of a node's lists of children and leaves: while a big tree text is read on this thread,
// cut from the reader's blocks (pages its helper thread has already touched), else from the heap.
TOOLSHELF_API void* Allocate(std::size_t bytes);
TOOLSHELF_API void Free(void* list) noexcept;

template <typename T>
struct Allocator {
  static_assert(alignof(T) <= 8);
  using value_type = T;
  Allocator() = default;
  template <typename U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > (SIZE_MAX >> 1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* list, std::size_t) noexcept { Free(list); }
  template <typename U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};
}  // namespace treelist

class TOOLSHELF_API CTreeItem {
 public:
  enum : int { kNode = 1, kLeaf = 2 };

  CTreeItem();
  virtual ~CTreeItem();
  CTreeItem(const CTreeItem&) = default;
  CTreeItem& operator=(const CTreeItem&) = default;

  virtual int GetType() const = 0;
  // Exact length of the item's text form at this indent (-1: no tabs), without a terminating zero.
  virtual size_t GetMemSize(int indent) const = 0;
  // Writes the text form at pos, advances it, puts a zero at pos (not counted); the count written.
  virtual size_t WriteToMem(char*& pos, int indent, char separator) const = 0;
  // Parses the text form at pos (zero-terminated) into this item and advances pos; throws CExcRead.
  virtual size_t ReadFromMem(const char*& pos, char separator) = 0;
  // One line per item to the debugger output.
  virtual void Dump(int indent) const = 0;

  // A null or empty name leaves the name unchanged.
  void SetName(const char* name) { SetName(std::string_view(name ? name : "")); }
  void SetName(const std::string& name) { SetName(std::string_view(name)); }
  void SetName(std::string_view name);
  const std::string& GetName() const { return *name_; }

  // The item's text form without tabs under "MARVEK_TREEITEM_NODE" or "MARVEK_TREEITEM_LEAF".
  bool WriteToClipBoard(char separator) const;

  // Leaves and nodes come from blocks the library keeps, not from a heap block each: trees hold
  // millions of leaves.
  static void* operator new(std::size_t size);
  static void operator delete(void* item, std::size_t size);

 protected:
  explicit CTreeItem(const std::string* name) : name_(name) {}
  const std::string* name_;
};

class TOOLSHELF_API CLeaf : public CTreeItem {
 public:
  // A non-empty value is stored unchanged when raw, else escaped as one field.
  explicit CLeaf(const char* name = nullptr, const char* value = nullptr, bool raw = false);

  int GetType() const override { return kLeaf; }
  size_t GetMemSize(int indent) const override;
  size_t WriteToMem(char*& pos, int indent, char separator) const override;
  size_t ReadFromMem(const char*& pos, char separator) override;
  void Dump(int indent) const override;

  std::string GetRawData() const { return value_.str(); }
  std::string_view GetRawView() const { return value_.view(); }
  void SetRawData(std::string_view value) { value_.assign(value); }

  // Reading fields through the process-wide cursor; each returns true when more text follows.
  bool InitGetValues(char separator) const;
  void GetValueInit(char separator) const;
  bool GetFirstValue(std::string& out, char separator) const;
  bool GetFirstValue(int& out, char separator, bool force) const;
  bool GetFirstValue(double& out, char separator, bool force) const;
  bool GetNextValue(std::string& out) const;
  bool GetNextValue(int& out, bool force) const;
  bool GetNextValue(double& out, bool force) const;
  bool GetNextValue(bool& out, bool force) const;
  std::string GetOnlyValue(char separator) const;
  int GetOnlyValueI(char separator, bool force) const;
  // Field index (1-based); true when it is not empty.
  bool GetValue(int index, std::string& out, char separator) const;
  std::string GetStrLeafValue(int index, char separator, const char* defaultValue) const;
  int GetIntLeafValue(int index, char separator, int defaultValue) const;
  double GetDblLeafValue(int index, char separator, double defaultValue) const;

  // Writing fields through the process-wide accumulator; only ExitSetValues (SetLastValue,
  // SetOnlyValue) stores into the leaf it is called on.
  static void InitSetValues(char separator);
  void SetFirstValue(const char* value, char separator);
  void SetFirstValue(int value, const char* format, char separator);
  void SetFirstValue(double value, const char* format, char separator);
  void SetNextValue(const char* value);
  void SetNextValue(int value, const char* format);
  void SetNextValue(double value, const char* format);
  void ExitSetValues();
  void SetAccumulatedValue() { ExitSetValues(); }
  void SetLastValue(const char* value);
  void SetOnlyValue(const char* value, char separator);

 private:
  friend class CNode;  // the tree reader fills leaves directly
  friend class TreeLeafCutter;
  // The reader's leaf: a pooled name, the value as it stands.
  CLeaf(const std::string& name, std::string_view value) : CTreeItem(&name), value_(value) {}
  mvk::CompactText value_;
};

class TOOLSHELF_API CNode : public CTreeItem {
 public:
  // A position in a node's children or leaves; 0 is none.
  using POSITION = size_t;

  explicit CNode(const char* name = nullptr);
  CNode(const CNode& other);
  // Replaces children and leaves by deep copies of other's, and the name; keeps this node's XML flag.
  CNode& operator=(const CNode& other);
  ~CNode() override;

  int GetType() const override { return kNode; }
  size_t GetMemSize(int indent) const override;
  size_t WriteToMem(char*& pos, int indent, char separator) const override;
  size_t ReadFromMem(const char*& pos, char separator) override;
  void Dump(int indent) const override;

  // Building. The node owns what it is given. A child added takes this node's XML flag.
  CNode* AddChild(std::unique_ptr<CNode> child);
  CNode* AddChild(const char* name);
  // Right after previous; at the head when previous is null or not a child. Keeps the child's flag.
  CNode* InsertChild(std::unique_ptr<CNode> child, CNode* previous);
  CLeaf* AddLeaf(std::unique_ptr<CLeaf> leaf);
  CLeaf* AddLeaf(const char* name, const char* value, bool raw = false);
  CLeaf* AddLeaf(const char* name, int value, bool raw = false);
  CLeaf* AddLeaf(const char* name, double value, bool raw = false);
  // keep: the item leaves the node undeleted and belongs to the caller from then on.
  bool DeleteChild(CNode* child, bool keep = false);
  bool DeleteLeaf(CLeaf* leaf, bool keep = false);
  std::unique_ptr<CNode> DetachChild(CNode* child);
  std::unique_ptr<CLeaf> DetachLeaf(CLeaf* leaf);
  void DeleteAllChildren(bool keep = false);
  void DeleteAllLeaves(bool keep = false);
  void setSimpleXML(bool simple) { simpleXml_ = simple; }
  bool isSimpleXML() const { return simpleXml_; }

  // Access and iteration.
  unsigned NrOfChildren() const { return static_cast<unsigned>(children_.size()); }
  unsigned NrOfLeaves() const { return static_cast<unsigned>(leaves_.size()); }
  CNode* GetChild(unsigned index) const;
  CLeaf* GetLeaf(unsigned index) const;
  CNode* GetFirstChild();
  CNode* GetNextChild();
  CLeaf* GetFirstLeaf();
  CLeaf* GetNextLeaf();
  CNode* GetLastChild() const;
  POSITION GetFirstChildPos();
  POSITION GetFirstLeafPos();
  CNode* GetNextChild(POSITION& pos);
  CLeaf* GetNextLeaf(POSITION& pos);
  POSITION GetChildPos(const CNode* child) const;
  CNode* FindChild(const char* name, const CNode* previous = nullptr, bool noCase = false) const;
  CLeaf* FindLeaf(const char* name, const CLeaf* previous = nullptr, bool noCase = false) const;
  CNode* FindChildByAttributeValue(const char* nodeName, const char* leafName, const char* value,
                                   const CNode* previous = nullptr) const;

  // Leaf fields by path: child names each ended by a backslash ("A\B\"); null or empty: this node.
  std::string GetStrLeafValue(const char* path, const char* leafName, int index, char separator,
                              const char* defaultValue);
  int GetIntLeafValue(const char* path, const char* leafName, int index, char separator, int defaultValue);
  double GetDblLeafValue(const char* path, const char* leafName, int index, char separator,
                         double defaultValue);
  // Creates missing nodes and the leaf; other fields keep their text, missing ones are added empty.
  // False only for a non-empty path without a backslash, which names no node.
  bool SetStrLeafValue(const char* path, const char* leafName, int index, const char* value, char separator);
  bool SetIntLeafValue(const char* path, const char* leafName, int index, int value, const char* format,
                       char separator);
  bool SetDblLeafValue(const char* path, const char* leafName, int index, double value, const char* format,
                       char separator);

  // Text forms. indent: tabs (true) or none; written as UTF-8 with its mark when utf8, else in
  // codePage (0: the ANSI code page). Files are written atomically.
  bool WriteToString(std::string& out, bool scramble, bool indent, bool utf8, unsigned codePage,
                     char separator) const;
  bool WriteToFile(const char* path, bool scramble, bool indent, bool utf8, unsigned codePage,
                   char separator) const;
  // Null when the file cannot be opened (or a ".vdi" file does not start with a 010 record); a
  // format error throws CExcRead.
  static std::unique_ptr<CNode> ReadFromFile(const char* path, bool scrambled, char separator,
                                             bool* isUnicode = nullptr, unsigned codePage = 0);

 private:
  friend class TreeItems;
  struct ReadState;
  struct ReadSink;
  struct TextPieces;
  void ReadTree(const char*& pos, char separator, ReadState& state);
  // The XML form of a node with one leaf and no children: one line.
  bool IsOneLine() const;
  void WriteHead(char*& pos, int indent) const;
  void WriteFoot(char*& pos, int indent) const;
  void CopyFrom(const CNode& other);
  CNode* WalkPath(const char* path, bool create);

  template <typename T>
  using ItemList = std::vector<std::unique_ptr<T>, treelist::Allocator<std::unique_ptr<T>>>;
  ItemList<CNode> children_;
  ItemList<CLeaf> leaves_;
  POSITION childCursor_ = 0;
  POSITION leafCursor_ = 0;
  bool simpleXml_ = false;
};

// The text form item by item, for files too big to hold as a tree: ReadTreeText hands out what
// CNode::ReadFromMem would build from the node at pos (same checks, same CExcRead) and leaves pos
// behind it. Names and values are views into the text.
class TOOLSHELF_API CTreeTextEvents {
 public:
  virtual ~CTreeTextEvents();
  virtual void NodeBegins(std::string_view name) = 0;
  // The value as it stands in the text, as CLeaf::GetRawView gives it.
  virtual void Leaf(std::string_view name, std::string_view rawValue) = 0;
  virtual void NodeEnds() = 0;
};
TOOLSHELF_API void ReadTreeText(const char*& pos, char separator, CTreeTextEvents& events);

// The bracket form written item by item, byte for byte as WriteToString writes a tree of the same
// items with tabs and ':'; the leaves of a node come before its child nodes, as a tree writes them.
class TOOLSHELF_API CTreeTextWriter {
 public:
  explicit CTreeTextWriter(std::string& out) : out_(out) {}
  // Null writes the empty name, as CNode(nullptr) has it.
  void BeginNode(const char* name);
  // As CLeaf(name, value) stores it: the value escaped as one field.
  void Leaf(const char* name, const char* value);
  // The value as it is, for values that are already in the text form (several fields).
  void RawLeaf(const char* name, const char* value);
  void EndNode();

 private:
  std::string& out_;
  std::vector<std::string> open_;
};

// The tree file readers every module calls; errors are shown unless quiet.
class TOOLSHELF_API TreeItems {
 public:
  // 1 and a new root in out, or 0 (out unchanged). A name ending in 'x' is read unscrambled.
  static int ReadFromFile(const std::string& path, std::unique_ptr<CNode>& out, int quiet);
  // 1, or 0 after a format error; out always receives the new root (partly read after an error).
  static int ReadFromString(const std::string& text, std::unique_ptr<CNode>& out, int quiet);
};
