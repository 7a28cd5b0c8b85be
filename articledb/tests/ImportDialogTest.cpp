// The open dialogs of the VDI and BDH-2 imports, driven as a user drives them.

#include "HeizkKatalog.h"
#include "VdiData.h"
#include "VdiFixture.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vdifix;
using ui::HWND;

// What a file dialog offered.
struct Asked {
  bool open;
  std::string defExt, fileName, filter, title;
  ui::DWORD flags;
};

// What the file dialog was asked and how it answered.
struct FileChoice {
  std::vector<std::string> answers;  // one per dialog; empty: cancel
  std::vector<Asked> seen;
  // The answerer is one hook shared by all file dialogs. The former one is kept here for the
  // destructor to put back.
  ui::FileDialogAnswerer previous;
  FileChoice() {
    // The lambda holds this, so the object must not move until the destructor has taken the hook
    // out.
    previous = ui::SetFileDialogAnswerer([this](const ui::CFileDialog& dialog, std::string& path) {
      seen.push_back({dialog.m_bOpenFileDialog != 0, dialog.m_defExt, dialog.m_fileName, dialog.m_filter,
                      dialog.m_title, dialog.m_flags});
      // Two things lead to a cancel: no answer is left, or the next answer is an empty string.
      if (answers.empty()) return ui::IDCANCEL;
      path = answers.front();
      answers.erase(answers.begin());
      return path.empty() ? ui::IDCANCEL : ui::IDOK;
    });
  }
  ~FileChoice() { ui::SetFileDialogAnswerer(std::move(previous)); }
};

TEST_F(VdiImport, OpenDialogAsksForTheFileWhenNoPathIsGiven) {
  WriteAll(Path("Daten.VDI"), Lines(kProduct));
  // The file on disk is Daten.VDI. The second case asks for it in lower case and has to find it as
  // well.
  const struct {
    const char* answer;  // null: no answer at all (cancel)
    bool imported;
  } cases[] = {{"Daten.VDI", true}, {"daten.vdi", true}, {"", false}, {nullptr, false}};
  for (const auto& c : cases) {
    // A fresh record for each case keeps the tables of an earlier import from being found after a
    // cancelled one.
    NewRecord();
    FileChoice choice;
    // A null answer leaves the list empty and "" adds an empty path, so both ways to cancel are
    // covered.
    if (c.answer) choice.answers.push_back(*c.answer ? Path(c.answer) : "");
    MatVdiImport(nullptr);
    ASSERT_EQ(choice.seen.size(), 1u);
    const Asked& dialog = choice.seen[0];
    EXPECT_TRUE(dialog.open);
    EXPECT_EQ(dialog.defExt, "*.VDI");
    EXPECT_EQ(dialog.filter, "VDI Datensatz (*.vdi)|*.VDI||");
    EXPECT_TRUE(dialog.flags & ui::OFN_HIDEREADONLY);
    EXPECT_EQ(At("VDI-Heizkoerper-2") != nullptr, c.imported) << (c.answer ? c.answer : "cancel");
    if (c.imported) {
      EXPECT_EQ(Cross("4711", 1), "4711;Artikel");
    }
    MatVdiReleaseData();
  }
}

// The import itself takes the path and asks nothing: no file dialog, no window.
TEST_F(VdiImport, TheEngineImportsWithoutDialogOrWindow) {
  WriteAll(Path("Daten.VDI"), Lines(kProduct));
  CMatDatenSatz* record = NewRecord();
  ASSERT_NE(record, nullptr);
  FileChoice choice;
  // Counted before the import, since windows may be open already and only a change matters.
  const size_t windows = ui::TopLevelWindows().size();
  ASSERT_TRUE(MatVdiImportFile(*record, Path("Daten.VDI")));
  EXPECT_TRUE(choice.seen.empty());
  EXPECT_EQ(ui::TopLevelWindows().size(), windows);
  EXPECT_EQ(Cross("4711", 1), "4711;Artikel");
  // A path without a file makes the import return false. The dialog and window checks stand above
  // and so cover the successful import.
  EXPECT_FALSE(MatVdiImportFile(*record, Path("fehlt.vdi")));
}

