#pragma once

#include "MatTestUtil.h"
#include "VdiProduct.h"

#include <string>
#include <vector>

namespace vdifix {

// The last line gets its CR LF as well; an empty list gives an empty file.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A radiator product with two groups, one variant and a key function that names the article after the
// group records and the "710.01" record of a combination.
inline const std::vector<std::string> kProduct = {
    "010;6;2007;V1;",
    "100;1;Firma;Weg 1",
    "110;1;Radiator;R",
    "160;1;Lieferbar",
    "160.01;1;erste",
    "160.01;2;zweite",
    "200;1;G1",
    "250;1;H1",
    "250;2;H2",
    "200.01;001;a",
    "200.01;2;b",
    "200;2;G2",
    "600;1;CHARACTER(58) K",
    "600;2;CHARACTER(80) L",
    "600;3;INTEGER FUNCTION TGA_810(K, L)",
    "610;1;INTEGER FUNCTION TGA_810",
    "610;2;INTEGER A, B, C",
    "610;3;A = VDIINDEX('200')",
    "610;4;B = VDIINDEX('250')",
    "610;5;C = VDIINDEX('710')",
    "610;6;L = VDISTRING('810;1;A#/#/#;x', A, B, C)",
    "610;7;TGA_810 = 7",
    "610;8;END FUNCTION TGA_810",
    "700;1;V1;1",
    "710.01;1;P1;42",
    "710.01;3;P3;43",
    "710.11;1;sub;7",
    "710.05;2;T5",
    "760;1;S1",
    "760.01;1;S2",
    "800;1;001002000003001"
    "000000000000000000000000000000"
    "00001"
    "000"
    "00003",
    "810;1;4711;Artikel",
    "810;2;$DGN;keiner",
    "123.45;1;x",
    "123.45;2;y",
    "900;1;Z",
    "920;1;Z1",
};

class VdiImport : public MatTest {
 public:
  // Releases the import's data before the base fixture is taken down.
  void TearDown() override {
    MatVdiReleaseData();
    MatTest::TearDown();
  }

  // Returns no result, so callers judge the import by its tables and message boxes. A test that
  // needs an empty record calls NewRecord() first.
  void Import(const std::string& bytes, const std::string& name = "data.vdi") {
    WriteAll(Path(name), bytes);
    MatVdiImport(Path(name).c_str());
  }

  // The table at a path of names below the top level ("a/b/c").
  static CMatTableBody* At(const std::string& path) {
    CMatTableBody* table = nullptr;
    size_t start = 0;
    // For "a/b" the first round looks up "a" at the top level of the current record, the second
    // "b" below it.
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      table = table ? table->FindSub(name) : MatFrame::Get().current->FindTop(name);
      // Stopping at the first name not found is essential: with a null table the next round would
      // search the top level for a name meant for a lower one.
      if (!table || slash == std::string::npos) break;
      start = slash + 1;
    }
    return table;
  }
  // Without a key, reads the text stored under the table's own name, where a record keeps its
  // line.
  static std::string TextOf(CMatTableBody* table, const char* key = nullptr) {
    std::string text;
    if (!table) return "<none>";
    MATHANDLE handle = key ? MatStringToHandle(key) : MatStringToHandle(MatGetTableNameStr(table));
    if (MatGetString(text, table, handle, 0, 0) != MAT_OK) return "<no value>";
    return text;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes) texts.push_back(box.text);
    return texts;
  }
  static std::string Cross(const char* article, int column) {
    CMatTableBody* tga = At("VDI-Heizkoerper-2/TGA-Nummer");
    MATHANDLE key = MatStringToHandle(article);
    if (!tga || !key) return "<none>";
    if (column == 0) {
      uint32_t value = 0;
      if (MatGetValue(value, tga, key, 0, 0) != MAT_OK) return "<none>";
      const char* text = MatHandleToString(value);
      return text ? text : "<none>";
    }
    std::string text;
    return MatGetString(text, tga, key, 0, 1) == MAT_OK ? text : "<none>";
  }
};

}  // namespace vdifix
