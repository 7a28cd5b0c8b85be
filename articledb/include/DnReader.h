#pragma once

// DATANORM 4 and 5 import into the current record's article tables. Version 3 files are refused.
// Every record type is read through a table of (field kind, width) per version; a text field longer
// than its width is cut there and the rest of it up to ';' is passed over, so it never shifts the
// fields behind it.

#include "ArticleDb.h"
#include "DnTextMap.h"
#include "os/FileSystem.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A file's bytes for the import: a regular file mapped, anything else read whole.
class ARTICLEDB_API DnFileBytes {
 public:
  bool Read(const std::string& path);
  std::string_view view() const { return mapped_.mapped() ? mapped_.view() : read_.view(); }
  bool empty() const { return view().empty(); }
  void Clear();

 private:
  os::MappedFile mapped_;
  os::FileBytes read_;
};

class ARTICLEDB_API CDnReader {
 public:
  // Looks up the article tables of the current record (language sub-tables when a data language is
  // set).
  CDnReader();
  // 1 when the file was read, 0 when it was refused or cannot be read. oem: code page 850 for files
  // without a byte-order mark, else 1252.
  int Load(const std::string& path, bool oem);

  // Field kinds of the record tables.
  enum Kind : unsigned char { kChar, kNumber, kText, kTextBoth, kTextLeft, kSkip };
  struct Field {
    Kind kind;
    unsigned short width;
  };

 private:
  struct Values;
  void ReadFields(const Field* fields, size_t count, Values& values);
  void Header(std::string_view line);
  void RecordA(Values& v);
  void RecordB(Values& v);
  void RecordC(Values& v);
  void RecordD(std::string_view first);
  void RecordText(std::string_view first, bool e);
  void RecordG(Values& v);
  void RecordR(Values& v);
  void RecordS(Values& v);
  void EnterGroups(MATHANDLE article, const std::string& main, const std::string& group,
                   const std::string& groupText, bool withText);
  CMatTableBody* MainGroupTable(const std::string& main);
  CMatTableBody* GroupTable(const std::string& main, CMatTableBody* mainTable, const std::string& group);
  void Finish(bool unicode);
  // The lines that continue a record: those starting with the same text up to the ';' behind its
  // number; the position moves past them. The list is the reader's, filled anew on each call.
  const std::vector<std::string_view>& ContinuedLines(std::string_view first);

  CMatTableBody* t_ = nullptr;
  CMatTableBody* e_ = nullptr;
  CMatTableBody* d_ = nullptr;
  CMatTableBody* gesammt_ = nullptr;
  CMatTableBody* kurz_ = nullptr;
  CMatTableBody* lang_ = nullptr;
  CMatTableBody* preis_ = nullptr;
  CMatTableBody* info1_ = nullptr;
  CMatTableBody* info2_ = nullptr;
  CMatTableBody* rabatt_ = nullptr;
  CMatTableBody* montage_ = nullptr;
  CMatTableBody* strings_ = nullptr;
  CMatTableBody* groups_ = nullptr;
  CMatTableBody* matchcode_ = nullptr;
  CMatTableBody* alternative_ = nullptr;
  CMatTableBody* units_ = nullptr;

  // The file's lines: views into the bytes as read where they are ASCII (or into the decoded text
  // of a file with a byte-order mark), else into their own decoded copies.
  DnFileBytes bytes_;
  std::string text_;
  std::deque<std::string> decodedLines_;
  std::vector<std::string_view> lines_;
  size_t position_ = 0;
  std::string_view line_;
  size_t cursor_ = 0;
  int version_ = 0;
  char flag_ = 0;
  std::string lastMainGroup_;
  // Handles and group tables of the few values that repeat on every article.
  MATHANDLE Cached(std::string_view text);
  DnTextMap<MATHANDLE> handles_;
  DnTextMap<CMatTableBody*> mainTables_;
  bool haveArticle_ = false;
  // The handles of the article and long-text numbers met last: the records behind an article name
  // them again. 0 when the text is none of them.
  MATHANDLE Recalled(std::string_view text) const;
  void Remember(size_t slot, std::string_view text, MATHANDLE handle);
  struct Recent {
    std::string text;
    MATHANDLE handle = 0;
  };
  Recent recent_[2];
  // Kept from record to record, so a record's lines and texts need no allocation of their own.
  std::vector<std::string_view> continued_;
  std::string textBuffer_;
  std::string shortText_;
};

// Header preview of the import dialog: the date "DD.MM.YY" (or "??.??.??") and the info text of the
// first 128 characters of a file.
ARTICLEDB_API bool DnPreviewHeader(const std::string& path, std::string& date, std::string& info);

// The files the import dialog loads for a chosen one: every file of its folder with the same name and
// any three-character extension, those with "wrg" (any case) first, the rest in name order.
ARTICLEDB_API std::vector<std::string> DnImportFiles(const std::string& chosen);

// Loads the ".wrg" and ".rab" files beside the path and then the path itself into the handle's record;
// afterwards main-group entries without text take column 5 of their "ArtikelInfo2" row.
ARTICLEDB_API void MatImportDatanormFiles(MATHANDLE handle, const char* path, int option);