TEST_F(VdiImport, WriteProtectionIsReportedBeforeTheDialog) {
  WriteAll(Path("prot.mmd"), "x");
  CMatDatenSatz* record = NewRecord(nullptr, "prot.mmd");
  ASSERT_TRUE(os::SetWriteProtected(Path("prot.mmd"), true));
  FileChoice choice;
  // The record's file is write-protected, so the import stops with one message before it asks for
  // a file, and the record gets no tables.
  MatVdiImport(nullptr);
  // The protection comes off straight after the call, so the file is writable again however the
  // checks turn out.
  os::SetWriteProtected(Path("prot.mmd"), false);
  EXPECT_TRUE(choice.seen.empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Aktuelle MMD ist schreibgeschützt"});
  EXPECT_TRUE(record->tables.empty());
}

// The line starting with 5 gives the manufacturer and the date. In the preview Firma. appears as
// Firma_ and 24.06.98 as 06-1998.
const char* const kHeader = "5|Firma.|24.06.98|2.1|x\r\n10|Serie|0|P|Firma.|X|1|1|1|1|a\r\n";

// The BDH-2 dialog needs ArticleDb's language module, loaded as a program loads it.
class BdhDialog : public MatTest {
 public:
  // One turn of the user at the open dialog: acts on it and answers as the dialog's own part does.
  using Turn = std::function<int(ui::CFileDialog& dialog, std::string& path)>;

  void SetUp() override {
    MatTest::SetUp();
    os::HMODULE module = os::LoadLibrary(std::string(MVK_PROGRAM_DIR) + "/ArticleDb.so");
    ASSERT_TRUE(module);
    auto init = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
    ASSERT_TRUE(init);
    init(0, "de");
    // The fixture does not unload the module again, so the flag tells a later test in the same
    // process that the template is there.
    languageLoaded = true;
    record_ = NewRecord();
    WriteAll(Path("HK.DAT"), kHeader);
    WriteAll(Path("HK2.DAT"), "5|Zweite|01.02.03|1|x\r\n10|S2|0|P|Zweite|X|1|1|1|1|a\r\n");
    // This runs once for each opening of the dialog, and the length of seen_ picks the turn: the
    // first opening uses turns_[0]. With two turns, a third opening is cancelled, which ends the
    // import.
    ui::SetFileDialogAnswerer([this](ui::CFileDialog& dialog, std::string& path) {
      seen_.push_back({dialog.m_bOpenFileDialog != 0, dialog.m_defExt, dialog.m_fileName, dialog.m_filter,
                       dialog.m_title, dialog.m_flags});
      if (seen_.size() > turns_.size()) return ui::IDCANCEL;
      return turns_[seen_.size() - 1](dialog, path);
    });
  }
  void TearDown() override {
    // The lambda set in SetUp uses this fixture, so it has to be gone before the fixture is
    // destroyed.
    ui::SetFileDialogAnswerer({});
    MatTest::TearDown();
  }

  // The user picks the file and confirms it.
  Turn Confirm(const char* name) {
    // The path is worked out when Confirm is called, not when the turn runs. SelectFile marks the
    // file in the open dialog, while path and IDOK are the answer given for it.
    return [file = Path(name)](ui::CFileDialog& dialog, std::string& path) {
      dialog.SelectFile(file);
      path = file;
      return ui::IDOK;
    };
  }
  // Here m_hWnd is the added panel, so this finds the panel's controls only; the standard ones
  // need Own.
  static HWND Item(ui::CFileDialog& dialog, int id) { return ui::GetDlgItem(dialog.m_hWnd, id); }
  static std::string Text(ui::CFileDialog& dialog, int id) { return ui::GetWindowText(Item(dialog, id)); }
  // The dialog's own part: the panel's parent.
  static HWND Own(ui::CFileDialog& dialog, int id) {
    return ui::GetDlgItem(ui::GetParent(dialog.m_hWnd), id);
  }
  static void Press(HWND control) {
    // Pumping handles what the click has posted, so its effects are in place when the turn goes on
    // to its checks.
    ui::Click(control);
    ui::PumpMessages();
  }
  bool Imported(const char* maker) const {
    CMatTableBody* bdh = record_->FindTop("BDH2");
    return bdh && bdh->FindSub(maker);
  }

  CMatDatenSatz* record_ = nullptr;
  std::vector<Turn> turns_;
  std::vector<Asked> seen_;
};

// These ids belong to the panel and go with Item, not with Own.
constexpr int kMaker = 1000, kDate = 1001, kAccept = 1002;

TEST_F(BdhDialog, OpensWithTheStandardPartRestrictedAndThePreviewDisabled) {
  bool shown = false;
  turns_ = {[&](ui::CFileDialog& d, std::string&) -> int {
    shown = true;
    EXPECT_EQ(ui::GetWindowText(ui::GetParent(d.m_hWnd)), "BDH-2 Datensatz einlesen");
    EXPECT_EQ(ui::GetWindowText(Own(d, ui::IDOK)), "Einlesen");
    EXPECT_EQ(ui::GetWindowText(Own(d, ui::edt1)), "HK.DAT");
    for (HWND control : {Own(d, ui::edt1), Own(d, ui::chx1), Item(d, kMaker), Item(d, kAccept)}) {
      EXPECT_TRUE(control);
      // A missing control is reported by the line above; the guard keeps its null handle away from
      // IsWindowEnabled.
      EXPECT_FALSE(control && ui::IsWindowEnabled(control)) << ui::GetDlgCtrlID(control);
    }
    EXPECT_FALSE(ui::IsWindowVisible(Own(d, ui::chx1)));
    EXPECT_EQ(Text(d, kMaker), "");
    // The accept button does nothing while it is disabled.
    Press(Item(d, kAccept));
    EXPECT_FALSE(d.IsEnded());
    return ui::IDCANCEL;
  }};
  MatImportBdh();
  EXPECT_TRUE(shown);
  EXPECT_EQ(seen_.size(), 1u);
  EXPECT_FALSE(record_->FindTop("BDH2"));
}

TEST_F(BdhDialog, PickingAFilePreviewsItAndTheDialogStaysOpen) {
  const struct {
    std::string bytes;
    const char* maker;
  } cases[] = {{kHeader, "Firma_"}, {Utf16(kHeader), "Firma_"}};
  // The same text in two encodings has to give the same preview.
  for (const auto& c : cases) {
    WriteAll(Path("HK.DAT"), c.bytes);
    // The number of openings picks the turn, so it has to start from zero. Left at 2, the second
    // pass would be cancelled at its first opening.
    seen_.clear();
    bool stayed = false;
    turns_ = {Confirm("HK.DAT"), [&](ui::CFileDialog& d, std::string&) {
                stayed = true;
                EXPECT_EQ(Text(d, kMaker), c.maker);
                EXPECT_EQ(Text(d, kDate), "06-1998");
                EXPECT_EQ(ui::GetWindowText(Own(d, ui::edt1)), "HK.DAT");
                EXPECT_TRUE(ui::IsWindowEnabled(Item(d, kMaker)));
                EXPECT_TRUE(ui::IsWindowEnabled(Item(d, kAccept)));
                return ui::IDCANCEL;
              }};
    MatImportBdh();
    EXPECT_TRUE(stayed);
    // Confirming the file gave a preview only and brought the dialog up again, hence two openings.
    ASSERT_EQ(seen_.size(), 2u);
    const Asked& asked = seen_[0];
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.defExt, "*.DAT");
    EXPECT_EQ(asked.fileName, "HK.DAT");
    EXPECT_EQ(asked.filter, "BDH 2 Datensatz|HK.DAT||");
    EXPECT_EQ(asked.flags, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_ENABLETEMPLATE);
    EXPECT_EQ(asked.title, "BDH-2 Datensatz einlesen");
    EXPECT_FALSE(record_->FindTop("BDH2")) << "cancelled after the preview";
  }
}

