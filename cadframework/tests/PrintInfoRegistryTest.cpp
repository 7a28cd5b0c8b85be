#include "PrintInfoRegistry.h"

#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct PrintRegistryCalls {
  std::vector<std::string> laidOut;
  std::map<std::string, int> layoutOffset;
  std::vector<std::string> printed;  // "report:page/jobPage"
  std::vector<std::string> ended;
};

PRINTINFO_DATA PrintRegistryEntry(PrintRegistryCalls& calls, const std::string& name, int pages,
                                  bool selected = true, bool available = true, bool contents = false) {
  PRINTINFO_DATA d;
  d.appName = "Trinkwasser";
  d.groupTitle = "Gruppe " + name;
  d.reportName = name;
  d.selected = selected ? 1 : 0;
  d.contentsEntry = contents ? 1 : 0;
  d.pfnLayout = [&calls, name, pages](gfx::DC*, ui::CPrintInfo* info, std::vector<std::string>&, int&) {
    calls.laidOut.push_back(name);
    calls.layoutOffset[name] = info->offsetPage;
    return pages;
  };
  d.pfnPrintPage = [&calls, name](gfx::DC*, ui::CPrintInfo*, int page, int jobPage) {
    calls.printed.push_back(name + ":" + std::to_string(page) + "/" + std::to_string(jobPage));
  };
  d.pfnEndPrinting = [&calls, name](gfx::DC*, ui::CPrintInfo*) { calls.ended.push_back(name); };
  if (!available) d.pfnIsAvailable = [] { return false; };
  return d;
}

std::vector<std::string> PrintRegistryPrintAll(CPrintInfoRegistry& reg, PrintRegistryCalls& calls,
                                               ui::CPrintInfo& info) {
  calls.printed.clear();
  for (int p = info.minPage; p <= info.maxPage + 1; ++p) {
    info.currentPage = p;
    reg.PrintPage(nullptr, &info);
  }
  return calls.printed;
}

TEST(PrintInfoRegistry, RegistrationKeysAreApplicationAndReport) {
  CPrintInfoRegistry reg;
  PRINTINFO_DATA d;
  d.appName = "Trinkwasser";
  d.reportName = "Allgemein";
  EXPECT_TRUE(reg.AddPrintInfo(d));
  EXPECT_FALSE(reg.AddPrintInfo(d));
  d.appName = "Zirkulation";
  EXPECT_TRUE(reg.AddPrintInfo(d));
  EXPECT_FALSE(reg.RemovePrintInfo("Zirkulation", "Unbekannt"));
  EXPECT_TRUE(reg.RemovePrintInfo("Zirkulation", "Allgemein"));
  EXPECT_FALSE(reg.RemovePrintInfo("Zirkulation", "Allgemein"));

  EXPECT_TRUE(reg.AddAppInfo("Trinkwasser"));
  EXPECT_FALSE(reg.AddAppInfo("Trinkwasser"));
  EXPECT_TRUE(reg.AddAppInfo("trinkwasser"));  // names compare case-sensitively
  CPrintInfoRegistry::POSITION pos = 0;
  std::vector<std::string> apps;
  for (APPINFO_DATA* a = reg.GetFirstAppInfo(pos); a; a = reg.GetNextAppInfo(pos)) apps.push_back(a->appName);
  EXPECT_EQ(apps, (std::vector<std::string>{"Trinkwasser", "trinkwasser"}));
  EXPECT_TRUE(reg.RemoveAppInfo("Trinkwasser"));
  EXPECT_FALSE(reg.RemoveAppInfo("Trinkwasser"));
}

