#pragma once
// The reading side of the VDI 3805 valve import (sheet 2): the data sets of a source folder, the
// articles of one valve category of a data set and, per article, the records the conversion needs.
// Records are lines of ';'-fields recognised by how the line begins. The source is read once per
// import and kept; each load replaces what it fills.

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class CVdiRecordStore {
 public:
  static constexpr int kTwoDigit = 1;    // ".tga" sources
  static constexpr int kThreeDigit = 2;  // any other
  static constexpr int kTypeCount = 13;
  // The held record types: 160, then the twelve that make up a variant's version text.
  static constexpr std::array<int, kTypeCount> kTypes = {160, 200, 250, 260, 300, 350, 360,
                                                         400, 450, 460, 500, 550, 560};

  // Every file the pattern ("<folder>/*.<ext>") finds is scanned for records 010: one data set each,
  // "<path>;<name>", the name the file's name without its extension (field 3 of the record when the
  // file name has no ".").
  explicit CVdiRecordStore(const std::string& pattern);

  // Field n (from 1); the last field when the line has fewer; one trailing "." removed.
  static std::string getField(const std::string& line, int n);

  int dataSetCount() const { return static_cast<int>(dataSetPaths_.size()); }
  std::string getDataSetEntry(int i) const { return getDataSetPath(i) + ";" + getDataSetName(i); }
  // Kept apart: a path may hold a ';'.
  const std::string& getDataSetPath(int i) const { return dataSetPaths_.at(static_cast<size_t>(i)); }
  const std::string& getDataSetName(int i) const { return dataSetNames_.at(static_cast<size_t>(i)); }
  const std::string& getSourcePath() const { return sourcePath_; }

  // The source (a readable file, else a data-set name) and the articles of the pass's category
  // (pass 0: 1, 1: 2, 2: 4, 3: 5).
  void loadDataSet(const std::string& source, int pass);
  int articleCount() const { return static_cast<int>(articles_.size()); }
  const std::string& getArticle(int i) const { return articles_.at(static_cast<size_t>(i)); }

  // The records of the article of that name; the number of lines taken (0 when none).
  int loadArticle(const std::string& name);
  int articleRecordCount() const { return static_cast<int>(articleRecords_.size()); }
  const std::string& getArticleRecord(int i) const { return articleRecords_.at(static_cast<size_t>(i)); }
  int variantCount() const { return static_cast<int>(variants_.size()); }
  const std::string& getVariant(int i) const { return variants_.at(static_cast<size_t>(i)); }
  std::string getVariantText(int i) const;

  // Held unless a record of the type with an equal field 3 is held already.
  bool addTypeRecord(int type, const std::string& line);
  // The held record of the type whose index number (field 2) is n; empty when none or n < 0.
  std::string findTypeRecord(int type, int n) const;
  // The digits of the type's index in a reference key; "??" for a type without a place.
  std::string getReference(const std::string& key, int type) const;

  int layout = kTwoDigit;
  int sheet = 2;

 private:
  // The source's lines, read once per source path.
  const std::vector<std::string>* sourceLines();
  void collect(const std::string& prefix, int pass);

  std::string sourcePath_;
  std::string readPath_;
  bool readOk_ = false;
  std::vector<std::string> lines_;
  // Per article name of the source's groups the line of its first 110 record; built on first use.
  std::unordered_map<std::string, size_t> articleLines_;
  bool articleLinesMade_ = false;
  int articleLinesLayout_ = 0;
  std::vector<std::string> dataSetPaths_;
  std::vector<std::string> dataSetNames_;
  std::vector<std::string> articles_;
  std::vector<std::string> articleRecords_;
  std::vector<std::string> variantTexts_;
  std::vector<std::string> variants_;
  std::array<std::vector<std::string>, kTypeCount> typeRecords_;
};

// Whether a line begins with a text.
inline bool vdiBegins(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}
// The leading integer of a text (0 when none).
int vdiLeadingInt(const std::string& text);