TEST_F(BdhDialog, AcceptingImportsTheLastPreviewedFile) {
  // Accept with the button, with Enter in the manufacturer field, or by confirming while the focus is
  // there. Once the panel closed the dialog, what the user answers afterwards does not count.
  const std::function<int(ui::CFileDialog&, std::string&)> accepts[] = {
      [](ui::CFileDialog& d, std::string&) {
        Press(Item(d, kAccept));
        return ui::IDCANCEL;
      },
      [](ui::CFileDialog& d, std::string&) {
        ui::SetFocus(Item(d, kMaker));
        ui::PressKey(ui::VK_RETURN);
        ui::PumpMessages();
        return ui::IDCANCEL;
      },
      [](ui::CFileDialog& d, std::string& path) {
        // With the focus in this field the same IDOK that otherwise asks for a preview accepts the
        // file already previewed.
        ui::SetFocus(Item(d, kMaker));
        path = d.GetPathName();
        return ui::IDOK;
      },
  };
  for (const auto& accept : accepts) {
    // Each way of accepting gets a new record, or the import of an earlier pass would satisfy the
    // check.
    record_ = NewRecord();
    seen_.clear();
    // HK.DAT and then HK2.DAT are previewed, and HK.DAT is afterwards selected without being
    // confirmed. The import has to take HK2.DAT, and no fourth opening may follow.
    turns_ = {Confirm("HK.DAT"), Confirm("HK2.DAT"), [&](ui::CFileDialog& d, std::string& path) {
                // Selecting without confirming leaves the preview as it is.
                d.SelectFile(Path("HK.DAT"));
                EXPECT_EQ(Text(d, kMaker), "Zweite") << "a new preview replaces the old one";
                // 01.02.03 is read as day, month, year: 03 becomes 2003, where 98 in the other
                // file became 1998.
                EXPECT_EQ(Text(d, kDate), "02-2003");
                return accept(d, path);
              }};
    MatImportBdh();
    EXPECT_EQ(seen_.size(), 3u);
    EXPECT_TRUE(Imported("Zweite"));
    EXPECT_FALSE(Imported("Firma"));
  }
}

