#pragma once

// Helpers for the tests of the module convention: temporary folders, copies of the sample
// deliverables (built into MVK_TEST_MODULE_DIR) and the environment the language choice reads.

#include "TestUtil.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace moduletest {

namespace fs = std::filesystem;

inline const std::string kModuleDir = MVK_TEST_MODULE_DIR;
inline const std::string kProgramDir = MVK_PROGRAM_DIR;

using testutil::TempDir;

// Copies a built sample file into a folder (created when missing) under a name; returns the path.
inline std::string CopySample(const std::string& sample, const std::string& folder, const std::string& name) {
  fs::create_directories(folder);
  std::string target = folder + "/" + name;
  fs::copy_file(kModuleDir + "/" + sample, target, fs::copy_options::overwrite_existing);
  return target;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(os::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end())));
}

// Sets an environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A copy of the sample deliverable loaded like any library, with its test exports.
class Sample {
 public:
  explicit Sample(const std::string& path) : module_(os::LoadLibrary(path)) {
    EXPECT_NE(module_, nullptr) << os::LastLoadError();
  }
  explicit Sample(os::HMODULE module) : module_(module) {}
  os::HMODULE module() const { return module_; }

  template <typename Function>
  Function Get(const char* name) const {
    void* address = os::GetProcAddress(module_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Function>(address);
  }

  void InitLanguage(int mode, const char* language) const {
    Get<void (*)(int, const char*)>("initLanguage")(mode, language);
  }
  std::string Current() const { return Get<const char* (*)()>("sampleCurrentLanguage")(); }
  std::string Text(const char* source) const {
    return Get<const char* (*)(const char*)>("sampleLangTextW")(source);
  }
  std::string Text8(const char* source) const {
    return Get<const char* (*)(const char*)>("sampleLangText")(source);
  }
  os::HINSTANCE LanguageHandle() const { return Get<os::HINSTANCE (*)()>("sampleLanguageHandle")(); }
  os::HINSTANCE OwnHandle() const { return Get<os::HINSTANCE (*)()>("sampleOwnHandle")(); }
  os::HINSTANCE ResourceHandleInScope() const {
    return Get<os::HINSTANCE (*)()>("sampleResourceHandleInScope")();
  }
  int ChangeCalls() const { return Get<int (*)()>("sampleChangeCalls")(); }
  std::string ChangedTo() const { return Get<const char* (*)()>("sampleChangedTo")(); }
  std::string Company() const { return Get<const char* (*)()>("sampleCompany")(); }

 private:
  os::HMODULE module_;
};

}  // namespace moduletest
