#include "../../platform/os/tests/TestSupport.h"
#include "ASDExport.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

// The writer is an engine: the project address comes as plain data, an empty name or a file that
// cannot be made gives -1 and nothing on the disk, and it never shows a box (the caller says what
// went wrong).
TEST(ASDWriterTest, WritesWhatItIsGivenAndShowsNothing) {
  ostest::TempDir dir{"asdwriter"};
  os::RecordingMessageBoxHost boxes;
  CASDExport asd;
  asd.AddLos("L");
  asd.AddGewerk("G");
  asd.AddTitel("T");
  asd.AddPosition(2, "Stk", "QSTR", "A1", "Platte", "", 0, 0);
  asd.projectData = {{"PR_NR", "P-1"}, {"PR_STR", "Weg 1"}, {"PR_PLZ", "12345"}, {"PR_ORT", "Stadt"}};
  EXPECT_EQ(asd.Export(""), -1);
  EXPECT_EQ(asd.Export(dir / "fehlt/a.asd"), -1);
  EXPECT_FALSE(os::FileExists(dir / "fehlt"));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(asd.Export(dir / "a.asd"), 1);
  std::string written;
  ASSERT_TRUE(os::ReadFile(dir / "a.asd", written));
  EXPECT_EQ(written.rfind("VERSION 2.0\r\n[PROJEKTDATEN]\r\nP-1\r\n\r\n\r\n\r\nWeg 1:12345 Stadt\r\n", 0),
            0u);
  EXPECT_NE(written.find("[POSITIONEN]\r\n:2.00:QSTR:A1::Platte:Stk\r\n[ENDE_POSITIONEN]\r\n"),
            std::string::npos);
  EXPECT_TRUE(boxes.boxes.empty());
}
