// The VDI 3805 valve conversion into a valve file.
#include "VdiValveConversion.h"

#include "CadHelpers.h"
#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "PvfFile.h"
#include "VdiRecordStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// A presetting table's most values: a pair of records asking for more points (a tiny step over a
// wide range) adds none.
constexpr long kVdiMostPoints = 120;

// names and values run in step, each entry ended by ";", so the n-th name belongs to the n-th
// value.
struct VdiGroup {
  std::string xp, names, values;
};

// The working values of one variant.
struct VdiVariant {
  std::string kvs;
  bool kvsSeen = false;
  std::vector<VdiGroup> groups;    // catalogue mode
  std::string kvw, kve, lastName;  // data-base mode
  std::string xp;                  // data-base mode: the Xp group its one table holds
  bool nameSeen = false;
  std::string dpw, dpe;             // 710.02
  std::string kvw3, dkv, xpr, qmx;  // 710.03, catalogue mode
};

void VdiPrepend(std::string& list, const std::string& field) {
  // Front insertion turns the file's order round: fields 1, 2, 3 end as "3;2;1".
  list = list.empty() ? field : field + ";" + list;
}

std::string VdiFormat(const char* format, double value) {
  // Whole: a value of 1e300 has 301 digits before its point.
  const int length = std::snprintf(nullptr, 0, format, value);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, value);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The points between a record and the next one of the same type, in front of the lists.
void VdiPoints(const std::string& current, const std::string& next, int xField, int stepField, int yField,
               const char* yFormat, std::string& yList, std::string& xList) {
  const std::string stepText = CVdiRecordStore::getField(current, stepField);
  const double w = pvfNumber(stepText);
  if (stepText.empty() || w <= 1e-10) return;
  const double x1 = pvfNumber(CVdiRecordStore::getField(current, xField));
  const double x2 = pvfNumber(CVdiRecordStore::getField(next, xField));
  const double y1 = pvfNumber(CVdiRecordStore::getField(current, yField));
  const double y2 = pvfNumber(CVdiRecordStore::getField(next, yField));
  // The rounded distance in steps sets the number of points: x from 1 to 2 with step "0.5" gives 2
  // steps and so one point, 1.5; with y from 0.2 to 0.4 its y is 0.3.
  const double steps = roundHalfUp(std::fabs(x1 - x2) / w, 0);
  // One step or less leaves no room between the records, and the upper limit is tested before the
  // cast, because a huge value would not fit a long.
  if (!(steps > 1) || steps > kVdiMostPoints) return;
  // The x values must differ, since the interpolation below divides by x2 - x1.
  if (!(y1 > 1e-10 || y2 > 1e-10) || !(x1 > 1e-10 || x2 > 1e-10) || !(std::fabs(x2 - x1) > 1e-10)) return;
  const long n = static_cast<long>(steps);
  const size_t dot = stepText.find('.');
  // The points get as many decimals as the step text has, at most 15: "0.25" leads to "%.2f".
  const size_t digits = dot == std::string::npos ? 0 : std::min<size_t>(stepText.size() - dot - 1, 15);
  char xFormat[16];
  std::snprintf(xFormat, sizeof xFormat, "%%.%zuf", digits);
  std::vector<std::string> ys, xs;
  for (long m = 1; m < n; ++m) {
    const double x = x1 <= x2 ? x1 + static_cast<double>(m) * w : x1 - static_cast<double>(m) * w;
    const double y = y1 + (x - x1) / (x2 - x1) * (y2 - y1);
    ys.push_back(VdiFormat(yFormat, y));
    xs.push_back(VdiFormat(xFormat, x));
  }
  // With y falling from 0.4 to 0.1 the points 0.3 and 0.2 are turned round; in front of 0.4, and
  // with 0.1 put before them next, the list reads 0.1, 0.2, 0.3, 0.4. Both lists turn together so
  // that the pairs stay matched.
  if (!(y1 < y2)) {
    std::reverse(ys.begin(), ys.end());
    std::reverse(xs.begin(), xs.end());
  }
  std::string yPoints, xPoints;
  for (size_t i = 0; i < ys.size(); ++i) {
    yPoints += ys[i] + ";";
    xPoints += xs[i] + ";";
  }
  yList = yPoints + yList;
  xList = xPoints + xList;
}