TEST(PrintInfoRegistry, ExportFormatsAreListedOnce) {
  struct Case {
    std::vector<std::string> formats;
    std::string expected;
  } cases[] = {
      {std::vector<std::string>(10, "TXT|ASCII-Export;"), "TXT|ASCII-Export;"},
      {{"TXT|ASCII-Export;", "TXT|ASCII;"}, "TXT|ASCII-Export;"},
      {{"XLS|Excel;;ASD|ASD-Datei;"}, "XLS|Excel;"},
      {{"XLS|Excel;ASD|ASD;UGS|UGS;D81|GAEB"}, "XLS|Excel;ASD|ASD;UGS|UGS;D81|GAEB;"},
      {{""}, ""},
  };
  for (const Case& c : cases) {
    CPrintInfoRegistry reg;
    int n = 0;
    for (const std::string& f : c.formats) {
      PRINTINFO_DATA d;
      d.appName = "A";
      d.reportName = "R" + std::to_string(n++);
      d.exportFormats = f;
      ASSERT_TRUE(reg.AddPrintInfo(d));
    }
    EXPECT_EQ(reg.allExportFormats, c.expected) << c.formats.front();
  }
}

TEST(PrintInfoRegistry, IterationOverEntries) {
  CPrintInfoRegistry reg;
  for (auto [app, report] : {std::pair{"A", "1"}, {"B", "2"}, {"A", "3"}}) {
    PRINTINFO_DATA d;
    d.appName = app;
    d.reportName = report;
    reg.AddPrintInfo(d);
  }
  CPrintInfoRegistry::POSITION pos = 0;
  ASSERT_NE(reg.GetFirstPrintInfo(pos, ""), nullptr);
  EXPECT_EQ(reg.GetFirstPrintInfo(pos, "")->reportName, "1");
  EXPECT_EQ(reg.GetFirstPrintInfo(pos, "B")->reportName, "2");
  EXPECT_EQ(reg.GetNextPrintInfo(pos)->reportName, "3");
  EXPECT_EQ(reg.GetNextPrintInfo(pos), nullptr);
  EXPECT_EQ(reg.GetFirstPrintInfo(pos, "C"), nullptr);
  CPrintInfoRegistry::POSITION bad = 17;
  EXPECT_THROW(reg.GetNextPrintInfo(bad), std::invalid_argument);
}

TEST(PrintInfoRegistry, CommonJobNumbersPagesContinuously) {
  CPrintInfoRegistry reg;
  PrintRegistryCalls calls;
  reg.AddPrintInfo(PrintRegistryEntry(calls, "A", 2));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Leer", 0));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "B", 3));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Aus", 4, false));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Fehlt", 4, true, false));
  reg.firstPageNumber = 1;
  ui::CPrintInfo info;
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(info.minPage, 1);
  EXPECT_EQ(info.maxPage, 5);
  EXPECT_EQ(calls.laidOut, (std::vector<std::string>{"A", "Leer", "B"}));
  EXPECT_EQ(calls.layoutOffset["B"], 3);
  EXPECT_TRUE(reg.ContentsIndex().empty());
  EXPECT_EQ(PrintRegistryPrintAll(reg, calls, info),
            (std::vector<std::string>{"A:1/1", "A:2/2", "B:1/3", "B:2/4", "B:3/5"}));
  reg.EndPrinting(nullptr, &info);
  EXPECT_EQ(calls.ended, (std::vector<std::string>{"A", "Leer", "B"}));
}

TEST(PrintInfoRegistry, AvailabilityIsAskedOncePerJob) {
  CPrintInfoRegistry reg;
  PrintRegistryCalls calls;
  int asked = 0;
  PRINTINFO_DATA first = PrintRegistryEntry(calls, "A", 3);
  first.pfnIsAvailable = [&asked] { return ++asked > 0; };
  reg.AddPrintInfo(first);
  reg.AddPrintInfo(PrintRegistryEntry(calls, "B", 2));
  ui::CPrintInfo info;
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PrintRegistryPrintAll(reg, calls, info),
            (std::vector<std::string>{"A:1/1", "A:2/2", "A:3/3", "B:1/4", "B:2/5"}));
  EXPECT_EQ(asked, 1);
  reg.EndPrinting(nullptr, &info);
  // Without a job in progress every page asks again.
  asked = 0;
  info.currentPage = 4;
  reg.PrintPage(nullptr, &info);
  EXPECT_EQ(asked, 1);
}

