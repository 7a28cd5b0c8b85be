#pragma once
// The module's printable reports: applications and their report entries, and the common print job
// that prints the selected entries with continuous page numbers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {
struct CPrintInfo;
}

namespace gfx {
class DC;
}
class CPrintEngine;

struct APPINFO_DATA {
  std::string appName;
};

struct PRINTINFO_DATA {
  std::string appName;
  std::string groupTitle;
  std::string reportName;
  int32_t selected = 0;
  int32_t exportEntry = 0;
  int32_t contentsEntry = 0;
  int32_t pageCount = 0;
  std::string exportFormats;  // "KEY|description;" per format
  // Lays the report out for the job; the page count.
  std::function<int(gfx::DC*, ui::CPrintInfo*, std::vector<std::string>& sharedTexts, int& pages)> pfnLayout;
  // Draws one page: page of the report (from 1), page of the job.
  std::function<void(gfx::DC*, ui::CPrintInfo*, int page, int jobPage)> pfnPrintPage;
  std::function<void(gfx::DC*, ui::CPrintInfo*)> pfnEndPrinting;
  std::function<bool(const std::string& format, const std::string& path,
                     std::vector<std::string>& sharedTexts, int& pages)>
      pfnExport;
  std::function<bool()> pfnIsAvailable;            // empty: available
  std::function<CPrintEngine*()> pfnCreateEngine;  // may be empty
};

struct PRINTINDEX_DATA {
  std::string title;
  std::string reportName;
  int32_t firstPage = 0;
};

class CPrintInfoRegistry {
 public:
  // A caller-held list position: 0 is the end; anything else not made by the registry is invalid
  // (std::invalid_argument).
  using POSITION = std::size_t;

  static CPrintInfoRegistry& GetInstance();

  bool AddAppInfo(const std::string& name);
  bool RemoveAppInfo(const std::string& name);
  APPINFO_DATA* GetFirstAppInfo(POSITION& pos);
  APPINFO_DATA* GetNextAppInfo(POSITION& pos);

  bool AddPrintInfo(const PRINTINFO_DATA& info);
  bool RemovePrintInfo(const std::string& appName, const std::string& reportName);
  // The first entry of the application, or the first at all for an empty name; null when none.
  PRINTINFO_DATA* GetFirstPrintInfo(POSITION& pos, const std::string& appName);
  // The entry after the position, of whatever application; null at the end.
  PRINTINFO_DATA* GetNextPrintInfo(POSITION& pos);

  // The three phases of a common print job.
  void BeginPrinting(gfx::DC* dc, ui::CPrintInfo* info);
  void PrintPage(gfx::DC* dc, ui::CPrintInfo* info);
  void EndPrinting(gfx::DC* dc, ui::CPrintInfo* info);

  static bool IsActive(const PRINTINFO_DATA& info);

  const std::vector<std::unique_ptr<PRINTINDEX_DATA>>& ContentsIndex() const { return index_; }

  int32_t previewMode = 0;
  int32_t firstPageNumber = 1;
  std::string allExportFormats;
  std::string text1, text2, text3;
  std::vector<std::string> sharedTexts;

 private:
  std::vector<std::unique_ptr<PRINTINDEX_DATA>> index_;
  std::vector<std::unique_ptr<APPINFO_DATA>> apps_;
  std::vector<std::unique_ptr<PRINTINFO_DATA>> reports_;
  PRINTINFO_DATA* contents_ = nullptr;  // of the job in progress
  // Whether each entry was available when the job began, in registry order: pages of a long job do not
  // ask every entry before theirs again. Emptied when the job ends or the registry changes.
  std::vector<std::pair<const PRINTINFO_DATA*, bool>> jobActive_;
};
