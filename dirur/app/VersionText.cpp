#include "App.h"
#include "DataTree.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/Application.h"
#include "ui/Wnd.h"

#include <cstdio>

namespace dirur {

namespace {
std::string Format1(const std::string& format, const std::string& a) {
  std::string out;
  std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  out = format.substr(0, at) + a;
  std::string rest = format.substr(at + 2);
  return out + rest;
}
std::string Format2(const std::string& format, const std::string& a, const std::string& b) {
  std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + a + Format1(format.substr(at + 2), b);
}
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
    text += Format1(Tr("Versionsstand: %s"), "-");
  } else if (detail) {
    text += Format2(Tr("Versionsstand: %s\n%s"), Field(*revision, "Name", 2),
                    Field(*revision, "InternalVersion", 2));
  } else {
    text += Format1(Tr("Versionsstand: %s"), Field(*revision, "Name", 1));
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
