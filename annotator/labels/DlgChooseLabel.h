#pragma once
// The label choice: label file, label type, format profile, printer and frames, a page picture with
// the counts, and the preview and print of the labels.

#include "AnnotatorDialog.h"
#include "LabelDef.h"
#include "LabelFiles.h"
#include "LabelLayout.h"
#include "LabelView.h"
#include "ui/Bars.h"
#include "ui/PrintSetupDialog.h"

#include <map>
#include <memory>
#include <string>

class CLabelFrame;
class COwnPreviewView;

class CDlgChooseLabel : public CAnnotatorDialog {
 public:
  CDlgChooseLabel(LabelFileList files, std::string mainFolder, std::string profileName,
                  CProNodeBase* formatTree, const CProNodeBase* data, ui::CWnd* parent);
  ~CDlgChooseLabel() override;

  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnPaint(ui::CDC* dc) override;

  unsigned labelsToPrint() const { return labelsToPrint_; }
  int labelsPerPage() const { return labelsPerPage_; }
  int pages() const { return pages_; }
  const LabelFileList& files() const { return files_; }
  COwnPreviewView* preview() const { return preview_.get(); }

 private:
  void LoadLabelFile();
  void ChooseLabel();
  void LoadProfiles();
  void UpdateCounts();
  void PrinterSetup();
  void EditProfiles();
  void EditLabelFile();
  void NewManufacturer();
  bool Prepare();
  void Print();
  void Preview();
  void EndPreview();
  std::string CurrentFilePath() const;

  LabelFileList files_;
  std::string mainFolder_;
  std::string profileName_;
  CProNodeBase* formatTree_;  // the caller's; reloaded into formatOwned_ after editing
  ProNodePtr formatOwned_;
  CProNodeBase* profile_ = nullptr;
  const CProNodeBase* data_;
  ProNodePtr labelTree_;
  std::map<std::string, CProNodeBase*> labels_;
  CLabelDef def_;
  bool hasLabel_ = false;
  bool sheetWarned_ = false;
  bool drawFrames_ = false;
  ui::CPrintSetupDialog printSetup_;
  std::unique_ptr<gfx::DC> printerDC_;
  unsigned labelsToPrint_ = 0;
  int labelsPerPage_ = 1;
  int pages_ = 0;
  std::string lastFile_, lastLabel_;
  ui::CComboBox files_combo_, labels_combo_, profiles_combo_;

  std::unique_ptr<CLabelDoc> doc_;
  std::unique_ptr<CLabelView> view_;
  std::unique_ptr<CLabelFrame> frame_;
  std::unique_ptr<COwnPreviewView> preview_;
};

// The preview of a label job: its print button prints the whole job and closes the preview.
class COwnPreviewView : public ui::CmvkPrintPreview {
 public:
  explicit COwnPreviewView(std::function<void()> closed) : closed_(std::move(closed)) {}
  void Close() override;
  void Print() override;

 protected:
  // The page shown goes to the label frame's status line, not to the calling program's window.
  void OnDisplayPageNumber(ui::UINT page, ui::UINT pagesShown) override;

 private:
  std::function<void()> closed_;
};

// The frame the preview shows in; closing it ends the preview.
class CLabelFrame : public ui::CWnd {
 public:
  COwnPreviewView* preview = nullptr;
  ui::CMFCStatusBar status;
  // Creates the frame with its status line.
  bool Create(const std::string& title, ui::CWnd* owner);
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};
