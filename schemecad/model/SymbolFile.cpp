#include "SymbolFile.h"

#include "DataTree.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsSymbolTreeStructure(std::string_view name) {
  for (const char* structural : {"Root", "Pages", "Page", "Symbol", "Defaults"})
    if (name == structural) return true;
  return false;
}

// A name a leaf keeps in both forms. The bracket form takes a line starting with '[' for a node, skips
// leading blanks and ends a name at ':' or a line end; the XML form writes a leaf as a node of its name,
// which must not close one ('/', '>') and comes back as a leaf only when it is no structural node.
bool HoldsAsLeafName(std::string_view name) {
  if (!name.empty() && (IsBlank(name.front()) || name.front() == '[' || name.front() == '/')) return false;
  return name.find_first_of(std::string_view(":>\r\n\0", 5)) == std::string_view::npos &&
         !IsSymbolTreeStructure(name);
}

// Whether the tree reads back as it is from the form it is written in (neither form has escapes).
bool FormHolds(const CNode& node, bool xml, bool root) {
  const std::string_view name = node.GetName();
  if (xml ? name.find_first_of(std::string_view(">\0", 2)) != std::string_view::npos ||
                (!root && name.starts_with('/'))
          : name.find_first_of(std::string_view("]\0", 2)) != std::string_view::npos ||
                (!root && name.starts_with("ENDE_")))
    return false;
  // In XML an empty node reads as an empty leaf of its name.
  if (xml && !root && node.NrOfLeaves() == 0 && node.NrOfChildren() == 0 && HoldsAsLeafName(name))
    return false;
  for (unsigned i = 0; i < node.NrOfLeaves(); ++i) {
    const CLeaf* leaf = node.GetLeaf(i);
    const std::string_view leafName = leaf->GetName(), value = leaf->GetRawView();
    if (xml) {  // a one-line node "<name>value</name>"
      if (!HoldsAsLeafName(leafName) ||
          value.find_first_of(std::string_view("<\r\n\0", 4)) != std::string_view::npos ||
          (!value.empty() && IsBlank(value.front())))
        return false;
    } else if ((!leafName.empty() && (IsBlank(leafName.front()) || leafName.front() == '[')) ||
               leafName.find_first_of(std::string_view(":\r\n\0", 4)) != std::string_view::npos ||
               value.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
      return false;
    }
  }
  for (unsigned i = 0; i < node.NrOfChildren(); ++i)
    if (!FormHolds(*node.GetChild(i), xml, false)) return false;
  return true;
}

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

// The XML form's unnamed "name:value" texts become named leaves, its nodes of one text leaves of their
// name; only where the name is one a leaf keeps, else a text would come back as something else.
void SymbolTreeFromXml(CNode& node) {
  node.setSimpleXML(false);
  for (unsigned i = 0; i < node.NrOfLeaves(); ++i) {
    CLeaf* leaf = node.GetLeaf(i);
    const std::string text = leaf->GetRawData();
    const size_t colon = text.find(':');
    if (!leaf->GetName().empty() || colon == std::string::npos || colon == 0 ||
        !HoldsAsLeafName(std::string_view(text).substr(0, colon)))
      continue;
    leaf->SetName(std::string_view(text).substr(0, colon));
    leaf->SetRawData(std::string_view(text).substr(colon + 1));
  }
  for (unsigned i = 0; i < node.NrOfChildren();) {
    CNode* child = node.GetChild(i);
    const bool oneLine = child->NrOfChildren() == 0 && child->NrOfLeaves() <= 1 &&
                         (child->NrOfLeaves() == 0 || child->GetLeaf(0)->GetName().empty()) &&
                         HoldsAsLeafName(child->GetName());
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
  const bool xml = IsXmlPath(path_);
  if (!FormHolds(*root_, xml, true)) return false;  // the file stays as it was
  if (xml) return SymbolTreeToXml(*root_)->WriteToFile(path_.c_str(), false, true, true, 0, ':');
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
