#include "App.h"
#include "DataTree.h"
#include "Format.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/Application.h"
#include "ui/Wnd.h"

#include <cstdio>

namespace dirur {

namespace {
std::string Field(CNode& node, const char* leafName, int index) {
  CLeaf* leaf = node.FindLeaf(leafName);
  std::string value;
  if (leaf) leaf->GetValue(index, value, ':');
  return value;
}
}  // namespace

void BuildProgramInfo(const std::string&, const std::string& revisionFile, std::string& text) {
  const bool detail = (ui::GetKeyState(0x10) & 0x8000) && (ui::GetKeyState(0x11) & 0x8000);
  std::unique_ptr<CNode> root;
  CNode* revision = nullptr;
  if (gw::ReadTreeFile(revisionFile, root) && root->NrOfChildren() > 0)
    revision = root->GetChild(root->NrOfChildren() - 1);  // the newest revision is the last
  if (!revision) {
    text += sformat(Tr("Versionsstand: %s").c_str(), "-");
  } else if (detail) {
    text += sformat(Tr("Versionsstand: %s\n%s").c_str(), Field(*revision, "Name", 2).c_str(),
                    Field(*revision, "InternalVersion", 2).c_str());
  } else {
    text += sformat(Tr("Versionsstand: %s").c_str(), Field(*revision, "Name", 1).c_str());
  }
}

std::string MakeVersionString(os::HMODULE program, const std::string& programFolder) {
  CLangResourceScope scope;
  if (os::FindResource(program, "#16", 1).empty()) return "No VERSION-INFO";
  const std::string revision =
      gw::LocalizePath(gw::GetSupportFolder() + "Revision.prdx", gw::GetUiLanguage());
  std::string text;
  BuildProgramInfo(programFolder, revision, text);
  std::size_t lineFeed = text.find('\n');
  if (lineFeed != std::string::npos && lineFeed > 0) text.resize(lineFeed);
  return text;
}

}  // namespace dirur
