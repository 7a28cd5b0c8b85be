#pragma once
// What the bill-of-materials export tests share: temporary folder, recorded message boxes, a file
// dialog answerer, the fixed clock (7 March 2024) and reading files and golden files.

#include "../../platform/os/tests/TestSupport.h"
#include "ASCIIExport.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"

#include <gtest/gtest.h>

#include <string>

class BomExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetFileDialogAnswerer([this](ui::CFileDialog& dialog, std::string& path) {
      ++dialogs;
      offered = dialog.m_fileName;
      offeredFilter = dialog.m_filter;
      if (chosen.empty()) return ui::IDCANCEL;
      path = chosen;
      return ui::IDOK;
    });
  }
  void TearDown() override { ui::SetFileDialogAnswerer(nullptr); }

  static std::string Bytes(const std::string& path) {
    std::string content;
    os::ReadFile(path, content);
    return content;
  }
  static std::string Golden(const std::string& name) { return Bytes(MVK_TEST_DATA_DIR "/bom/" + name); }
  // One package, trade and title to add positions to.
  static void OneTitle(CASCIIExport& e, const std::string& title = "T") {
    e.AddLos("L");
    e.AddGewerk("G");
    e.AddTitel(title);
  }
  static void Write(const std::string& path, const std::string& content) {
    ASSERT_TRUE(os::WriteFileAtomic(path, content));
  }

  ostest::TempDir dir{"bomexport"};
  os::RecordingMessageBoxHost boxes;
  os::FixedClock clock{os::MakeLocalTime(2024, 3, 7, 10, 0, 0) * 1000};
  std::string chosen;  // the path the file dialog answers; empty: cancelled
  std::string offered, offeredFilter;
  int dialogs = 0;
};
