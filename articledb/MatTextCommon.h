#pragma once

// Helpers shared by the text-form readers, the script loader and the imports.

#include "MatModel.h"

#include <string>
#include <vector>

// printf into a std::string.
std::string MatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An OK box with the given icon.
void MatShow(const std::string& text, unsigned icon = 0);
// The folder relative names of a table's "#include" are taken from, with a trailing "/"; the
// text database load sets it to the folder of the file it reads.
std::string& MatTextWorkFolder();
// A path named in a text file: absolute ones as given, others next to the folder.
std::string MatJoinTextPath(const std::string& folder, const std::string& name);
// The folder of a file path with its trailing "/", "" for none.
std::string MatFolderOf(const std::string& path);
// The lines of a text split at CR LF, CR or LF; a last line without its end counts, an end at the
// very end adds no empty line.
std::vector<std::string> MatSplitLines(const std::string& text);
