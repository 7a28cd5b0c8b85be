#include "addrex/Address.h"

#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace {

class AddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("addrex-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    CMvkAdress::SetAnswerer({});
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& text) {
    std::string path = (dir_ / "Adress20.adr").string();
    EXPECT_TRUE(os::WriteFileAtomic(path, text));
    return path;
  }
  std::filesystem::path dir_;
};

const char* kGood =
    "[MVKADR1]\r\n"
    "# Kunden\r\n"
    "Müller GmbH\tHaustechnik\tHauptstr. 1\tD\t12345\tBerlin\t030 1\t030 2\tinfo@mueller.de\tHaus B\r\n"
    "\r\n"
    "Schmidt\t\tWeg 2\tA\t1010\tWien\t\t\t\t\n";

TEST_F(AddressTest, ReadsRecordsAndHandsTheChosenOneToTheGetters) {
  CMvkAdress book;
  ASSERT_EQ(book.OpenDb(Write(kGood)), 1);
  ASSERT_EQ(book.Records().size(), 2u);
  std::vector<std::string> seen;
  CMvkAdress::SetAnswerer([&](const std::vector<const CMvkAdress::Record*>& matches) {
    for (auto* m : matches) seen.push_back((*m)[CMvkAdress::kName1]);
    return 0;
  });
  ASSERT_EQ(book.ShowSearchDialog("wien"), 1);
  EXPECT_EQ(seen, std::vector<std::string>{"Schmidt"});
  EXPECT_EQ(book.GetOrt(), "Wien");
  EXPECT_EQ(book.GetName2(), "");
  seen.clear();
  ASSERT_EQ(book.ShowSearchDialog(""), 1);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(book.GetName1(), "Müller GmbH");
  EXPECT_EQ(book.GetName2(), "Haustechnik");
  EXPECT_EQ(book.GetStrasse(), "Hauptstr. 1");
  EXPECT_EQ(book.GetLand(), "D");
  EXPECT_EQ(book.GetPlz(), "12345");
  EXPECT_EQ(book.GetTelefon(), "030 1");
  EXPECT_EQ(book.GetTelefax(), "030 2");
  EXPECT_EQ(book.GetEMail(), "info@mueller.de");
  EXPECT_EQ(book.GetZusatz(), "Haus B");
}

TEST_F(AddressTest, CancelledOrUnmatchedSearchChoosesNothing) {
  CMvkAdress book;
  ASSERT_EQ(book.OpenDb(Write(kGood)), 1);
  EXPECT_EQ(book.ShowSearchDialog(""), 0);  // no answerer: cancelled
  CMvkAdress::SetAnswerer([](const std::vector<const CMvkAdress::Record*>&) { return -1; });
  EXPECT_EQ(book.ShowSearchDialog(""), 0);
  CMvkAdress::SetAnswerer([](const std::vector<const CMvkAdress::Record*>&) { return 5; });
  EXPECT_EQ(book.ShowSearchDialog(""), 0);
  CMvkAdress::SetAnswerer([](const std::vector<const CMvkAdress::Record*>&) { return 0; });
  EXPECT_EQ(book.ShowSearchDialog("nirgends"), 0);
  EXPECT_EQ(book.GetName1(), "");
}

TEST_F(AddressTest, DamagedFilesAreRefusedWhole) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"no header", "a\tb\tc\td\te\tf\tg\th\ti\tj\n"},
      {"wrong header", "[MVKADR2]\n"},
      {"too few fields", "[MVKADR1]\na\tb\tc\n"},
      {"too many fields", "[MVKADR1]\na\tb\tc\td\te\tf\tg\th\ti\tj\tk\n"},
      {"zero byte", std::string("[MVKADR1]\na\tb\tc\td\te\tf\tg\th\ti\tj\0\n", 32)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMvkAdress book;
    EXPECT_EQ(book.OpenDb(Write(c.text)), 0);
    EXPECT_TRUE(book.Records().empty());
  }
  CMvkAdress book;
  EXPECT_EQ(book.OpenDb((dir_ / "fehlt.adr").string()), 0);
  EXPECT_EQ(book.OpenDb(dir_.string()), 0);
}

}  // namespace
