#pragma once
// One symbol tool-bar file: a data tree ("Root" with "Pages" of "Page" nodes holding "Symbol" nodes,
// and optional "Defaults") in the bracket form, or the simple XML form when the extension ends in
// 'x' or 'X'.

#include <cstdint>
#include <memory>
#include <string>

class CNode;

class CSymbolFile {
 public:
  explicit CSymbolFile(std::string path);
  ~CSymbolFile();
  CSymbolFile(const CSymbolFile&) = delete;
  CSymbolFile& operator=(const CSymbolFile&) = delete;

  // Reads the file; false (and reset) when it is no tree, has no "Pages" or no "Page" in them.
  bool Load();
  // A root "Root" with "Pages", one "Page" with an empty "DisplayName", written at once.
  bool CreateNew();
  // Writes the tree (atomically) in the file's form; false, the file as it was, for a tree that form
  // cannot give back (neither form has escapes).
  bool Save() const;
  // Frees the tree: page index -1, no defaults, no pages, no XML flag, time 0.
  void Reset();

  const std::string& GetPath() const { return path_; }
  CNode* GetRoot() const { return root_.get(); }
  // The root's "Pages"; null when not loaded.
  CNode* GetPages() const;
  CNode* GetDefaults() const { return defaults_; }
  int GetPageIndex() const { return pageIndex_; }
  void SetPageIndex(int index) { pageIndex_ = index; }
  int GetPageCount() const { return pageCount_; }
  bool IsXml() const { return xml_ != 0; }
  // The write time taken when the file was read.
  int64_t GetFileTime() const { return fileTime_; }

  // The file's last write time now; false when it cannot be read.
  static bool ReadWriteTime(const std::string& path, int64_t& time);
  // Whether a path names the XML form (its last character 'x' or 'X').
  static bool IsXmlPath(const std::string& path);

 private:
  std::string path_;
  std::unique_ptr<CNode> root_;
  CNode* defaults_ = nullptr;
  int pageIndex_ = -1;
  int pageCount_ = 0;
  int xml_ = 0;
  int64_t fileTime_ = 0;
};

// The integer (decimal, first ':' value) of the node's leaf; the default without node, leaf or value.
int GetIntLeaf(const CNode* node, const char* name, int defaultValue);
// Every leaf of the source set in the target: the value of a leaf of the same name, else a new leaf.
void MergeLeaves(const CNode& source, CNode& target);
