/*
 * Runs the text export of an article list with a template written by each test, then compares the
 * output file byte for byte or the message boxes shown. A template consists of blocks: #VAR sets
 * the lines per page and the heights of headers and footer, #TOP1, #TOPN and #BOTTOM hold their
 * text, and #OUTPUT holds the line for an article. CreateStList returns 1 when the list was
 * written; on 0 no output file appears and an existing one keeps its content. The fixture supplies
 * the paths and records the boxes.
 */
#include "TextStListExport.h"

#include "../../platform/office/tests/TestFiles.h"
#include "../../platform/os/tests/TestSupport.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>

using office_test::ReadAll;

namespace {

std::unique_ptr<CArticle> Article(int pos, double quantity, const std::string& unit,
                                  const std::string& text) {
  auto a = std::make_unique<CArticle>();
  a->m_position = pos;
  a->m_quantity = quantity;
  a->m_unit = unit;
  a->m_text = text;
  return a;
}

const char* kGeometry =
    "// Seitenaufbau\n"
    "#VAR\n"
    "  &LINES_PG 10\n"
    "  &lines_t1 2\n"
    "  &LINES_TN 2\n"
    "\n"
    "  &LINES_BO 1\n"
    "#END\n";

const char* kBlocks =
    "#TOP1\n"
    "Seite $PAGE_NR |\n"
    "%\n"
    "#END\n"
    "#TOPN\n"
    "Folgeseite $PAGE_NR\n"
    "%\n"
    "#END\n"
    "#BOTTOM\n"
    "Ende Seite $PAGE_NR\n"
    "#END\n";

class TextExport : public ::testing::Test {
 protected:
  int Export(CStList& list, const std::string& templ, CProjectInfo* project = nullptr) {
    // The temporary stream closes at the end of this statement, so the template is complete on
    // disk before the exporter opens it.
    std::ofstream(template_, std::ios::binary) << templ;
    // A new exporter for each call starts without blocks from an earlier template, which would
    // otherwise count as read twice.
    CTextStListExport exporter;
    return exporter.CreateStList(list, output_, template_, project);
  }
  // The words for a missing file keep it apart from an empty one.
  std::string Output() { return os::FileExists(output_) ? ReadAll(output_) : "no file"; }

  // Members are constructed in the order of declaration, so the folder has to stand before the two
  // paths built from it.
  office_test::TempDir dir_;
  std::string template_ = dir_.File("vorlage.txt");
  std::string output_ = dir_.File("liste.txt");
  os::RecordingMessageBoxHost boxes_;
};

}  // namespace

