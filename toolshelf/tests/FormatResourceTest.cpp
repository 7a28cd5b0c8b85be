#include "Format.h"
#include "MarvekLib.h"
#include "NumString.h"
#include "os/MessageBox.h"
#include "os/ResourceImage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Installs a language module of Toolshelf for a language of this test alone, loads it and removes
// the file again (the module is read whole when it loads).
class ScopedToolshelfLanguage {
 public:
  explicit ScopedToolshelfLanguage(const std::vector<uint8_t>& image)
      : language_("t" + std::to_string(::getpid())),
        path_(std::string(MVK_PROGRAM_DIR) + "/Toolshelf." + language_) {
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    initLanguage(0, language_.c_str());
    std::remove(path_.c_str());
  }
  ~ScopedToolshelfLanguage() { initLanguage(0, "de"); }

 private:
  std::string language_;
  std::string path_;
};

TEST(Format, FormatsAStringOfTheLanguageModule) {
  os::RecordingMessageBoxHost host;
  std::array<std::string, 16> strings;
  strings[3] = "%d Dateien in %s";  // id 16 * 4 + 3 = 67, in block 5
  os::ResourceImageWriter writer;
  ASSERT_TRUE(writer.Add(os::RT_STRING, 5, os::MakeStringTableBlock(strings)));
  ScopedToolshelfLanguage language(writer.Build());
  EXPECT_EQ(sformat(67u, 3, "Ordner"), "3 Dateien in Ordner");
  EXPECT_EQ(sformat(68u), "");  // no such string
  EXPECT_TRUE(host.boxes.empty());
}

TEST(Format, EvaluatorMessagesAreTranslated) {
  os::RecordingMessageBoxHost host;
  initLanguage(0, "en");
  CNumString n;
  n = "1/0";
  EXPECT_FALSE(n.Check());
  initLanguage(0, "de");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Division by 0\r\nin line: 0\r\n1/0");
}

}  // namespace
