/*
 * Tests the build number, the stop watch report and the version line. The first and last derive
 * their expectations from the compile date, so this file and the library have to be built on the
 * same day. The stop watches keep their times between calls, so their test runs from one reset to
 * the next.
 */
#include "MatTestUtil.h"
#include "os/DebugOutput.h"

namespace {

TEST(BuildNumber, FromCompileDate) {
  const struct {
    const char* date;
    // Each year counts 12 months of 31 days: May 20 2014 is 24 * 372 + 4 * 31 + 20 = 9072. The two
    // blanks in "Jan  1" are how __DATE__ pads a single digit.
    uint32_t number;
  } cases[] = {{"May 20 2014", 9072}, {"Jan  1 1990", 1}, {"Jan 1 1990", 1}, {"Dec 31 1990", 31 * 11 + 31}};
  for (const auto& c : cases) EXPECT_EQ(MatBuildNumberOf(c.date), c.number) << c.date;
  EXPECT_EQ(GetBuildNumber(), MatBuildNumberOf(__DATE__));
  EXPECT_EQ(GetBuildNumber(), GetBuildNumber());
}

TEST(StopWatches, Report) {
  os::DebugOutputCapture capture;
  EXPECT_EQ(ResetStopWatches(), 0);
  std::string report;
  ReportStopWatches(report);
  EXPECT_EQ(report.rfind("/--------[ Stop Watches ]--------\\\nms since last reset: ", 0), 0u);
  EXPECT_EQ(report.find(" ms ("), std::string::npos) << "no watch has time yet";
  EXPECT_EQ(report.substr(report.size() - 36), "\n\\--------------------------------/\n");
  // Compared after the first report, because the capture would also collect the later ones.
  EXPECT_EQ(capture.text(), report);

  AddStopWatchTime(3, 12);
  AddStopWatchTime(7, 5);
  // Names are looked up by watch number: 3 is "Lesen", while 7 lies past the end of the list and
  // gets the substitute name.
  std::vector<std::string> names = {"null", "eins", "zwei", "Lesen"};
  ReportStopWatches(report, &names);
  EXPECT_NE(report.find("  3. Lesen          : 12 ms ("), std::string::npos) << report;
  EXPECT_NE(report.find("  7. (no Name)      : 5 ms ("), std::string::npos) << report;
  EXPECT_LT(report.find("  3. "), report.find("  7. "));
  ResetStopWatches();
  ReportStopWatches(report);
  EXPECT_EQ(report.find(" ms ("), std::string::npos);
}

TEST(Version, LineWithGermanMonth) {
  std::string text;
  const char* line = MatGetVersionText(text);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(text, line);
  EXPECT_EQ(text.rfind("ArticleDb80 Version 8.0 vom ", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::string date = __DATE__;
  EXPECT_NE(text.find(date.substr(3)), std::string::npos) << "day and year of the build";
  static const char* kGerman[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                  "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  static const char* kEnglish = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // The position in the string of three-letter names gives the month: "May" is found at 12, and 12
  // / 3 = 4 selects "Mai".
  int month = static_cast<int>(std::string(kEnglish).find(date.substr(0, 3)) / 3);
  EXPECT_NE(text.find(std::string(kGerman[month]) + date.substr(3)), std::string::npos) << text;
}

}  // namespace
