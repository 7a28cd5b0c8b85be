#pragma once

#include "StringEx.h"
#include "ToolshelfApi.h"

#include <string>

// A path text. "\" and "/" both separate; every path the functions build uses "/". A path is
// absolute when it starts with a separator, with a drive ("C:", kept for paths read from stored
// files), or is UNC (two separators and a server).
class TOOLSHELF_API CPath : public CStringEx {
 public:
  using CStringEx::CStringEx;
  CPath() = default;
  CPath(const CStringEx& text) : CStringEx(text) {}

  CPath GetDrive() const;              // "C:", empty when the path has none
  CPath GetFilePath() const;           // drive and folder with its trailing separator
  CStringEx GetFileName() const;       // name and extension
  CStringEx GetShortFileName() const;  // name without extension
  CStringEx GetFileExt() const;        // extension without its leading dots
  int IsFileExt(const char* ext) const;
  bool IsAbsolute() const;
  bool IsUNC() const;

  void SetFileName(const char* name);     // folder ^ name
  void SetFilePath(const CPath& folder);  // folder ^ name and extension
  void SetDrive(const char* drive);       // only on paths with a drive letter
  void SetShortFileName(const char* name);
  // Replaces the extension; a null, empty or "." extension removes it with its dots.
  void SetFileExt(const char* ext);

  // Without leading white space and without trailing white space and separators (a lone root "/"
  // stays).
  CPath Trimmed() const;
  CPath& Normalize();
  CPath Normalized() const;
};

// folder and part joined with exactly one separator; an empty folder gives part, an empty or null
// part gives folder. A part that starts with a separator is not taken as absolute.
TOOLSHELF_API CPath operator^(const std::string& folder, const char* part);
inline CPath operator^(const std::string& folder, const std::string& part) {
  return folder ^ part.c_str();
}

// path relative to base ("../y/f.txt"); path itself when they share no root or no first folder.
TOOLSHELF_API CPath operator-(const CPath& path, const CPath& base);

// A relative path gets the default folder in place of its own; a path without extension gets the
// default extension. Null defaults leave that part alone.
TOOLSHELF_API void CompleteFileName(CPath& path, const char* defaultFolder, const char* defaultExt);

// Single separators, and every ".." folded into the folder before it. A ".." with no folder before
// it stays, and cleaning goes on after it.
TOOLSHELF_API void CleanPath(std::string& path);

// The platform's system folder (the folder of its libraries) and the temporary folder (TMPDIR, else
// /tmp), each with a trailing separator.
TOOLSHELF_API CPath GetSystemDirectoryW();
TOOLSHELF_API CPath GetTempPathW();
