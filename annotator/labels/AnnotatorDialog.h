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

// An editor of the entries of a file in list mode and edit mode: the combo box of entries, the
// buttons edit (1003), apply (1015), cancel editing (1000), new, copy (1001) and delete (1002).
class CListEditDialog : public CAnnotatorDialog {
 public:
  CListEditDialog(ui::UINT templateId, int comboId, int newId, ui::CWnd* parent)
      : CAnnotatorDialog(templateId, parent), comboId_(comboId), newId_(newId) {}
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

 protected:
  virtual void SetEditMode(bool edit) = 0;
  virtual void ShowEntry() = 0;
  virtual void Apply() = 0;
  virtual void NewEntry() = 0;
  virtual void CopyEntry() = 0;
  virtual void DeleteEntry() = 0;

 private:
  int comboId_;
  int newId_;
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
