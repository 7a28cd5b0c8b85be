#pragma once
// The base of Annotator's dialogs (templates and texts from its language module) and the name and
// unit dialogs the editors share.

#include "ui/Controls.h"
#include "ui/Dialog.h"

class CProNodeBase;

#include <functional>
#include <string>

class CAnnotatorDialog : public ui::CDialog {
 public:
  using ui::CDialog::CDialog;
  intptr_t DoModal() override;

 protected:
  void EnableItem(int id, bool enable);
  bool IsChecked(int id) const;
  void SetCheck(int id, bool checked);
  // A message box of this dialog with the module's caption.
  int Message(const std::string& text, unsigned style);
  // Saves the tree indented and closes with IDOK; a failed save keeps the old file and the dialog
  // open with the edits, and says so.
  void SaveAndClose(const CProNodeBase* tree, const std::string& path);
};

// Sets an attribute's value, appending the attribute when the node has none of that name.
void SetOrAddAtt(CProNodeBase& node, const char* name, const std::string& value);

// A translated text with "%s" (and "%u") formatted.
std::string AnnotatorText(const char* german);
std::string AnnotatorFormat(const char* german, const std::string& value);

class CDlgRename : public CAnnotatorDialog {
 public:
  CDlgRename(std::string caption, std::string name, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  std::string name;

 private:
  std::string caption_;
};

class CDlgUnit : public CAnnotatorDialog {
 public:
  explicit CDlgUnit(ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  std::string unit;

 private:
  ui::CListBox list_;
};

// Asks for a new unique name until the user gives one or cancels (false).
bool AskUniqueName(ui::CWnd* parent, const std::string& caption, std::string& name, const char* emptyMessage,
                   const char* takenMessage, const std::function<bool(const std::string&)>& taken);
