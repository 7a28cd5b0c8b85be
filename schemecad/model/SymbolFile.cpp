#include "SymbolFile.h"

#include "DataTree.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The simple XML form writes a node of one leaf as "<name>value</name>" without the leaf's name, and
// reads the leaves of other nodes as unnamed "name:value" texts. So leaves go to the XML form as such
// one-line nodes and come back as leaves.
std::unique_ptr<CNode> SymbolTreeToXml(const CNode& node) {
  auto xml = std::make_unique<CNode>(node.GetName().c_str());
  xml->setSimpleXML(true);
  for (unsigned i = 0; i < node.NrOfLeaves(); ++i) {
    const CLeaf* leaf = node.GetLeaf(i);
    xml->AddChild(leaf->GetName().c_str())->AddLeaf("", leaf->GetRawData().c_str(), true);
  }
  for (unsigned i = 0; i < node.NrOfChildren(); ++i) xml->AddChild(SymbolTreeToXml(*node.GetChild(i)));
  return xml;
}

bool IsSymbolTreeStructure(const std::string& name) {
  for (const char* structural : {"Root", "Pages", "Page", "Symbol", "Defaults"})
    if (name == structural) return true;
  return false;
}

void SymbolTreeFromXml(CNode& node) {
  node.setSimpleXML(false);
  for (unsigned i = 0; i < node.NrOfLeaves(); ++i) {
    CLeaf* leaf = node.GetLeaf(i);
    const std::string text = leaf->GetRawData();
    const size_t colon = text.find(':');
    if (!leaf->GetName().empty() || colon == std::string::npos || colon == 0) continue;
    leaf->SetName(std::string_view(text).substr(0, colon));
    leaf->SetRawData(std::string_view(text).substr(colon + 1));
  }
  for (unsigned i = 0; i < node.NrOfChildren();) {
    CNode* child = node.GetChild(i);
    const bool oneLine = child->NrOfChildren() == 0 && child->NrOfLeaves() <= 1 &&
                         (child->NrOfLeaves() == 0 || child->GetLeaf(0)->GetName().empty()) &&
                         !IsSymbolTreeStructure(child->GetName());
    if (!oneLine) {
      SymbolTreeFromXml(*child);
      ++i;
      continue;
    }
    const std::string value = child->NrOfLeaves() ? child->GetLeaf(0)->GetRawData() : std::string();
    node.AddLeaf(child->GetName().c_str(), value.c_str(), true);
    node.DeleteChild(child);
  }
}

}  // namespace

CSymbolFile::CSymbolFile(std::string path) : path_(std::move(path)) {}

CSymbolFile::~CSymbolFile() = default;

bool CSymbolFile::IsXmlPath(const std::string& path) {
  return !path.empty() && (path.back() == 'x' || path.back() == 'X');
}

bool CSymbolFile::ReadWriteTime(const std::string& path, int64_t& time) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return false;
  time = static_cast<int64_t>(written.time_since_epoch().count());
  return true;
}

void CSymbolFile::Reset() {
  root_.reset();
  defaults_ = nullptr;
  pageIndex_ = -1;
  pageCount_ = 0;
  xml_ = 0;
  fileTime_ = 0;
}

CNode* CSymbolFile::GetPages() const {
  return root_ ? root_->FindChild("Pages") : nullptr;
}

bool CSymbolFile::Load() {
  Reset();
  try {
    root_ = CNode::ReadFromFile(path_.c_str(), false, ':');
  } catch (const CExcRead&) {
    root_.reset();
  }
  if (!root_) return false;
  xml_ = IsXmlPath(path_) ? 1 : 0;
  if (root_->isSimpleXML()) SymbolTreeFromXml(*root_);
  const CNode* pages = GetPages();
  int count = 0;
  if (pages)
    for (const CNode* page = pages->FindChild("Page"); page; page = pages->FindChild("Page", page)) ++count;
  if (count == 0) {
    Reset();
    return false;
  }
  pageCount_ = count;
  defaults_ = root_->FindChild("Defaults");
  ReadWriteTime(path_, fileTime_);
  return true;
}

bool CSymbolFile::CreateNew() {
  Reset();
  root_ = std::make_unique<CNode>("Root");
  root_->AddChild("Pages")->AddChild("Page")->AddLeaf("DisplayName", "");
  pageIndex_ = 0;
  pageCount_ = 1;
  return Save();
}

bool CSymbolFile::Save() const {
  if (!root_) return false;
  if (IsXmlPath(path_)) return SymbolTreeToXml(*root_)->WriteToFile(path_.c_str(), false, true, true, 0, ':');
  return root_->WriteToFile(path_.c_str(), false, true, true, 0, ':');
}

int GetIntLeaf(const CNode* node, const char* name, int defaultValue) {
  const CLeaf* leaf = node ? node->FindLeaf(name) : nullptr;
  std::string value;
  if (!leaf || !leaf->GetValue(1, value, ':')) return defaultValue;
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

void MergeLeaves(const CNode& source, CNode& target) {
  for (unsigned i = 0; i < source.NrOfLeaves(); ++i) {
    const CLeaf* leaf = source.GetLeaf(i);
    if (CLeaf* existing = target.FindLeaf(leaf->GetName().c_str()))
      existing->SetRawData(leaf->GetRawView());
    else
      target.AddLeaf(leaf->GetName().c_str(), leaf->GetRawData().c_str(), true);
  }
}