// Turns one data set into the lines of a valve file: a section per pass, a #TYP per article and,
// through variant, the lines of each 800 record. The store carries the state between the calls, so
// loadDataSet must come before loadArticle, and loadArticle before variant, which reads the
// records it left.
class VdiConverter {
 public:
  VdiConverter(CVdiRecordStore& store, bool catalogueMode)
      : s_(store),
        on_(catalogueMode),
        three_(store.layout == CVdiRecordStore::kThreeDigit),
        ohneAngabe_(getLangText("ohne Angabe")),
        nE_(getLangText("n. E.")) {}

  std::vector<std::string> run(const std::string& source, const VdiProgress& progress) {
    int range = 0;
    for (int pass = 0; pass < 3; ++pass) {
      s_.loadDataSet(source, pass);
      range += s_.articleCount();
    }
    static const char* const kKinds[] = {"HK2R", "RLV", "STRV", "ASTRV"};
    int position = 0;
    out_.clear();
    s_.loadDataSet(source, 0);
    // This heading and the blank lines do not begin with '#', so readPvfFile passes over them.
    out_.push_back("Ventildatensatz " + s_.getSourcePath());
    out_.push_back("");
    for (int pass = 0; pass < 4; ++pass) {
      out_.push_back(std::string("#ABS ") + kKinds[pass]);
      out_.push_back("");
      s_.loadDataSet(source, pass);
      const std::vector<std::string> articles = articleLines();
      for (const std::string& article : articles) {
        const std::string name = CVdiRecordStore::getField(article, three_ ? 4 : 3);
        s_.loadArticle(name);
        out_.push_back("#TYP " + name);
        // Fresh for each article, because an order number counts as repeated only within its
        // article.
        std::vector<std::string> orderNumbers;
        for (int v = 0; v < s_.variantCount(); ++v) {
          variant(v, orderNumbers);
          if (progress) progress(++position, range);
        }
        out_.push_back("#END");
        out_.push_back("");
      }
      out_.push_back("");
      out_.push_back(std::string("#EAB ") + kKinds[pass]);
      out_.push_back("");
    }
    // out_ is a member, which a plain return would copy.
    return std::move(out_);
  }