TEST(PrintInfoRegistry, ContentsEntryIsLaidOutLastAtItsPlace) {
  CPrintInfoRegistry reg;
  PrintRegistryCalls calls;
  reg.AddPrintInfo(PrintRegistryEntry(calls, "A", 2));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Inhalt", 1, true, true, true));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "B", 3));
  reg.firstPageNumber = 1;
  ui::CPrintInfo info;
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(info.maxPage, 6);
  EXPECT_EQ(calls.laidOut, (std::vector<std::string>{"A", "B", "Inhalt"}));
  EXPECT_EQ(calls.layoutOffset["Inhalt"], 3);
  ASSERT_EQ(reg.ContentsIndex().size(), 2u);
  EXPECT_EQ(reg.ContentsIndex()[0]->firstPage, 1);
  EXPECT_EQ(reg.ContentsIndex()[0]->title, "Gruppe A");
  EXPECT_EQ(reg.ContentsIndex()[1]->firstPage, 4);
  EXPECT_EQ(PrintRegistryPrintAll(reg, calls, info),
            (std::vector<std::string>{"A:1/1", "A:2/2", "Inhalt:1/3", "B:1/4", "B:2/5", "B:3/6"}));
}

TEST(PrintInfoRegistry, FirstPageNumberShiftsOffsetsNotJobPages) {
  CPrintInfoRegistry reg;
  PrintRegistryCalls calls;
  reg.AddPrintInfo(PrintRegistryEntry(calls, "A", 2));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Inhalt", 3, true, true, true));  // several pages count as one
  reg.AddPrintInfo(PrintRegistryEntry(calls, "B", 1));
  reg.firstPageNumber = 10;
  ui::CPrintInfo info;
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(info.maxPage, 4);
  EXPECT_EQ(calls.layoutOffset["A"], 10);
  EXPECT_EQ(calls.layoutOffset["Inhalt"], 12);
  EXPECT_EQ(calls.layoutOffset["B"], 13);
}

TEST(PrintInfoRegistry, UnavailableContentsEntryLeavesNoIndex) {
  CPrintInfoRegistry reg;
  PrintRegistryCalls calls;
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Inhalt", 1, true, false, true));
  reg.AddPrintInfo(PrintRegistryEntry(calls, "A", 2));
  ui::CPrintInfo info;
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(info.maxPage, 2);
  EXPECT_TRUE(reg.ContentsIndex().empty());
  EXPECT_EQ(calls.laidOut, (std::vector<std::string>{"A"}));
}

TEST(PrintInfoRegistry, BadCallbacksAndEmptyRegistry) {
  CPrintInfoRegistry reg;
  ui::CPrintInfo info;
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(info.maxPage, 0);
  info.currentPage = 1;
  reg.PrintPage(nullptr, &info);
  PRINTINFO_DATA noCallbacks;
  noCallbacks.appName = "A";
  noCallbacks.selected = 1;
  reg.AddPrintInfo(noCallbacks);
  PrintRegistryCalls calls;
  reg.AddPrintInfo(PrintRegistryEntry(calls, "Negativ", -4));
  reg.BeginPrinting(nullptr, nullptr);
  reg.BeginPrinting(nullptr, &info);
  EXPECT_EQ(info.maxPage, 0);
  reg.PrintPage(nullptr, &info);
  reg.PrintPage(nullptr, nullptr);
  reg.EndPrinting(nullptr, &info);
  EXPECT_TRUE(calls.printed.empty());
}

TEST(PrintInfoRegistry, InstanceIsOnePerProcessWithDefaults) {
  CPrintInfoRegistry& reg = CPrintInfoRegistry::GetInstance();
  EXPECT_EQ(&reg, &CPrintInfoRegistry::GetInstance());
  EXPECT_EQ(reg.previewMode, 0);
  EXPECT_EQ(reg.firstPageNumber, 1);
}

}  // namespace
