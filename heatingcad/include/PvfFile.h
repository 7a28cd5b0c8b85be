#pragma once
// What the readers of the valve files (".pvf") share: key lines, valve kinds, numbers and lists.

#include <string>
#include <string_view>
#include <vector>

// Reads a valve file's lines (code page 1252 unless a byte-order mark says otherwise); false when it
// cannot be read.
bool readPvfLines(const std::string& path, std::vector<std::string>& lines);
// A key line ("#KEY value"): false for any other line. The key is the text before the first blank, the
// value the rest less trailing blanks, tabs and line ends; a line without a value has an empty one.
bool splitPvfLine(const std::string& line, std::string& key, std::string& value);
// Keys and kind words compare without regard to case ("#afü" is "#AFÜ").
bool pvfKeyIs(std::string_view key, std::string_view wanted);
// The valve kind of a section word ("HK2R" 0, "RLV" 1, "STRV" 2, "ASTRV" 3); -1 for any other.
int pvfKindOf(std::string_view word);
// The leading decimal number of a text (point as separator); 0 when there is none or it is not finite.
double pvfNumber(std::string_view text);
// The leading decimal integer, held to the 32-bit range; 0 when there is none.
int pvfInteger(std::string_view text);
// The fields of a ';'-list up to its first empty one, at most `most`.
std::vector<std::string> pvfListFields(std::string_view list, size_t most = static_cast<size_t>(-1));
// The folders whose "MMD" folder holds a manufacturer folder's valve files: each sub-folder whose name
// has no ".", the folder itself (".") and the one above it (".."), each as folder + entry name.
std::vector<std::string> pvfMmdParents(const std::string& folder);
// The valve files (last four characters ".pvf" in any case) of "<parent>/MMD/", their full paths.
std::vector<std::string> pvfFilesOf(const std::string& parent);
// The first n characters of a UTF-8 text.
std::string pvfCut(std::string_view text, size_t n);
