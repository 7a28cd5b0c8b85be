/*
 * Finds the label files, supplies the format profiles and keeps remembered choices in the
 * registry. File titles pass through UniqueLabelFileName, so the list can be searched by display
 * name. The start profile is chosen by trying names from the print data and then the registry
 * against the format tree through FindProfile.
 */
#include "LabelFiles.h"

#include "LabelStyle.h"
#include "os/Directory.h"
#include "os/FileSystem.h"
#include "os/Registry.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

namespace {
std::vector<std::string> labelFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  os::FileFinder finder;
  os::FindData data;
  // An empty folder name searches the current directory.
  const std::string pattern = folder.empty() ? std::string("*.lbl") : folder + "/*.lbl";
  for (bool more = finder.FindFirst(pattern, data); more; more = finder.FindNext(data))
    if (!data.IsDirectory()) names.push_back(data.name);
  std::sort(names.begin(), names.end());  // the file system's order is no order
  return names;
}

std::string labelFolderJoin(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}
}  // namespace

std::string UniqueLabelFileName(const LabelFileList& files, const std::string& title) {
  auto taken = [&files](const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&name](const auto& entry) { return entry.first == name; });
  };
  std::string name = title;
  // Each try starts from the title again: with "A4" and "A4 (2)" in the list, "A4" becomes "A4
  // (3)".
  for (unsigned counter = 2; taken(name); ++counter) name = title + " (" + std::to_string(counter) + ")";
  return name;
}

LabelFileList FindLabelFiles(const std::vector<std::string>* folders) {
  LabelFileList files;
  const std::vector<std::string> current{std::string()};
  // A null pointer means the current folder, but an empty vector means no folders and gives an
  // empty list.
  for (const std::string& folder : folders ? *folders : current)
    for (const std::string& name : labelFilesIn(folder)) {
      // Cuts at the last dot, so "A4.v2.lbl" is shown as "A4.v2".
      std::string title = name.substr(0, name.rfind('.'));
      files.emplace_back(UniqueLabelFileName(files, title), labelFolderJoin(folder, name));
    }
  return files;
}

std::string FormatTreePath(const std::string& mainFolder) {
  return labelFolderJoin(mainFolder, "format.tree");
}

ProNodePtr LoadFormatTree(const std::string& mainFolder) {
  const std::string path = FormatTreePath(mainFolder);
  // A file that exists but does not parse gives null here instead of a default tree, so it is not
  // overwritten.
  if (os::FileExists(path)) return ProNodeLoadFile(path, false);
  ProNodePtr tree = MakeDefaultFormatTree();
  tree->SaveFile(path, false, false);
  return tree;
}

// A result other than null does not prove that the name was found, as it may be the first profile;
// callers that need a match must compare the name. Null only without a tree or without a "Profile"
// child.
CProNodeBase* FindProfile(const CProNodeBase* formatTree, const std::string& name) {
  if (!formatTree) return nullptr;
  CProNodeBase* first = nullptr;
  for (const auto& child : formatTree->Nodes()) {
    if (child->name != "Profile") continue;
    if (!first) first = child.get();
    const CProAttBase* att = child->FindAtt("Name");
    if (att && att->value == name) return child.get();
  }
  return first;
}

std::string ChooseStartProfile(const CProNodeBase* formatTree, const CProNodeBase* data) {
  // Compares the name again because FindProfile falls back on the first profile.
  auto named = [formatTree](const std::string& name) {
    const CProNodeBase* found = FindProfile(formatTree, name);
    const CProAttBase* att = found ? found->FindAtt("Name") : nullptr;
    return att && att->value == name;
  };
  if (const CProAttBase* wanted = data ? data->FindAtt("Profile") : nullptr)
    if (named(wanted->value)) return wanted->value;
  if (std::optional<std::string> last = ReadAnnotatorValue("LastFormatProfile"))
    if (named(*last)) return *last;
  const CProNodeBase* first = FindProfile(formatTree, std::string());
  const CProAttBase* att = first ? first->FindAtt("Name") : nullptr;
  return att ? att->value : std::string();
}

std::optional<std::string> ReadAnnotatorValue(const char* name) {
  std::optional<os::RegValue> value = os::RegGetValue(os::HKEY_CURRENT_USER, kAnnotatorKey, name);
  // A value of another registry type counts as missing.
  if (!value || (value->type != os::REG_SZ && value->type != os::REG_EXPAND_SZ)) return std::nullopt;
  return value->text;
}

bool WriteAnnotatorValue(const char* name, const std::string& value) {
  // The key has to exist before the value can be set; if creating it fails, nothing is written.
  return os::RegCreateKey(os::HKEY_CURRENT_USER, kAnnotatorKey) &&
         os::RegSetValue(os::HKEY_CURRENT_USER, kAnnotatorKey, name, os::RegValue::Text(value));
}

bool CreateLabelFile(const std::string& path) {
  static const char kEmptyLabelFile[] =
      "[Label_Definitions]\r\nProducer:\r\nFurther Information:\r\n[ENDE_Label_Definitions]\r\n";
  // O_EXCL joins the test for an existing file and its creation in one step, so an existing label
  // file is never emptied.
  const int fd = ::open(os::ResolvePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  // Leaves out the terminating null character of the literal.
  const ssize_t size = sizeof kEmptyLabelFile - 1;
  const bool written = ::write(fd, kEmptyLabelFile, size) == size;
  ::close(fd);
  // Removes a partly written file, which would otherwise make the next attempt fail on O_EXCL.
  if (!written) std::remove(os::ResolvePath(path).c_str());
  return written;
}
