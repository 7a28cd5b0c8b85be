#pragma once
// What the label choice starts from: the label files of the given folders, the format profiles and
// the choices remembered in the registry.

#include "ProNode.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Display name and path of each "*.lbl" file, folder after folder; a name already taken gets
// " (2)", " (3)" ... Without folders, the current folder's files.
using LabelFileList = std::vector<std::pair<std::string, std::string>>;
LabelFileList FindLabelFiles(const std::vector<std::string>* folders);
// A display name not yet in the list for a file title.
std::string UniqueLabelFileName(const LabelFileList& files, const std::string& title);
// "format.tree" of the main folder: loaded, or created with the profile "Default" when missing. Null
// when an existing file does not parse.
ProNodePtr LoadFormatTree(const std::string& mainFolder);
std::string FormatTreePath(const std::string& mainFolder);
// The profile to start with: the data's "Profile" when the tree has it, else the remembered one when
// the tree has it, else the first.
std::string ChooseStartProfile(const CProNodeBase* formatTree, const CProNodeBase* data);
// The profile node of that name (the first profile when none has it).
CProNodeBase* FindProfile(const CProNodeBase* formatTree, const std::string& name);

// Remembered choices under "Software\Marvek GmbH\Annotator", read whole.
inline constexpr const char* kAnnotatorKey = "Software\\Marvek GmbH\\Annotator";
std::optional<std::string> ReadAnnotatorValue(const char* name);
bool WriteAnnotatorValue(const char* name, const std::string& value);

// Creates a new label file holding only its empty definitions; false when it exists or cannot be made.
bool CreateLabelFile(const std::string& path);
