// The open dialogs of the VDI and BDH-2 imports, driven as a user drives them.

#include "HeizkKatalog.h"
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
  ui::FileDialogAnswerer previous;
  FileChoice() {
    previous = ui::SetFileDialogAnswerer([this](const ui::CFileDialog& dialog, std::string& path) {
      seen.push_back({dialog.m_bOpenFileDialog != 0, dialog.m_defExt, dialog.m_fileName, dialog.m_filter,
                      dialog.m_title, dialog.m_flags});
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
  const struct {
    const char* answer;  // null: no answer at all (cancel)
    bool imported;
  } cases[] = {{"Daten.VDI", true}, {"daten.vdi", true}, {"", false}, {nullptr, false}};
  for (const auto& c : cases) {
    NewRecord();
    FileChoice choice;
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

TEST_F(VdiImport, WriteProtectionIsReportedBeforeTheDialog) {
  WriteAll(Path("prot.mmd"), "x");
  CMatDatenSatz* record = NewRecord(nullptr, "prot.mmd");
  ASSERT_TRUE(os::SetWriteProtected(Path("prot.mmd"), true));
  FileChoice choice;
  MatVdiImport(nullptr);
  os::SetWriteProtected(Path("prot.mmd"), false);
  EXPECT_TRUE(choice.seen.empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Aktuelle MMD ist schreibgeschützt"});
  EXPECT_TRUE(record->tables.empty());
}

std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

const char* const kHeader = "5|Firma.|24.06.98|2.1|x\r\n10|Serie|0|P|Firma.|X|1|1|1|1|a\r\n";

// The BDH-2 dialog needs ArticleDb's language module, loaded as a program loads it.
class BdhDialog : public MatTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    os::HMODULE module = os::LoadLibrary(std::string(MVK_PROGRAM_DIR) + "/ArticleDb.so");
    ASSERT_TRUE(module);
    auto init = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
    ASSERT_TRUE(init);
    init(0, "de");
    languageLoaded = true;
    record_ = NewRecord();
    WriteAll(Path("HK.DAT"), kHeader);
    WriteAll(Path("HK2.DAT"), "5|Zweite|01.02.03|1|x\r\n10|S2|0|P|Zweite|X|1|1|1|1|a\r\n");
  }

  static HWND Item(HWND modal, int id) { return ui::GetDlgItem(modal, id); }
  static std::string Text(HWND modal, int id) { return ui::GetWindowText(Item(modal, id)); }
  bool Imported(const char* maker) const {
    CMatTableBody* bdh = record_->FindTop("BDH2");
    return bdh && bdh->FindSub(maker);
  }

  CMatDatenSatz* record_ = nullptr;
  ui::ScriptedHost host_;
  static inline bool languageLoaded = false;
};

constexpr int kMaker = 1000, kDate = 1001, kAccept = 1002, kFileName = 0x480, kReadOnly = 0x410;

TEST_F(BdhDialog, OpensWithTheStandardPartRestrictedAndThePreviewDisabled) {
  FileChoice choice;
  bool shown = false;
  host_.Then([&](HWND modal) {
    shown = true;
    EXPECT_EQ(ui::GetWindowText(modal), "BDH-2 Datensatz einlesen");
    EXPECT_EQ(Text(modal, ui::IDOK), "Einlesen");
    EXPECT_EQ(Text(modal, kFileName), "HK.DAT");
    for (int id : {kFileName, kReadOnly, kMaker, kAccept})
      EXPECT_FALSE(ui::IsWindowEnabled(Item(modal, id))) << id;
    EXPECT_FALSE(ui::IsWindowVisible(Item(modal, kReadOnly)));
    EXPECT_EQ(Text(modal, kMaker), "");
    // The accept button does nothing while it is disabled.
    ui::Click(Item(modal, kAccept));
  });
  host_.Then([&](HWND modal) { ui::Click(Item(modal, ui::IDCANCEL)); });
  MatImportBdh();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(choice.seen.empty());
  EXPECT_FALSE(record_->FindTop("BDH2"));
}

TEST_F(BdhDialog, PickingAFilePreviewsItAndTheDialogStaysOpen) {
  const struct {
    std::string bytes;
    const char* maker;
  } cases[] = {{kHeader, "Firma_"}, {Utf16(kHeader), "Firma_"}};
  for (const auto& c : cases) {
    WriteAll(Path("HK.DAT"), c.bytes);
    FileChoice choice;
    choice.answers = {Path("HK.DAT")};
    bool stayed = false;
    host_.Then([&](HWND modal) { ui::Click(Item(modal, ui::IDOK)); });
    host_.Then([&](HWND modal) {
      stayed = true;
      EXPECT_EQ(Text(modal, kMaker), c.maker);
      EXPECT_EQ(Text(modal, kDate), "06-1998");
      EXPECT_EQ(Text(modal, kFileName), "HK.DAT");
      EXPECT_TRUE(ui::IsWindowEnabled(Item(modal, kMaker)));
      EXPECT_TRUE(ui::IsWindowEnabled(Item(modal, kAccept)));
      ui::Click(Item(modal, ui::IDCANCEL));
    });
    MatImportBdh();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(choice.seen.size(), 1u);
    const Asked& asked = choice.seen[0];
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.defExt, "*.DAT");
    EXPECT_EQ(asked.fileName, "HK.DAT");
    EXPECT_EQ(asked.filter, "BDH 2 Datensatz|HK.DAT||");
    EXPECT_EQ(asked.flags, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT);
    EXPECT_EQ(asked.title, "BDH-2 Datensatz einlesen");
    EXPECT_FALSE(record_->FindTop("BDH2")) << "cancelled after the preview";
  }
}

TEST_F(BdhDialog, AcceptingImportsTheLastPreviewedFile) {
  // Accept with the button or with Enter in the manufacturer field.
  const std::function<void(HWND)> accepts[] = {
      [](HWND modal) { ui::Click(Item(modal, kAccept)); },
      [](HWND modal) {
        ui::SetFocus(Item(modal, kMaker));
        ui::PressKey(ui::VK_RETURN);
      },
  };
  for (const auto& accept : accepts) {
    record_ = NewRecord();
    FileChoice choice;
    choice.answers = {Path("HK.DAT"), "", Path("HK2.DAT")};
    for (int press = 0; press < 3; ++press) host_.Then([](HWND modal) { ui::Click(Item(modal, ui::IDOK)); });
    host_.Then([&](HWND modal) {
      EXPECT_EQ(Text(modal, kMaker), "Zweite") << "no choice keeps the preview; a new one replaces it";
      EXPECT_EQ(Text(modal, kDate), "02-2003");
      accept(modal);
    });
    MatImportBdh();
    EXPECT_EQ(choice.seen.size(), 3u);
    EXPECT_TRUE(Imported("Zweite"));
    EXPECT_FALSE(Imported("Firma"));
  }
}

TEST_F(BdhDialog, EnterOutsideTheManufacturerFieldPreviewsAgain) {
  FileChoice choice;
  choice.answers = {Path("HK.DAT"), Path("HK.DAT")};
  host_.Then([](HWND modal) { ui::Click(Item(modal, ui::IDOK)); });
  host_.Then([](HWND modal) {
    ui::SetFocus(Item(modal, ui::IDOK));
    ui::PressKey(ui::VK_RETURN);
  });
  host_.Then([](HWND) { ui::PressKey(ui::VK_ESCAPE); });
  MatImportBdh();
  EXPECT_EQ(choice.seen.size(), 2u);
  EXPECT_FALSE(record_->FindTop("BDH2"));
}

TEST_F(BdhDialog, AFileThatVanishedImportsNothing) {
  FileChoice choice;
  choice.answers = {Path("HK.DAT")};
  host_.Then([](HWND modal) { ui::Click(Item(modal, ui::IDOK)); });
  host_.Then([&](HWND modal) {
    std::filesystem::remove(Path("HK.DAT"));
    ui::Click(Item(modal, kAccept));
  });
  MatImportBdh();
  EXPECT_EQ(choice.seen.size(), 1u);
  EXPECT_FALSE(Imported("Firma"));
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(MatTest, BdhImportWithoutItsTemplateShowsNothingAndImportsNothing) {
  // Each test runs in a process of its own under ctest; a run of the whole binary may have loaded
  // the language module already.
  if (BdhDialog::languageLoaded) GTEST_SKIP() << "the language module is loaded";
  CMatDatenSatz* record = NewRecord();
  WriteAll(Path("HK.DAT"), kHeader);
  FileChoice choice;
  choice.answers = {Path("HK.DAT")};
  ui::ScriptedHost host;
  host.Then([](HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  MatImportBdh();
  EXPECT_TRUE(host.modalCaptions.empty());
  EXPECT_TRUE(choice.seen.empty());
  EXPECT_FALSE(record->FindTop("BDH2"));
}

}  // namespace