TEST_F(BdhDialog, ConfirmingOutsideTheManufacturerFieldPreviewsAgain) {
  turns_ = {Confirm("HK.DAT"), [&](ui::CFileDialog& d, std::string& path) {
              // With the focus on the standard button, confirming means the file, so a preview
              // follows instead of the import.
              ui::SetFocus(Own(d, ui::IDOK));
              return Confirm("HK.DAT")(d, path);
            }};
  MatImportBdh();
  EXPECT_EQ(seen_.size(), 3u) << "asked again after each preview, then cancelled";
  EXPECT_FALSE(record_->FindTop("BDH2"));
}

TEST_F(BdhDialog, AFileThatVanishedImportsNothing) {
  turns_ = {Confirm("HK.DAT"), [&](ui::CFileDialog& d, std::string&) {
              // The file goes after its preview and before the accept. Nothing is imported then,
              // and no message box appears.
              std::filesystem::remove(Path("HK.DAT"));
              Press(Item(d, kAccept));
              return ui::IDCANCEL;
            }};
  MatImportBdh();
  EXPECT_EQ(seen_.size(), 2u);
  EXPECT_FALSE(Imported("Firma"));
  EXPECT_TRUE(boxes_.boxes.empty());
}

// Built on MatTest because the SetUp of BdhDialog would load the very module that has to be absent
// here.
TEST_F(MatTest, BdhImportWithoutItsTemplateShowsNothingAndImportsNothing) {
  // Each test runs in a process of its own under ctest; a run of the whole binary may have loaded
  // the language module already.
  if (languageLoaded) GTEST_SKIP() << "the language module is loaded";
  CMatDatenSatz* record = NewRecord();
  WriteAll(Path("HK.DAT"), kHeader);
  FileChoice choice;
  // Answers are at hand for two openings, so an empty list of seen dialogs means that none was
  // opened, not that one was cancelled.
  choice.answers = {Path("HK.DAT"), Path("HK.DAT")};
  MatImportBdh();
  EXPECT_TRUE(choice.seen.empty());
  EXPECT_FALSE(record->FindTop("BDH2"));
}

}  // namespace
