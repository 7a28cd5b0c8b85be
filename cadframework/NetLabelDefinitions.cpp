// The label definitions of a module's ".label" file.
#include "CadHelpers.h"
#include "CtrString.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetLabel.h"
#include "ProNode.h"
#include "ReportUtil.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

namespace {

// Changes only A to Z; the bytes of UTF-8 characters such as ü stay as they are, whatever the
// locale.
std::string netLabelLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The folder as installed, the file name in lower case (names are found without regard to case).
std::string netLabelFilePath(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? netLabelLower(path)
                                    : path.substr(0, slash + 1) + netLabelLower(path.substr(slash + 1));
}

// The translated message with "%s" replaced by the path (the path is no format).
void netLabelFileMessage(const char* message, const std::string& path) {
  std::string text = getLangText(message);
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  mvkMessageBox(text, os::MB_ICONINFORMATION);
}

// "Labels/heat.v2.label" gives "heat.v2": only the last extension goes.
std::string netLabelFileTitle(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// Name and factor alternately, ','-separated, up to the first empty name.
void readNetLabelUnits(LabelItem& item) {
  // "m,1,mm,1000" gives m with 1 and mm with 1000; "m,1,,5" stops after m, and a name without a
  // factor gets 0. Empty text gives no units.
  item.units.clear();
  std::vector<std::string> fields(1);
  for (char c : item.unitsText)
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  for (size_t n = 0; n < fields.size() && !fields[n].empty(); n += 2)
    item.units.push_back({fields[n], n + 1 < fields.size() ? mvkToDouble(fields[n + 1]) : 0.0});
  if (!item.units.empty()) item.hasUnits = 1;
}

// The read calls share one text position, set by ProNodeSetTextPos, so their order has to match
// the order of the values in the file. A call added or moved in between shifts what the later
// fields receive.
std::unique_ptr<LabelItem> readNetLabelItem(const std::string& value) {
  auto item = std::make_unique<LabelItem>();
  ProNodeSetTextPos(value.c_str());
  ProNodeReadInt(item->visible, true);
  ProNodeReadString(item->typeName, true);
  ProNodeReadString(item->text, true);
  ProNodeReadString(item->key, true);
  ProNodeReadString(item->unitsText, true);
  ProNodeReadInt(item->unitIndex, true);
  ProNodeReadInt(item->showUnit, true);
  ProNodeReadInt(item->decimals, true);
  ProNodeReadString(item->prefix, true);
  ProNodeReadString(item->suffix, true);
  ProNodeReadInt(item->alignment, true);
  ProNodeReadFloat(item->textHeight, true);
  ProNodeReadInt(item->colour, true);
  ProNodeReadString(item->layer, true);
  // Needs unitsText, so it follows the reads.
  readNetLabelUnits(*item);
  return item;
}

}  // namespace

// kRead says that the file has a version entry, not that it holds items; loadLabelDefinitions
// checks for those afterwards. An empty path counts as unreadable.
mvkNetLabel::FileResult mvkNetLabel::readDefinitionFile(const std::string& path) {
  ProNodePtr root = path.empty() ? nullptr : ProNodeLoadFile(os::ResolvePath(path), false);
  if (!root) return FileResult::kUnreadable;
  if (!root->FindAtt("DATAVERSION")) return FileResult::kNoVersion;
  if (const CProNodeBase* data = root->FindNode("Beschrifterdaten")) {
    // The new list is filled completely before it replaces the old one. The replacement frees the
    // old items, so pointers to them must not be kept across a load.
    auto list = std::make_unique<Definitions>();
    for (const auto& att : data->Atts()) list->push_back(readNetLabelItem(att->value));
    definitions = std::move(list);
  }
  return FileResult::kRead;
}

// Returns 1 when there are label items to use, else 0 after a message. Only an unreadable file
// leads to the search for another one in the folder; a file without a version ends the load.
int mvkNetLabel::loadLabelDefinitions() {
  const std::string folder = getModulePaths().userStandardsFolder + "Labels/";
  std::string path = netLabelFilePath(folder + getMediumKey() + ".label");
  CtrString::scanMiniWordBooks(folder.c_str());

  FileResult result = readDefinitionFile(path);
  if (result == FileResult::kUnreadable) {
    netLabelFileMessage("Datei %s\nkonnte nicht geöffnet werden!", path);
    path = findFirstFile(os::ResolvePath(folder.substr(0, folder.size() - 1)), "label");
    // No other file in the folder: the message has named the file already.
    if (path.empty()) return 0;
    path = netLabelFilePath(CLocalizer::instance().GetLocalizedFile(path, 1));
    // From here on getMediumKey returns the title of the file found, and saveSettings would store
    // it in the drawing.
    settings.dataKey = netLabelFileTitle(path);
    result = readDefinitionFile(path);
  }
  if (result == FileResult::kUnreadable) {
    netLabelFileMessage("Fehler: Es konnte keine label-Datei geöffnet werden!\n%s", path);
    return 0;
  }
  if (result == FileResult::kNoVersion) {
    netLabelFileMessage("Datei konnte nicht geöffnet werden!\n%s", path);
    return 0;
  }
  if (definitions && !definitions->empty()) return 1;
  netLabelFileMessage("Datei enthält keine Beschriftungsdaten!\n%s", path);
  return 0;
}
