/*
 * Checks how records, their handles and the memory arena work: a record's number sits in the top
 * byte of a handle, and the frame keeps the list of records and the current one. Lookups go by
 * that byte and can also switch the current record, so the order of calls in the first test
 * matters. A new record becomes the current one, which is why the text handle added after the
 * second record carries a 2.
 */
#include "MatTestUtil.h"

namespace {

using Frame = MatTest;

TEST_F(Frame, HandlesOfRecords) {
  CMatDatenSatz* first = NewRecord();
  EXPECT_EQ(first->RecordHandle(), 0x01000000u);
  EXPECT_STREQ(first->id, "HsID");
  EXPECT_EQ(first->nextId, 1u);
  EXPECT_FALSE(first->modified);

  MATHANDLE record = 0;
  EXPECT_EQ(MatGetRecordOfHandle(record, 0), MAT_NO_RECORD);
  EXPECT_EQ(MatGetRecordOfHandle(record, 0x05000003), MAT_NO_RECORD) << "an empty slot";
  EXPECT_EQ(MatGetRecordOfHandle(record, 0x01000007), MAT_OK);
  EXPECT_EQ(record, 0x01000000u);

  CMatDatenSatz* second = NewRecord();
  EXPECT_EQ(second->RecordHandle(), 0x02000000u);
  MATHANDLE text = MatAddString("Artikel");
  EXPECT_EQ(text >> 24, 2u);
  // The lookup does more than answer: the second record was current until here, and success makes
  // the first one current.
  EXPECT_EQ(MatGetRecordOfHandle(record, 0x01000002), MAT_OK);
  EXPECT_EQ(MatFrame::Get().current, first);

  second->disabled = true;
  EXPECT_EQ(MatGetRecordOfHandle(record, text), MAT_DISABLED);
  EXPECT_EQ(MatSelectRecordHandle(first->RecordHandle(), true), MAT_OK);
  EXPECT_EQ(MatSelectRecordHandle(second->RecordHandle(), true), MAT_DISABLED);
  EXPECT_EQ(MatFrame::Get().current, first);
  EXPECT_EQ(MatSelectRecordHandle(second->RecordHandle(), false), MAT_OK)
      << "a disabled record can be made current";
  EXPECT_EQ(MatFrame::Get().current, second);
  EXPECT_EQ(MatSelectRecordHandle(0, false), MAT_NO_RECORD);
  EXPECT_EQ(MatSelectRecordHandle(0x09000000, false), MAT_NO_RECORD);

  EXPECT_EQ(MatGetRecordHandle(0), 0x01000000u);
  second->active = 0;
  EXPECT_EQ(MatGetRecordHandle(1), 0u) << "inactive records are not counted";
  EXPECT_EQ(MatSelectRecordOf(0x01000009), 0x01000000u);

  MATHANDLE out = 0;
  EXPECT_EQ(MatGetRecordOfTable(out, nullptr), MAT_NOT_FOUND);
}

TEST_F(Frame, AtMost255Records) {
  for (int i = 0; i < 255; ++i) ASSERT_NE(MatFrame::Get().AddRecord(), nullptr);
  // 255 is 0xFF, the largest number the top byte can hold. For a 256th record AddRecord returns
  // null, shows one message box and leaves the list at 255.
  EXPECT_EQ(MatFrame::Get().records.back()->RecordHandle(), 0xFF000000u);
  EXPECT_EQ(MatFrame::Get().AddRecord(), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(MatFrame::Get().records.size(), 255u);
}

TEST_F(Frame, ArenaBlocks) {
  MatArena arena;
  void* whole = arena.Allocate(32764, false);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(arena.BlockCount(), 1u);
  EXPECT_EQ(arena.Allocate(32765, false), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Speicherblockanforderung ist zu groß!!!!");

  // Two requests that exactly fill a block: the second starts a new one.
  MatArena two;
  void* a = two.Allocate(32000, false);
  void* b = two.Allocate(764, false);
  EXPECT_EQ(two.BlockOf(a), 0);
  EXPECT_EQ(two.BlockOf(b), 1);
  // Block 0 still has room for 10 bytes, yet they go into block 1, directly behind the 764 bytes
  // of b.
  void* c = two.Allocate(10, false);
  EXPECT_EQ(two.BlockOf(c), 1) << "the newest block serves first";
  EXPECT_EQ(static_cast<char*>(c), static_cast<char*>(b) + 764);

  // Alignment rounds the used count up; given-back pieces of the same size come back first.
  MatArena aligned;
  void* odd = aligned.Allocate(3, false);
  void* four = aligned.Allocate(8, true);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(four) % 4, 0u);
  EXPECT_EQ(static_cast<char*>(four), static_cast<char*>(odd) + 4);
  aligned.GiveBack(four, 8);
  EXPECT_EQ(aligned.Allocate(8, true), four);
  // The given-back piece was used up by the request above, so this one gets other memory.
  EXPECT_NE(aligned.Allocate(8, true), four);
}

TEST_F(Frame, ScopeDoesNothing) {
  CMatDatenSatz* record = NewRecord();
  { CMatScope scope; }
  EXPECT_EQ(MatFrame::Get().current, record);
}

}  // namespace
