#pragma once

#include "ToolshelfApi.h"
#include "os/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

#include "os/Directory.h"

// Lines, folders and files around the suite's data files. Paths accept "\" and "/" and are found
// without regard to case.

// The next line of text from pos (null: the start), without leading blanks and tabs; one line end
// (CR LF, LF CR, CR or LF) is consumed. 0 when pos is at the end of text. Lines of any length.
TOOLSHELF_API int MarvekReadLine(std::string& line, const std::string& text, const char*& pos);

// Creates every missing folder of the path; failures are ignored. Always 1.
TOOLSHELF_API int mvkRecurseCreateDir(const std::string& path);

// Searches fileName in the program's folder, the current folder and the folders of PATH, then in
// each folder of the ';'-separated list folders (may be null); found gets the full path. True when
// found and the access test passes (mode 0 exists, 2 write, 4 read, 6 both).
TOOLSHELF_API bool mvk_access(const char* fileName, unsigned char mode, const char* folders,
                              std::string& found);

// Scramble and unscramble a whole file with the suite's scramble byte. The target is written anew
// through a temporary file. 0 when the source cannot be read or the target not written, else 1.
TOOLSHELF_API int Codieren(const char* source, const char* target);
TOOLSHELF_API int Decodieren(const char* source, const char* target);

// Unscrambles name.sourceExt beside path into name.targetExt in targetFolder (empty: beside the
// source) and returns the target path. whole 0 copies the file and unscrambles only its first 100
// bytes. A missing source is reported in a message box and the work goes on.
TOOLSHELF_API std::string getDeCodedFile(const std::string& path, int whole, const std::string& ignored,
                                         const std::string& sourceExt, const std::string& targetExt,
                                         const std::string& targetFolder);

// A process-wide nestable iteration over the files (or sub-folders, "." and ".." included) of a
// folder; at most 64 searches are open at once. The First functions open a search on top of the
// stack (0 and nothing opened when the stack is full, the folder is missing or nothing matches); the
// Next functions continue the top one and close it at the end (0). StopDirIteration closes the top
// search for a loop left early. Names are bare names.
TOOLSHELF_API int GetFirstFileName(const char* folder, const char* pattern, std::string& name);
TOOLSHELF_API int GetFirstDirName(const char* folder, const char* pattern, std::string& name);
TOOLSHELF_API int GetNextFileName(std::string& name);
TOOLSHELF_API int GetNextDirName(std::string& name);
TOOLSHELF_API void StopDirIteration();

// The files (files non-zero) or sub-folders of a folder that match a pattern, one by one. After the
// last name (0) the next call starts again from the first.
class TOOLSHELF_API CFindFiles {
 public:
  CFindFiles(const std::string& folder, const std::string& pattern, int files);
  int GetNext(std::string& name);

 private:
  std::string folder_;
  std::string pattern_;
  int files_;
  os::FindData data_;
  os::FileFinder finder_;
};

// Every sub-folder of folder that matches the pattern, "." and ".." included; 0 when the folder does
// not exist or nothing matches.
TOOLSHELF_API int GetDirNames(const char* folder, const char* pattern, std::vector<std::string>& names);

enum EFileTime { eCreationTime = 0, eLastAccessTime = 1, eLastWriteTime = 2 };

// One of the times of a file; 0 when the file is not found. A time before the year 1900 gives the
// zero time; a value of which outside the enumeration leaves time unchanged.
TOOLSHELF_API int GetFileTime(const char* path, EFileTime which, os::CTime& time);
// A file time as a local-time CTime (zero before 1900); throws std::invalid_argument when it has no
// local time.
TOOLSHELF_API os::CTime FileTimeToCTime(os::FILETIME fileTime);

// What a failed open reports: the platform's error number and the file's name.
struct CFileException {
  uint32_t osError = 0;
  std::string fileName;
};

// A whole text file: FF FE at its start makes it UTF-16LE, anything else is code page 1252. 0 when it
// cannot be opened (error, when given, says why).
TOOLSHELF_API int LoadFromFile(const char* path, std::string& text, CFileException* error);

// The system's text for an error number with "%1", "%2", ... replaced by the arguments; empty when
// the system has none.
TOOLSHELF_API std::string FormatMessageW(unsigned long code, const std::vector<std::string>& args = {});

// "True" or "False".
TOOLSHELF_API const char* TrueFalseText(int value);
// The next value of the minimal standard generator of Park and Miller; the caller keeps the state
// (1 to 2^31 - 2).
TOOLSHELF_API int32_t NextParkMiller(int32_t& state);
// True unless text is exactly the one character c.
TOOLSHELF_API bool IsNotSingleChar(const std::string& text, char c);
