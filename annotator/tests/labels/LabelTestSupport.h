#pragma once
// Label printing tests: a temporary label folder, the module's German texts, the registry values
// cleared afterwards, and small builders of print data and label files.

#include "../../../platform/os/tests/TestSupport.h"
#include "LabelFiles.h"
#include "MarvekLib.h"
#include "ProNode.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace labeltest {

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { initLanguage(0, "de"); }
  void TearDown() override {
    os::RegDeleteKey(os::HKEY_CURRENT_USER, kAnnotatorKey);
    releaseLanguageModule();
    forgetCurrentLanguage();
  }
  std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
  ostest::TempDir dir{"labelprint"};
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "Label" children with their copies and one "Content" line each.
inline ProNodePtr PrintData(std::initializer_list<int> copies) {
  auto root = std::make_unique<CProNodeBase>("Data");
  int n = 0;
  for (int c : copies) {
    CProNodeBase* label = root->AddNode("Label");
    label->AddAtt("Properties", std::to_string(c));
    label->AddNode("Content")->AddAtt("Text", "Label " + std::to_string(++n));
  }
  return root;
}

// A label file with one label type of that name and dimensions (and optional sheet).
inline void WriteLabelFile(const std::string& path, const std::string& name, const std::string& dimensions,
                           const std::string& sheet = {}) {
  CProNodeBase root("Label_Definitions");
  root.AddAtt("Producer", "");
  CProNodeBase* label = root.AddNode("Label");
  label->AddAtt("Name", name);
  label->AddAtt("Dimensions", dimensions);
  if (!sheet.empty()) label->AddAtt("Sheet", sheet);
  ASSERT_TRUE(root.SaveFile(path, false, true));
}

inline std::string RunTool(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The page count pdfinfo reads from a PDF file (-1 without one).
inline int PdfPages(const std::string& path) {
  const std::string info = RunTool("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

}  // namespace labeltest
