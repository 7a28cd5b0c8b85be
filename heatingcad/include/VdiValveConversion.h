#pragma once
// The VDI 3805 valve conversion: one data set (sheet 2) of a record store written as a valve file
// (".pvf", UTF-8 with byte-order mark, CR LF), in the form the valve catalogue reads (catalogueMode,
// presetting groups per Xp) or the one the preselection data base reads.

#include <functional>
#include <string>
#include <vector>

class CVdiRecordStore;

// The progress: the position reached and the range (variants processed over the articles found).
using VdiProgress = std::function<void(int position, int range)>;

// The valve file's lines for the source (a file or a data-set name of the store).
std::vector<std::string> vdiValveFileLines(CVdiRecordStore& store, const std::string& source,
                                           bool catalogueMode, const VdiProgress& progress = {});
// The target's name with ".pvf" for the part after its last "." (in the file name); empty when the
// file name has none.
std::string vdiTargetPath(const std::string& target);
// Converts and writes the file in one step (a failed write leaves the file as it was); false when
// the target's file name has no "." or the file could not be written.
bool convertVdiToValveFile(CVdiRecordStore& store, int layout, const std::string& source,
                           const std::string& target, bool catalogueMode, const VdiProgress& progress = {});
