#pragma once

#include "PrintEngine.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace report_test {

using testutil::TempDir;

// A print engine under test: the page width at its default and temporary files in the test's folder.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPrintEngine::SetPageWidth(0);
    ::setenv("TMPDIR", dir.path().c_str(), 1);
  }
  void TearDown() override {
    engine.reset();
    CPrintEngine::SetPageWidth(0);
    ::unsetenv("TMPDIR");
  }

  // The lines of a mask file: version, document, the body and the closing page.
  static std::vector<std::string> MaskLines(const std::vector<std::string>& body,
                                            const std::string& doc = "DOC(0,700)") {
    std::vector<std::string> lines{"VER(2.0)", doc};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("PAG(%EOF,0)");
    return lines;
  }

  TempDir dir;
  std::unique_ptr<CPrintEngine> engine;
};

// An OBJ record of 34 fields with the values that matter to a test, the rest at their defaults.
struct ObjSpec {
  int kind = 0;
  std::string text = "T";
  int size = 10;
  int left = 0, top = 0, width = 100, height = 20;
  int align = 0;
  int singleLine = 0;
  int binding = 2;
  int grows = 0;
  int frame = 0;
  int angle = 0;
  std::string variable = "STATIC";
  int r = 0, g = 0, b = 0;
  int fr = 255, fg = 255, fb = 255;
  int rich = 0;
  std::string face = "Arial";
};

inline std::string Obj(const ObjSpec& s) {
  auto n = [](int v) { return std::to_string(v); };
  return "OBJ(" + n(s.kind) + "," + s.text + "," + s.face + "," + n(s.size) + "," + n(s.left) + "," +
         n(s.left) + "," + n(s.left + s.width) + "," + n(s.top) + "," + n(s.top) + "," + n(s.top + s.height) +
         "," + n(s.width) + "," + n(s.height) + "," + n(s.align) + "," + n(s.singleLine) + "," +
         n(s.binding) + "," + n(s.grows) + ",0,0,0," + n(s.frame) + "," + n(s.angle) + "," + s.variable +
         "," + n(s.r) + "," + n(s.g) + "," + n(s.b) + "," + n(s.fr) + "," + n(s.fg) + "," + n(s.fb) + "," +
         n(s.rich) + ",0,-1,-1,1,0)";
}

}  // namespace report_test
