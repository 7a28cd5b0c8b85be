#pragma once

#include "MatModel.h"
#include "os/MessageBox.h"
#include "os/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A clean library for every test: no records, no data language, boxes recorded.
class MatTest : public ::testing::Test {
 public:
  // Set once a test of this process has started the library's language module (it stays loaded).
  static inline bool languageLoaded = false;
  void SetUp() override {
    MatFrame& frame = MatFrame::Get();
    frame.Clear();
    frame.dataLanguage.clear();
    frame.languageStack.clear();
    std::string pattern = (std::filesystem::temp_directory_path() / "mvkmat-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(dir_ + "/registry");
    os::SetRegistryDirectory(dir_ + "/registry");
  }
  void TearDown() override {
    MatFrame::Get().Clear();
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
  }

  // A fresh record that becomes current.
  CMatDatenSatz* NewRecord(const char* id = nullptr, const std::string& file = {}) {
    CMatDatenSatz* record = MatFrame::Get().AddRecord();
    if (id) std::memcpy(record->id, id, 4);
    if (!file.empty()) record->path = Path(file);
    MatFrame::Get().MakeCurrent(record);
    return record;
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // An ASCII text as a file's bytes in UTF-16LE with its byte-order mark.
  static std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
      out += c;
      out += '\0';
    }
    return out;
  }

  os::RecordingMessageBoxHost boxes_;
  std::string dir_;
};
