/*
 * Pins down the text rules of the path helpers with tables of input and expected output; only
 * strings are handled and no file is touched.
 */
#include "DeskPaths.h"

#include <gtest/gtest.h>

using namespace desknet;

TEST(DeskPaths, JoinNormaliseAndAbsolute) {
  const struct {
    std::string base, tail, joined;
  } joins[] = {{"C:\\a\\", "\\b", "C:\\a\\b"},
               {"C:\\a", "b", "C:\\a\\b"},
               {"", "b", "b"},
               {"C:\\a", "", "C:\\a"},
               {"C:\\a", "/b", "C:\\a/b"}};
  for (const auto& c : joins) EXPECT_EQ(JoinPath(c.base, c.tail), c.joined) << c.base << " + " << c.tail;

  const struct {
    std::string path, normalised;
  } normals[] = {{"C:/a//b/./c/", "C:\\a\\b\\c"},
                 {"Software\\x\\Settings\\y\\..\\WindowPlacement", "Software\\x\\Settings\\WindowPlacement"},
                 {"  \\\\srv\\share\\x \\ y\\", "\\\\srv\\share\\x\\y"},
                 {"\\a\\..\\b", "\\a\\..\\b"},
                 {"a\\b\\c\\..\\..\\d", "a\\d"}};
  for (const auto& c : normals) EXPECT_EQ(NormalisedCopy(c.path), c.normalised) << c.path;

  const struct {
    std::string path;
    bool absolute;
  } absolutes[] = {{"\\\\srv\\x", true}, {"D:x", true}, {"folder", false}, {"\\", false}, {"1:x", false}};
  for (const auto& c : absolutes) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(DeskPaths, PartsOfAPath) {
  EXPECT_EQ(GetFileNameWithExt("D:\\x\\y.bmp"), "y.bmp");
  // Only the last extension is cut.
  EXPECT_EQ(GetFileTitle("D:\\x\\y.tar.bmp"), "y.tar");
  EXPECT_EQ(GetDirectory("D:\\x\\y.bmp"), "D:\\x\\");
  EXPECT_EQ(GetDirectory("D:y.bmp"), "D:");
  std::string path = "C:\\old\\plan.dxf";
  ReplaceDirectory(path, "E:\\new");
  EXPECT_EQ(path, "E:\\new\\plan.dxf");
  std::string trimmed = " \t a\\b/ \\";
  TrimPath(trimmed);
  EXPECT_EQ(trimmed, "a\\b");
}

TEST(DeskPaths, Formatting) {
  EXPECT_EQ(FormatStringOrEmpty("", 1, "x"), "");
  // Null and empty formats both give an empty string.
  EXPECT_EQ(FormatStringOrEmpty(nullptr), "");
  EXPECT_EQ(FormatString("%s\\%i", "Key", 7), "Key\\7");
  EXPECT_EQ(AppendChar("abc", '\\'), "abc\\");
}
