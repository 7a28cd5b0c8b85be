/*
 * Holds the chosen edition in one static record and fills it from an option text or from a file of
 * nodes. A choice that fails leaves the name empty and a message for GetEditionFailure; one that
 * succeeds clears the message. The name chosen is also the key by which GetEditionRemoteSupport
 * later finds its node in the data file.
 */
#include "App.h"
#include "DataTree.h"
#include "Shell.h"
#include "groundwork/Application.h"

#include <cstdlib>

namespace dirur {

namespace {
struct Edition {
  std::string name;
  std::string versionName;
  std::string dataFile;
  std::string rememberedName;
  std::string failure;  // why the last choice failed, for the start-up message
};
Edition& E() {
  static Edition edition;
  return edition;
}

// The present flag tells a missing leaf from one with an empty value, which the returned string
// alone cannot.
std::string LeafValue(CNode& node, const char* name, bool& present) {
  CLeaf* leaf = node.FindLeaf(name);
  present = leaf != nullptr;
  return leaf ? leaf->GetOnlyValue(':') : std::string();
}

// Returns true so that it can follow Take after &&: if Take fails, the message prepared earlier
// stays.
bool NoFailure() {
  E().failure.clear();
  return true;
}

// Takes the edition of the node: its "Name" must be there (and not empty).
bool Take(CNode& node) {
  bool present = false;
  std::string name = LeafValue(node, "Name", present);
  // Leaves before the record is touched; a missing "VersionName", by contrast, is no failure.
  if (!present || name.empty()) return false;
  std::string version = LeafValue(node, "VersionName", present);
  E().name = name;
  E().versionName = present ? version : std::string();
  return true;
}
}  // namespace

std::string GetEditionName() {
  return E().name;
}
std::string GetEditionVersionName() {
  return E().versionName;
}
void ResetEdition() {
  E() = Edition{};
}

// "V7:Standard" gives the version name "V7" and the name "Standard"; "V7" alone has no second
// field and fails.
bool ChooseEditionByName(const std::string& value) {
  std::vector<std::string> fields = gw::SplitFields(value, ':');
  E().versionName = fields.size() > 0 ? fields[0] : std::string();
  E().name = fields.size() > 1 ? fields[1] : std::string();
  E().failure = E().name.empty() ? "Die Option \"Edition\" (\"" + value +
                                       "\") nennt keine Edition (Form \"<Versionsname>:<Name>\")."
                                 : std::string();
  return !E().name.empty();
}

std::string GetEditionFailure() {
  return E().failure;
}

bool ChooseEditionFromFile(const std::string& path, const std::string& rememberedName,
                           const std::function<bool()>& ctrlDown) {
  E().name.clear();
  E().versionName.clear();
  E().dataFile = path;
  E().rememberedName = rememberedName;
  // Set in advance, so the later returns of false need no message of their own.
  E().failure = "Die Datei \"" + path + "\" nennt keine Edition (ein Knoten \"Edition\" mit \"Name\").";
  std::unique_ptr<CNode> root;
  if (!gw::ReadTreeFile(path, root)) {
    E().failure = "Die Datei \"" + path + "\" fehlt oder ist nicht lesbar.";
    return false;
  }
  // A root not called "Root" is itself the edition node, so there is nothing to choose from.
  if (root->GetName() != "Root") return Take(*root) && NoFailure();

  struct Entry {
    CNode* node;
    std::string name;
  };
  std::vector<Entry> editions;
  for (unsigned i = 0; i < root->NrOfChildren(); ++i) {
    CNode* child = root->GetChild(i);
    bool present = false;
    if (child->GetName() != "Edition") continue;
    std::string name = LeafValue(*child, "Name", present);
    if (present) editions.push_back({child, name});
  }
  if (editions.empty()) return false;
  // A single edition is taken without asking and without changing the remembered setting.
  if (editions.size() == 1) return Take(*editions[0].node) && NoFailure();

  const std::string remembered = gw::GetSettingText(rememberedName);
  int preselected = -1;
  for (std::size_t i = 0; i < editions.size() && preselected < 0; ++i)
    if (editions[i].name == remembered) preselected = static_cast<int>(i);
  int chosen = preselected >= 0 ? preselected : 0;
  // Asks when the remembered name fits no edition or Ctrl is down. A setting name containing
  // "LastVx" never asks: the remembered edition is taken, else the first.
  const bool ask =
      rememberedName.find("LastVx") == std::string::npos && (preselected < 0 || (ctrlDown && ctrlDown()));
  if (ask) {
    std::string list;
    for (const Entry& e : editions) list += e.name + ";";
    int check = std::atoi(gw::GetSettingText("ForceLangDll").c_str());
    // The preselected index travels above the low eight bits, so index 2 is passed as 512. The
    // answer counts in the order of the list.
    int answer =
        gw::SelectionDialog(Tr("Eine Edition wählen\n\n"), list, (preselected >= 0 ? preselected : 0) << 8,
                            Tr("Edition"), Tr("Resource-Dlls laden (ForceLangDll)"), check);
    // A cancelled choice keeps the preselected edition, else the first.
    if (answer >= 0) {
      chosen = answer;
      gw::SetSettingText("ForceLangDll", check ? "1" : "");
      gw::SetSettingText(rememberedName, editions[chosen].name);
    }
  }
  return Take(*editions[chosen].node) && NoFailure();
}

std::string GetEditionRemoteSupport() {
  std::unique_ptr<CNode> root;
  if (E().name.empty() || !gw::ReadTreeFile(gw::GetSupportFolder() + "data.ppx", root)) return {};
  CNode* edition = nullptr;
  if (root->GetName() != "Root") {
    edition = root.get();
  } else {
    for (unsigned i = 0; i < root->NrOfChildren() && !edition; ++i) {
      CNode* child = root->GetChild(i);
      bool present = false;
      if (child->GetName() == "Edition" && LeafValue(*child, "Name", present) == E().name) edition = child;
    }
  }
  // The name is compared again because a file whose root is the edition node skipped the loop's
  // comparison.
  bool present = false;
  return edition && LeafValue(*edition, "Name", present) == E().name
             ? LeafValue(*edition, "RemoteSupport", present)
             : std::string();
}

}  // namespace dirur
