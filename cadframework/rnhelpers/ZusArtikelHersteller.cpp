// The accessories text of an installation: written and read through the bracket text tree.
#include "ZusArtikelHersteller.h"

#include "LeafValueWriter.h"
#include "MvkSubStr.h"
#include "ProNode.h"

namespace {

// The ':'-fields of a leaf's value, unescaped.
std::vector<std::string> zubehoerFields(const std::string& value, size_t count) {
  // Sized up front, so callers can index every requested field; those the value lacks stay empty.
  std::vector<std::string> fields(count);
  CMvkSubStr reader;
  if (!reader.GetInit(value.c_str(), ':')) return fields;
  for (std::string& field : fields)
    if (!reader.Get(field)) break;
  return fields;
}

}  // namespace

void textToZubehoer(const std::string& text, ZusArtikelListe& list) {
  if (text.empty()) return;
  ProNodePtr root = ProNodeFromText(text);
  if (!root) return;
  sZusArtikelHersteller* current = nullptr;
  for (const auto& node : root->Nodes()) {
    if (node->name != "HERST") continue;
    for (const auto& leaf : node->Atts()) {
      if (leaf->name == "HST") {
        std::vector<std::string> f = zubehoerFields(leaf->value, 2);
        // The node's reading goes on after a rejected HST, so its DAT leaves are added to the
        // record before it, if there is one.
        if (f[0].empty() || f[1].empty()) continue;
        auto record = std::make_unique<sZusArtikelHersteller>();
        record->firstField = f[0];
        record->secondField = f[1];
        // Taken before the move empties record. The pointer stays valid while the list grows,
        // because the vector moves the unique_ptrs and not the records.
        current = record.get();
        list.push_back(std::move(record));
      } else if (leaf->name == "DAT" && current) {
        std::vector<std::string> f = zubehoerFields(leaf->value, 3);
        auto item = std::make_unique<sZusArtikel>();
        item->value = static_cast<float>(mvkToDouble(f[0]));
        item->text = f[1];
        item->number = mvkToInt(f[2]);
        current->entries.push_back(std::move(item));
      } else {
        // Leaves the inner loop alone; later HERST nodes are still read.
        break;
      }
    }
  }
}

std::string zubehoerToText(const ZusArtikelListe& list) {
  CProNodeBase root("ANLAGENZUBEHOER");
  root.AddAtt("VERSION", "1");
  for (const auto& record : list) {
    CProNodeBase* node = root.AddNode("HERST");
    // HST is written before the DAT leaves because the reader attaches items to the last HST it
    // accepted.
    CProAttBase* hst = node->AddAtt("HST", {});
    beginValues();
    addTextValue(record->firstField);
    addTextValue(record->secondField);
    endValues(*hst);
    for (const auto& item : record->entries) {
      CProAttBase* dat = node->AddAtt("DAT", {});
      // The line under construction is shared by the whole process, so the HST leaf had to be
      // ended before this one begins.
      beginValues();
      // "%g" keeps six significant digits: 2.5 is written as 2.5, 1234567 as 1.23457e+06.
      addRealValue(item->value);
      addTextValue(item->text);
      addTextValue(std::to_string(item->number));
      endValues(*dat);
    }
  }
  std::string text;
  root.WriteToString(text, false);
  return text;
}

void clearZubehoer(ZusArtikelListe& list) {
  list.clear();
}
