#pragma once

#include "PrintObjects.h"
#include "ReportData.h"
#include "RichText.h"
#include "ToolshelfApi.h"
#include "gfx/DC.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Height over width of a report page (99/70).
inline constexpr double kPageRatio = 1.4142857142857144;

// The mask scramble: each character of a line of a ".prx" mask moves 1 to 3 places forward among the
// printable characters of code page 1252 (in the order of their bytes, wrapping round), the amounts
// drawn from a generator seeded with the line's length plus this constant. Such masks begin with the
// marker line, unscrambled. Masks without it were scrambled earlier by raising each character's code.
inline constexpr uint32_t kMaskScrambleConstant = 0x4D564B31;
inline constexpr const char* kMaskScrambleMarker = ";MVK-CP1252";

// The characters of a mask line scrambled (unscramble false) or restored (true); characters outside
// code page 1252 stay as they are.
TOOLSHELF_API std::string scrambleMaskLine(const std::string& line, bool unscramble);
// A line of a mask scrambled the earlier way, restored.
TOOLSHELF_API std::string unscrambleEarlierMaskLine(const std::string& line);
// Writes the lines of a mask in code page 1252 with CR LF, scrambled when the name ends in ".prx".
// False when a line holds a character the file cannot carry or the file cannot be written.
TOOLSHELF_API bool writeMaskFile(const std::string& path, const std::vector<std::string>& lines);

// The report engine: masks, page layout into page files, drawing of pages and the text output.
class TOOLSHELF_API CPrintEngine {
 public:
  static std::unique_ptr<CPrintEngine> newInstance();
  CPrintEngine();
  ~CPrintEngine();
  CPrintEngine(const CPrintEngine&) = delete;
  CPrintEngine& operator=(const CPrintEngine&) = delete;

  gfx::DC* SetEngineDC(gfx::DC* dc);
  int SetMaskFilePath(const std::string& path);
  void SetDataPtr(CDataTree* tree);
  CDataTree* GetDataPtr();
  void WriteTempFile(int page);
  int GetPageCount() const { return m_pageCount; }
  void SetCurPage(int n);
  void RenderPage(int stretch, int pageOffset);
  void OutputToTextFile(const char* path, int append);

  // The page width in page units, shared by every engine of the process, and the orientation of the
  // last mask read.
  static int GetPageWidth();
  static void SetPageWidth(int width);
  static int GetOrientation();
  // Whether page units are 1/1322 inch (the page came from a printer) rather than mask units.
  static bool PageUnitsAreInches();
  // The font of a text object as the font cache describes it.
  static DynamicFontInfo fontOf(const PRINTOBJ& object);

  // Steps of the engine, reachable for tests and tools.
  int readMaskTemplate(int startLine);
  const std::vector<CPagePart>& GetBandTemplates() const { return m_templates; }
  const std::vector<SUM>& GetSums() const { return m_sums; }
  double GetScale() const { return m_scale; }
  int GetPageHeight() const { return m_pageHeight; }
  int GetTemplateMode() const { return m_mode; }
  int GetContinueFlag() const { return m_continue; }
  bool IsScrambled() const { return m_scrambled; }
  bool HasTemplate() const { return m_templateStarted; }
  const std::string& GetMaskFolder() const { return m_maskFolder; }

  void startPageFile();
  void writeObjectRecord(const PRINTOBJ& object, int dx, int dy);
  void closePageFile();
  void loadPage(int n);
  void reset();
  const std::vector<std::string>& GetPageFiles() const { return m_pageFiles; }
  const std::vector<PRINTOBJ>& GetPageObjects() const { return m_pageObjects; }
  int GetCurrentPage() const { return m_curPage; }
  int GetPageDocWidth() const { return m_pageDocWidth; }
  int GetPageOrientation() const { return m_pageOrientation; }
  const std::string& GetPageLabel() const { return m_pageLabel; }
  int GetPageMode() const { return m_pageMode; }

  // Draws the current page on dc in its current mapping; monochrome draws every colour black.
  void drawPage(gfx::DC& dc, bool monochrome);
  // The text of a page variable object for the current page, or the object's text.
  std::string pageVariableText(const PRINTOBJ& object) const;

 private:
  // Layout (one document at a time).
  void layoutForm(const CDataTree& document);
  void layoutList(const CDataTree& document, bool continueOnPage);
  void emitRecordBands(const CDataTree& node, int level);
  CPagePart fillBand(const CPagePart& band, const CDataTree& node);
  void measureGrowingText(PRINTOBJ& object);
  void placeBand(CPagePart band);
  CPagePart splitBand(CPagePart& band, int room);
  void writeBand(CPagePart& band, int dx, int dy);
  void applyBinding(CPagePart& band);
  // Moves the laid-out lines of a marked-up text that end within room into plain text objects.
  void takeRichLines(PRINTOBJ& object, int room, std::vector<PRINTOBJ>& out);
  gfx::DC& measureDC();
  // Rich-text blocks ("{\rtf" texts of growing objects).
  void measureRichBlock(PRINTOBJ& object);
  void splitRichBlock(PRINTOBJ& object, int room, std::vector<PRINTOBJ>& out);
  void drawRichBlock(gfx::DC& dc, const PRINTOBJ& object);

  gfx::DC* m_dc = nullptr;
  std::vector<CDataTree*> m_trees;
  std::string m_maskPath;
  std::string m_maskFolder;
  bool m_scrambled = false;

  // The template being laid out.
  std::vector<CPagePart> m_templates;
  std::vector<CPagePart> m_headers;
  std::vector<CPagePart> m_placed;
  std::vector<SUM> m_sums;
  double m_scale = 1.0;
  int m_pageHeight = 0;
  int m_mode = 0;
  int m_continue = 0;
  bool m_templateStarted = false;  // a PAG of the template was read
  int m_lastY = 0;                 // where the last band of the last document ended on its page

  // Page files.
  std::vector<std::string> m_pageFiles;
  std::FILE* m_pageFile = nullptr;
  std::string m_pageBuffer;
  int m_pageCount = 0;

  // The current page.
  int m_curPage = 0;
  int m_pageOffset = 0;
  int m_pageDocWidth = 0;
  int m_pageOrientation = 0;
  int m_pageMode = 0;
  std::string m_pageLabel;
  std::vector<PRINTOBJ> m_pageObjects;
  bool m_loadPictures = true;

  // Rich-text blocks of the document ("{\rtf" texts), numbered from 1.
  std::vector<std::string> m_richBlocks;

  std::unique_ptr<gfx::DC> m_measureDC;
};
