#pragma once

// The library's article dialogs: the two-colour list box they share, the article choice with its
// preview, the global article search and the article picker. Every entry runs its dialog modally
// inside the library's language resource scope; the templates come from its language module.

#include "ArticleDb.h"
#include "ui/Dialog.h"
#include "ui/Panes.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Bitmap;
}

namespace matdb {
// An owner-drawn list box of variable item heights with striped rows and optional item pictures. In
// the library's namespace: the toolshelf exports a list box of the same name and another layout, and
// a process loads both.
class ARTICLEDB_API CDblListBox : public ui::CListBox {
 public:
  CDblListBox();
  ~CDblListBox() override;

  // 0: each item is as many lines high as its text has.
  void SetLineCount(int count) { lineCount_ = count; }
  int GetLineCount() const { return lineCount_; }
  // Deletes every picture and empties the list.
  void ResetContent();
  // The list box owns the picture from then on.
  void SetPicture(int index, std::unique_ptr<gfx::Bitmap> picture);

  void MeasureItem(ui::MEASUREITEMSTRUCT* mis) override;
  void DrawItem(ui::DRAWITEMSTRUCT* dis) override;
  int CompareItem(ui::COMPAREITEMSTRUCT* cis) override;
  ui::BOOL OnEraseBkgnd(ui::CDC* dc) override;

  ui::COLORREF selectionColor;
  ui::COLORREF frameColor;
  ui::COLORREF stripe90;
  ui::COLORREF stripe50;
  ui::COLORREF stripe65;
  ui::COLORREF stripe30;

 private:
  const gfx::Bitmap* PictureAt(int index) const;

  int lineCount_ = 0;
  std::vector<std::unique_ptr<gfx::Bitmap>> pictures_;
};
}  // namespace matdb

// The simple article choice: the keys of one table by short text, with a preview picture.
class ARTICLEDB_API CChooseMatDlg : public ui::CDialog {
 public:
  enum { IDD = 191 };
  explicit CChooseMatDlg(ui::CWnd* parent = nullptr);
  ~CChooseMatDlg() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The preview: a name with ":" is a path, else a picture of the record's picture folder.
  void LoadPreview(const std::string& name);
  const gfx::Bitmap* GetPreview() const { return preview_.get(); }
  const std::string& GetPreviewPath() const { return previewPath_; }

  CMatTableBody* parentTable = nullptr;
  MATHANDLE handle = 0;  // preset, then the entry selected last
  std::string tableName;
  std::string firstEntry;
  std::string caption;
  bool showShortTexts = false;
  matdb::CDblListBox list;

 private:
  void OnSelChange();
  std::string PictureFolder() const;

  std::unique_ptr<gfx::Bitmap> preview_;
  std::string previewPath_;
  std::unique_ptr<ui::CWnd> frame_;
};

// Offers the given articles by short text with a picture; remembers the one selected last.
class ARTICLEDB_API CWarenSearchDlg : public ui::CDialog {
 public:
  enum { IDD = 2110 };
  CWarenSearchDlg(const std::vector<MATHANDLE>* articles, ui::CWnd* parent = nullptr);
  ~CWarenSearchDlg() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;

  MATHANDLE chosen = 0;
  matdb::CDblListBox list;

 private:
  const std::vector<MATHANDLE>* articles_;
  std::unique_ptr<class CmvkImageWnd> picture_;
};

// Search options of the global article search; they live for the whole process.
struct MatSearchOptions {
  bool otherGroups = true;
  bool forward = true;
  bool wholeWords = false;
  bool matchCase = false;
};
ARTICLEDB_API MatSearchOptions& MatGetSearchOptions();

// Finds an article of a loaded record by number or short text, group by group.
class ARTICLEDB_API CGblArtSrchDlg : public ui::CDialog {
 public:
  enum { IDD = 2111 };
  static constexpr ui::DWORD kHelpBase = 0x83F0000;
  static constexpr int kMatchcodeId = 2032;
  explicit CGblArtSrchDlg(ui::CWnd* parent = nullptr);
  ~CGblArtSrchDlg() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The tab strip of the groups and the group table of each tab.
  ui::CMFCTabCtrl* GetTabs() const { return tabs_.get(); }
  const std::vector<CMatTableBody*>& GetGroups() const { return groups_; }

  MATHANDLE handle = 0;  // preset, then the result
  CMatTableBody* fixingTable = nullptr;
  MATHANDLE record = 0;
  MATHANDLE mainGroup = 0;
  CMatTableBody* currentGroup = nullptr;
  matdb::CDblListBox list;
  ui::CComboBox records;
  ui::CComboBox matchcodes;

 private:
  void BuildGroups();
  void FillList();
  void SelectEntry(int index);
  void Search();
  bool Matches(MATHANDLE article, const std::string& wanted) const;
  void SelectTab(int tab);

  std::unique_ptr<ui::CMFCTabCtrl> tabs_;
  std::vector<std::unique_ptr<ui::CWnd>> pages_;
  std::vector<CMatTableBody*> groups_;
  std::unique_ptr<class CmvkImageWnd> picture_;
  std::unique_ptr<gfx::Bitmap> searchPicture_;  // shown by the search button
  std::string shownFile_;
  ui::RECT tabRect_{};
};

// The file the article picker loaded last (kept for the whole process) and how many loads it made.
ARTICLEDB_API const std::string& MatPickArticleLastFile();
ARTICLEDB_API int MatPickArticleLoadCount();

// Runs the article choice; the handle receives the entry selected last whatever the result.
ARTICLEDB_API intptr_t MatChooseArticle(MATHANDLE& handle, CMatTableBody* parent, const char* tableName,
                                        const char* caption, const char* firstEntry);
// Runs the global article search; the handle receives the result whatever the result. The caption is
// not used (the template's shows).
ARTICLEDB_API intptr_t MatSearchArticle(MATHANDLE& handle, const char* caption, CMatTableBody* fixingTable);
// Returns the article selected last, whatever closed the picker; 0 without one.
ARTICLEDB_API MATHANDLE MatPickArticle(uint32_t ignored, const std::vector<MATHANDLE>* articles);