TEST_F(TextExport, FieldsOfTheOutputLine) {
  CStList list;
  list.push_back(Article(12, 2.5, "m", "Rohr"));
  list.push_back(Article(-1, -1.0, "m\xC2\xB2", "Dämmung"));  // not set: blank fields
  ASSERT_EQ(Export(list, std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS $NUM   $UNT  |\n#END\n"), 1);
  EXPECT_TRUE(boxes_.boxes.empty());
  // A field is as wide as its placeholder with the blanks behind it. $PAGE_NR up to and including
  // the bar spans 8 + 1 + 1 = 10 columns, so the 1 lands in column 16 after "Seite ".
  EXPECT_EQ(Output(),
            "Seite          1\r\n"
            "\r\n"
            "12   2.50         m\r\n" +
                std::string(17, ' ') + "m\xB2\r\n"  // right-aligned in 7 columns, in the template's code page
                + "Ende Seite 1\r\n");
}

TEST_F(TextExport, ArticleContinuesOnTheNextPage) {
  CStList list;
  list.push_back(Article(1, 1, "St", "\n\nkurz\n"));  // line feeds at both ends go
  list.push_back(Article(2, 1, "St", "t1\nt2\nt3\nt4\nt5"));
  // The first article takes its text line and two % lines, 3 of the 7. The second puts t1 to t4 in
  // the remaining 4, and t5 moves behind the header of page 2 together with its own two % lines.
  ASSERT_EQ(Export(list, std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS  $TXT\n%\n%\n#END\n"), 1);
  // The export trims the text in the caller's list itself, not just in the output.
  EXPECT_EQ(list.front()->m_text, "kurz");
  EXPECT_EQ(Output(),
            "Seite          1\r\n"
            "\r\n"
            "1     kurz\r\n"
            "       \r\n"  // two extra lines per article, their text " "
            "       \r\n"
            "2     t1\r\n"  // four lines were left
            "      t2\r\n"
            "      t3\r\n"
            "      t4\r\n"
            "Ende Seite 1\r\n"
            "Folgeseite 2\r\n"
            "\r\n"
            "      t5\r\n"
            "       \r\n"
            "       \r\n"
            "Ende Seite 2\r\n");
}

TEST_F(TextExport, NoArticleBeginsInTheLastTwoLinesAndTheFooterClosesOnce) {
  CStList list;
  for (int i = 1; i <= 3; ++i) list.push_back(Article(i, 1, "St", "a\nb"));  // 2 lines each, 7 per page
  // The third article begins with 7 - 4 = 3 lines left, which is still enough; one line stays
  // unused before the footer.
  ASSERT_EQ(Export(list, std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS $TXT\n#END\n"), 1);
  EXPECT_EQ(Output(),
            "Seite          1\r\n\r\n"
            "1    a\r\n     b\r\n2    a\r\n     b\r\n3    a\r\n     b\r\n"
            "Ende Seite 1\r\n");  // the last page is not filled up
  CStList exact;
  for (int i = 1; i <= 2; ++i) exact.push_back(Article(i, 1, "St", "a\nb\nc\nd"));
  // Four text lines and three % lines make 7, so each article fills a page exactly. The page must
  // then be closed by a single footer and no empty third page may follow.
  ASSERT_EQ(Export(exact, std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS $TXT\n%\n%\n%\n#END\n"), 1);
  const std::string out = Output();
  // Equal first and last positions mean that the footer does not occur twice.
  EXPECT_EQ(out.find("Ende Seite 1"), out.rfind("Ende Seite 1"));
  EXPECT_NE(out.find("Ende Seite 2\r\n"), std::string::npos);
  // The distance from the last footer to the end equals its own length, so nothing comes after it.
  EXPECT_EQ(out.size() - out.rfind("Ende Seite 2\r\n"), std::string("Ende Seite 2\r\n").size());
}

TEST_F(TextExport, HeadersTakeProjectDataAndDate) {
  // The clock takes milliseconds; the product needs 64 bits because it exceeds the range of a
  // 32-bit int.
  os::FixedClock clock(int64_t{1765720800} * 1000);  // 14 December 2025, 14:00 UTC
  ostest::EnvVar zone("TZ", "Europe/Berlin");
  CProjectInfo project;
  project.m_number = "P-7";
  project.m_name = "Schule";
  CStList list;
  list.push_back(Article(1, 1, "St", "x"));
  const std::string templ = std::string(kGeometry) +
                            "   #top1\n"
                            "$PROJ_NR   $PROJ_NA $DATE_TD\n"
                            "%\n"
                            "#END\n"
                            "#TOPN\n%\n%\n#END\n#BOTTOM\n-\n#END\n#OUTPUT\n$TXT\n#END\n";
  const int result = Export(list, templ, &project);
  ASSERT_EQ(result, 1);
  // The number is padded to 8 + 3 = 11 columns and the name to 8 + 1 = 9, the widths of their
  // placeholders with the blanks behind them. The indented lower-case #top1 counts as a block
  // start too.
  EXPECT_EQ(Output(),
            "P-7" + std::string(8, ' ') + "Schule" + std::string(3, ' ') + "14.12.2025\r\n\r\nx\r\n-\r\n");
}

TEST_F(TextExport, TemplateErrors) {
  const struct {
    const char* what;
    std::string templ;
    std::string message;
  } cases[] = {
      {"second VAR", std::string(kGeometry) + "#VAR\n#END\n",
       "Es wurde bereits ein Variablenblock eingelesen!"},
      {"unknown block", std::string(kGeometry) + "#SEITE\n",
       "Zeile 9: \"SEITE\"\nUnbekannter oder fehlplazierter Block!"},
      {"second TOP1", std::string(kGeometry) + kBlocks + "#TOP1\n#END\n",
       "Zeile: 20\nDer Kopf der 1. Seite wurde bereits eingelesen!"},
      {"variable without &", "#VAR\nLINES_PG 10\n#END\n",
       "Zeile 2: \"LINES_PG 10\"\n\nIm Variablenblock dürfen nur gültige Variablennamen\nmit der "
       "Kennzeichnung '&' "
       "aufgeführt sein!"},
      {"no value", "#VAR\n&LINES_PG zehn\n#END\n",
       "Zeile 2: \"&LINES_PG zehn\"\nKein Wert für die Variable LINES_PG angegeben!"},
      {"unknown variable", "#VAR\n&LINES 10\n#END\n", "Zeile 2: \"&LINES 10\"\n Unbekannter Variablenname!"},
      {"unknown $ name", std::string(kGeometry) + "#TOP1\nam $HEUTE\n#END\n",
       "Zeile 10: \"am $HEUTE\"\n\nEs dürfen nur gültige Variablennamen\nmit der Kennzeichnung '$' "
       "aufgeführt sein!"},
      {"% before output line", std::string(kGeometry) + "#OUTPUT\n%\n$TXT\n#END\n",
       "Zeile 9: #OUTPUT\n\nZusätzliche Leerzeilen sind nur nach der Definitionder Ausgabezeile gestattet!"},
      {"second OUTPUT", std::string(kGeometry) + "#OUTPUT\n$TXT\n#END\n#OUTPUT\n$TXT\n#END\n",
       "Zeile 12: #OUTPUT\n\nDie Definition der Ausgabezeile wurde bereits eingelesen.Eine mehrzeilige "
       "Ausgabe ist "
       "nicht möglich!"},
      {"no geometry", std::string(kBlocks) + "#OUTPUT\n$TXT\n#END\n",
       "Die Vorlage ergibt weniger als 3 druckbare Zeilen je Seite!"},
      {"unknown output variable", std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS $MENGE\n#END\n",
       "Zeile 22: \"$POS $MENGE\"\n\nEs dürfen nur gültige Variablennamen\nmit der Kennzeichnung '$' "
       "aufgeführt "
       "sein!"},
  };
  for (const auto& c : cases) {
    // The recorder belongs to the fixture and collects across rows, so it is emptied to let the
    // count of 1 apply to this row.
    boxes_.boxes.clear();
    CStList list;
    list.push_back(Article(1, 1, "St", "x"));
    EXPECT_EQ(Export(list, c.templ), 0) << c.what;
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.boxes[0].text, c.message) << c.what;
    EXPECT_EQ(boxes_.boxes[0].Icon(), os::MB_ICONERROR) << c.what;
    // Reading the template has to fail before any output is created; no row of this test leaves a
    // file behind.
    EXPECT_FALSE(os::FileExists(output_)) << c.what;
  }
}

TEST_F(TextExport, RangeQuestions) {
  CStList list;
  list.push_back(Article(1, 1, "St", "x"));
  boxes_.Answer(os::IDNO);
  // Answering No to the unusually small page ends the export at once, without a further error box.
  EXPECT_EQ(Export(list, "#VAR\n&LINES_PG 5\n#END\n"), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Gibt es wirklich 5 druckbare Zeilen?");
  EXPECT_EQ(boxes_.boxes[0].Buttons(), os::MB_YESNO);
  EXPECT_EQ(boxes_.boxes[0].Icon(), os::MB_ICONQUESTION);
  EXPECT_FALSE(os::FileExists(output_));
  boxes_.boxes.clear();
  boxes_.Answer(os::IDYES);
  // Yes accepts the footer of 25 lines, but the check of the whole page still fails: 10 - 2 - 25
  // leaves no room for 3 lines.
  EXPECT_EQ(Export(list, "#VAR\n&LINES_PG 10\n&LINES_T1 2\n&LINES_TN 2\n&LINES_BO 25\n#END\n" +
                             std::string(kBlocks) + "#OUTPUT\n$TXT\n#END\n"),
            0);
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[0].text, "Ist die Fußzeile wirklich 25 Zeilen groß?");
  EXPECT_EQ(boxes_.boxes[1].text, "Die Vorlage ergibt weniger als 3 druckbare Zeilen je Seite!");
}

TEST_F(TextExport, ValueTooLongLeavesNoFile) {
  CStList list;
  // Five digits do not fit the four columns of $POS. The export gives up rather than cut the
  // number, and it does so without a box.
  list.push_back(Article(12345, 1, "St", "x"));
  EXPECT_EQ(Export(list, std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS $TXT\n#END\n"), 0);
  EXPECT_EQ(Output(), "no file");
  std::ofstream(output_) << "alt";
  EXPECT_EQ(Export(list, std::string(kGeometry) + kBlocks + "#OUTPUT\n$POS $TXT\n#END\n"), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(Output(), "alt");
}

TEST_F(TextExport, FilesThatCannotBeOpenedOrCreated) {
  CStList list;
  list.push_back(Article(1, 1, "St", "x"));
  CTextStListExport first;
  EXPECT_EQ(first.CreateStList(list, output_, dir_.File("fehlt.txt"), nullptr), 0);
  const std::string nowhere = dir_.File("fehlt/liste.txt");
  std::ofstream(template_) << kGeometry << kBlocks << "#OUTPUT\n$TXT\n#END\n";
  CTextStListExport second;
  // The template is valid here, so the missing folder of the output path is what makes this call
  // fail.
  EXPECT_EQ(second.CreateStList(list, nowhere, template_, nullptr), 0);
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Die Vorlage \"" + dir_.File("fehlt.txt") + "\" konnte nicht geöffnet werden!");
  EXPECT_EQ(boxes_.boxes[1].text, "Die Datei \"" + nowhere + "\" konnte nicht erstellt werden!");

  office_test::TempDir locked;
  const std::string out = locked.File("liste.txt");
  std::ofstream(out) << "alt";
  // On POSIX a read-only folder refuses new entries but lets an existing file be overwritten. The
  // expected failure therefore relies on the export creating its output as a new entry instead of
  // writing into the old file.
  if (!locked.SetWritable(false)) GTEST_SKIP() << "a folder cannot be made read-only here";
  CTextStListExport third;
  EXPECT_EQ(third.CreateStList(list, out, template_, nullptr), 0);
  // Write access returns before the ASSERT, which may leave the function; the folder could
  // otherwise not be emptied when it is removed.
  locked.SetWritable(true);
  ASSERT_EQ(boxes_.boxes.size(), 3u);
  EXPECT_EQ(ReadAll(out), "alt");
}