 private:
  std::vector<std::string> articleLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < s_.articleCount(); ++i) lines.push_back(s_.getArticle(i));
    return lines;
  }

  std::string versionText(const std::string& key) const {
    std::string text;
    for (int type : CVdiRecordStore::kTypes) {
      if (type == 160) continue;
      // The key holds a number per type, and field 2 of that type's records is searched for it:
      // "03" at the place of type 250 finds the 250 record numbered 3, whose field 3 is the text.
      // Several texts are joined as "A, B".
      const std::string record = s_.findTypeRecord(type, vdiLeadingInt(s_.getReference(key, type)));
      const std::string part = record.empty() ? std::string() : CVdiRecordStore::getField(record, 3);
      if (part.empty() || part == ohneAngabe_) continue;
      text += (text.empty() ? "" : ", ") + part;
    }
    return text.empty() ? ohneAngabe_ : text;
  }

  std::string orderNumber(int v, const std::string& record, std::vector<std::string>& seen) const {
    std::string number;
    if (three_) {
      // In the three-digit layout the numbers come from the 810 records, and repeated ones are
      // kept.
      number = s_.getVariantText(v);
    } else {
      number = CVdiRecordStore::getField(record, 4);
      // A repeated order number of the article names no article of its own.
      for (const std::string& earlier : seen)
        if (!number.empty() && earlier == number) number.clear();
      if (!number.empty()) seen.push_back(number);
    }
    return number.empty() ? ohneAngabe_ : number;
  }

  void variant(int v, std::vector<std::string>& seenNumbers) {
    // The key of an 800 record names a 700 record by number; the 710 records behind that one, up
    // to the next 700, are its tables. They are gathered in w and written after the walk, because
    // the lists grow from the front.
    const std::string& record = s_.getVariant(v);
    const std::string number = orderNumber(v, record, seenNumbers);
    const std::string key = CVdiRecordStore::getField(record, three_ ? 3 : 2);
    const std::string index = s_.getReference(key, 700);
    // A key without a number there matches no 700 record.
    const size_t digit = index.find_first_not_of(' ');
    // The number is written anew without blanks or leading zeros, so "0012" becomes "700;12;"; the
    // closing separator keeps 12 from matching 123.
    const std::string match =
        digit != std::string::npos && std::isdigit(static_cast<unsigned char>(index[digit]))
            ? "700;" + std::to_string(vdiLeadingInt(index)) + ";"
            : std::string();
    VdiVariant w;
    bool matched = false;
    const int f = three_ ? 1 : 0;  // the three-digit layout's fields of record 700 are one further
    for (int i = 0; i < s_.articleRecordCount(); ++i) {
      const std::string& line = s_.getArticleRecord(i);
      // Every 700 record ends the open tables first; the match below opens them again for the
      // right one, so this test must come before it.
      if (vdiBegins(line, "700;")) matched = false;
      if (!match.empty() && vdiBegins(line, match.c_str())) {
        out_.push_back("#DIM " + CVdiRecordStore::getField(line, 4 + f));
        out_.push_back("#BSN " + number);
        if (on_) {
          for (const auto& [tag, field] :
               {std::pair{"#PMX ", 7}, std::pair{"#TMX ", 6}, std::pair{"#DPM ", 8}}) {
            const std::string value = CVdiRecordStore::getField(line, field + f);
            // An empty field writes no line, since readPvfFile would read a bare tag as 0.
            if (!value.empty()) out_.push_back(tag + value);
          }
        }
        // Must stand between this #DIM and the next, where ArmVersionAhead looks for it.
        out_.push_back("#AFÜ " + versionText(key));
        w.kvs = CVdiRecordStore::getField(line, 5 + f);
        matched = true;
        continue;
      }
      if (!matched) continue;
      const std::string next = i + 1 < s_.articleRecordCount() ? s_.getArticleRecord(i + 1) : std::string();
      if (vdiBegins(line, "710.01")) {
        presetting(line, next, w);
      } else if (vdiBegins(line, "710.02")) {
        VdiPrepend(w.dpw, CVdiRecordStore::getField(line, 3));
        VdiPrepend(w.dpe, CVdiRecordStore::getField(line, 5));
        // Called when the record's own values are already in front and the next record's are not
        // yet, so the points land between them.
        if (vdiBegins(next, "710.02")) VdiPoints(line, next, 5, 6, 3, "%.2f", w.dpw, w.dpe);
      } else if (vdiBegins(line, "710.03") && on_) {
        VdiPrepend(w.kvw3, CVdiRecordStore::getField(line, 3));
        VdiPrepend(w.dkv, CVdiRecordStore::getField(line, 4));
        VdiPrepend(w.xpr, CVdiRecordStore::getField(line, 5));
        w.qmx = CVdiRecordStore::getField(line, 9);
      }
    }
    writePresettings(w);
    out_.push_back("#KVS " + w.kvs);
  }

  std::string presettingName(const std::string& line) const {
    std::string name = CVdiRecordStore::getField(line, 5);
    if (name.empty()) name = CVdiRecordStore::getField(line, 6);
    return name.empty() ? nE_ : name;
  }

  static std::string presettingXp(const std::string& line) {
    std::string xp = CVdiRecordStore::getField(line, 3);
    // An empty Xp becomes "0" so that its #TXP line holds a text: readPvfFile takes an empty slot
    // for a free one.
    return xp.empty() ? "0" : xp;
  }

  void presetting(const std::string& line, const std::string& next, VdiVariant& w) {
    const std::string name = presettingName(line);
    const std::string kv = CVdiRecordStore::getField(line, 9);
    const std::string xp = presettingXp(line);
    // Catalogue mode keeps every Xp group, in the order first met, with later presettings in
    // front: names 1, 2, 3 end as "3;2;1;".
    if (on_) {
      for (VdiGroup& group : w.groups)
        if (group.xp == xp) {
          group.names = name + ";" + group.names;
          group.values = kv + ";" + group.values;
          return;
        }
      w.groups.push_back({xp, name + ";", kv + ";"});
      return;
    }
    // The data base reads one table per variant: a valve with several Xp groups keeps the first one
    // met (the group the catalogue lists first); mixed, the presettings of both ran into one list.
    if (!w.nameSeen) w.xp = xp;
    if (xp != w.xp) return;
    // Records in a row with the same name give one entry, with the kv of the first.
    if (!w.nameSeen || name != w.lastName) {
      w.kve = name + ";" + w.kve;
      w.kvw = kv + ";" + w.kvw;
    }
    w.nameSeen = true;
    w.lastName = name;
    // Points are drawn inside one table only, so the next record must be a presetting of the same
    // Xp.
    if (vdiBegins(next, "710.01") && presettingXp(next) == xp)
      VdiPoints(line, next, 6, 7, 9, "%.3f", w.kvw, w.kve);
  }

  void writePresettings(const VdiVariant& w) {
    // A variant with 710.02 values takes this branch, and its 710.01 presettings are not written.
    if (!w.dpw.empty()) {
      out_.push_back("#DPW " + w.dpw);
      if (!w.dpe.empty()) out_.push_back("#DPE " + w.dpe);
      if (on_) {
        if (!w.kvw3.empty() && !w.dkv.empty() && !w.xpr.empty()) {
          out_.push_back("#KVW " + w.kvw3);
          out_.push_back("#DKV " + w.dkv);
          out_.push_back("#XPR " + w.xpr);
        }
        if (!w.qmx.empty()) out_.push_back("#QMX " + w.qmx);
      }
    } else if (on_) {
      for (const VdiGroup& group : w.groups) {
        // #TXP goes first, because readPvfFile assigns the #KVE and #KVW lines behind it to its
        // group.
        out_.push_back("#TXP " + group.xp);
        out_.push_back("#KVE " + group.names);
        out_.push_back("#KVW " + group.values);
      }
    } else {
      out_.push_back("#KVW " + w.kvw);
      out_.push_back("#KVE " + w.kve);
    }
  }

  CVdiRecordStore& s_;
  const bool on_;
  const bool three_;
  const std::string ohneAngabe_;
  const std::string nE_;
  std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> vdiValveFileLines(CVdiRecordStore& store, const std::string& source,
                                           bool catalogueMode, const VdiProgress& progress) {
  return VdiConverter(store, catalogueMode).run(source, progress);
}

std::string vdiTargetPath(const std::string& target) {
  const size_t slash = target.find_last_of("/\\");
  const size_t dot = target.rfind('.');
  // "out/cat.vdi" gives "out/cat.pvf"; "out.d/cat" gives an empty path, as its only point belongs
  // to the folder.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return target.substr(0, dot) + ".pvf";
}

bool convertVdiToValveFile(CVdiRecordStore& store, int layout, const std::string& source,
                           const std::string& target, bool catalogueMode, const VdiProgress& progress) {
  const std::string path = vdiTargetPath(target);
  if (path.empty()) return false;
  // Has to be set before the conversion: the converter copies it once when made, and the store
  // picks its fields and key places by it.
  store.layout = layout;
  const std::vector<std::string> lines = vdiValveFileLines(store, source, catalogueMode, progress);
  return mvkStrUtil::writeStringlistToFile(lines, path.c_str(), kCodePageUtf8);
}
