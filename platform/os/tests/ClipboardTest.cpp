/*
 * Exercises the clipboard calls and the debug output capture. The clipboard's state outlives a
 * single test, so the tests that open it first create a guard that closes it on exit. Contents
 * survive closing, which is why the data test empties the clipboard before storing and again at
 * its end.
 */
#include "os/Clipboard.h"
#include "os/DebugOutput.h"

#include <gtest/gtest.h>

namespace {

// Only the addresses matter: they serve as two distinct owners.
int ownerA, ownerB;

struct ClipboardReset {
  ~ClipboardReset() {
    // Closes until nothing is open, even when a failed ASSERT leaves the test early.
    while (os::CloseClipboard()) {
    }
  }
};

TEST(Clipboard, OneHolderAtATime) {
  ClipboardReset reset;
  ASSERT_TRUE(os::OpenClipboard(&ownerA));
  EXPECT_TRUE(os::OpenClipboard(&ownerA));  // the holder may open again
  EXPECT_FALSE(os::OpenClipboard(&ownerB));
  // One close ends both opens by ownerA, so opens are not counted and the second close fails.
  EXPECT_TRUE(os::CloseClipboard());
  EXPECT_FALSE(os::CloseClipboard());
  EXPECT_TRUE(os::OpenClipboard(&ownerB));
}

TEST(Clipboard, DataNeedsAnOpenClipboardButAvailabilityDoesNot) {
  ClipboardReset reset;
  EXPECT_FALSE(os::SetClipboardData(os::CF_TEXT, "x"));
  EXPECT_FALSE(os::EmptyClipboard());
  ASSERT_TRUE(os::OpenClipboard(nullptr));
  ASSERT_TRUE(os::EmptyClipboard());
  // The explicit length 3 keeps the embedded null; the bare literal would end after "a".
  ASSERT_TRUE(os::SetClipboardData(os::CF_TEXT, std::string("a\0b", 3)));
  EXPECT_EQ(os::GetClipboardData(os::CF_TEXT), std::string("a\0b", 3));
  EXPECT_EQ(os::GetClipboardData(os::CF_UNICODETEXT), std::nullopt);
  ASSERT_TRUE(os::CloseClipboard());
  EXPECT_TRUE(os::IsClipboardFormatAvailable(os::CF_TEXT));
  EXPECT_FALSE(os::IsClipboardFormatAvailable(os::CF_UNICODETEXT));
  EXPECT_EQ(os::GetClipboardData(os::CF_TEXT), std::nullopt);  // closed
  ASSERT_TRUE(os::OpenClipboard(nullptr));
  ASSERT_TRUE(os::EmptyClipboard());
  EXPECT_FALSE(os::IsClipboardFormatAvailable(os::CF_TEXT));
}

TEST(Clipboard, NamedFormatsGetIdsFromC000) {
  EXPECT_EQ(os::CF_TEXT, 1u);
  EXPECT_EQ(os::CF_UNICODETEXT, 13u);
  unsigned a = os::RegisterClipboardFormat("MVK_TEST_FORMAT_A");
  unsigned b = os::RegisterClipboardFormat("MVK_TEST_FORMAT_B");
  EXPECT_GE(a, 0xC000u);
  EXPECT_NE(a, b);
  // Names match regardless of case, so this returns the first id again.
  EXPECT_EQ(os::RegisterClipboardFormat("mvk_test_format_a"), a);
  EXPECT_EQ(os::GetClipboardFormatName(b), "MVK_TEST_FORMAT_B");
  EXPECT_EQ(os::RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(os::GetClipboardFormatName(os::CF_TEXT), "");
}

TEST(DebugOutput, CaptureTakesTheTextAndNests) {
  os::DebugOutputCapture outer;
  os::OutputDebugString("a");
  {
    os::DebugOutputCapture inner;
    os::OutputDebugString("b\n");
    EXPECT_EQ(inner.text(), "b\n");
  }
  os::OutputDebugString("c");
  EXPECT_EQ(outer.text(), "ac");
}

}  // namespace
