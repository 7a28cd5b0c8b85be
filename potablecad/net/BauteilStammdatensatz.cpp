/*
 * Holds part master data as records of keyed text attributes, and finds records by walking them or
 * by number. Attribute searches share one cursor per record: a hit or an added attribute moves it,
 * a miss clears it, and the next search goes on behind it, so the order of calls matters.
 * Accessories are read by chaining such searches.
 */
#include "BauteilStammdaten.h"

#include "CtrString.h"
#include "TecLine.h"
#include "os/CodePage.h"

std::string_view stammdatenPrefix(std::string_view text, std::size_t n) {
  return tecPrefix(text, n);
}

StammdatenAttribut::StammdatenAttribut(std::string_view key, std::string value)
    : key_(stammdatenPrefix(key, 4)), value_(std::move(value)) {}

StammdatenAttribut* BauteilStammdatensatz::addAttribute(std::string_view key, std::string value) {
  attributes_.push_back(std::make_unique<StammdatenAttribut>(key, std::move(value)));
  cursor_ = attributes_.size() - 1;
  return attributes_.back().get();
}

StammdatenAttribut* BauteilStammdatensatz::findFrom(std::size_t start, std::string_view key) {
  const std::string_view wanted = stammdatenPrefix(key, 4);
  for (std::size_t i = start; i < attributes_.size(); ++i) {
    if (os::EqualNoCaseUtf8(attributes_[i]->getKey(), wanted)) {
      cursor_ = i;
      return attributes_[i].get();
    }
  }
  // After a miss findNextAttribute returns null until findAttribute or addAttribute sets a
  // position again.
  cursor_ = kNoAttribute;
  return nullptr;
}

StammdatenAttribut* BauteilStammdatensatz::findAttribute(std::string_view key) {
  return findFrom(0, key);
}

StammdatenAttribut* BauteilStammdatensatz::findNextAttribute(std::string_view key) {
  if (cursor_ == kNoAttribute) return nullptr;
  return findFrom(cursor_ + 1, key);
}

// Leaves the search cursor alone, so it can be called in the middle of a walk with
// findNextAttribute.
std::vector<std::string> BauteilStammdatensatz::getValues(std::string_view key) const {
  std::vector<std::string> values;
  const std::string_view wanted = stammdatenPrefix(key, 4);
  for (const auto& attribute : attributes_)
    if (os::EqualNoCaseUtf8(attribute->getKey(), wanted)) values.push_back(attribute->getValue());
  return values;
}

// Reads one accessory per call, moving forward through #ZBM, #ZBE, #ZBN and #ZBT. With these at 0
// to 3 and a second #ZBT at 4, the texts are joined by a line break, the cursor ends at 4 and the
// next call searches from 5. On 0 the outputs may be partly overwritten.
int BauteilStammdatensatz::getZubehoer(std::string& quantity, std::string& unit, std::string& number,
                                       std::string& text) {
  if (accessoryFlag == 0) return 0;
  const StammdatenAttribut* a = cursor_ == kNoAttribute ? findAttribute("#ZBM") : findNextAttribute("#ZBM");
  if (!a) return 0;
  quantity = CtrString::translate(a->getValue().c_str());
  if (!(a = findNextAttribute("#ZBE"))) return 0;
  unit = CtrString::translate(a->getValue().c_str());
  if (!(a = findNextAttribute("#ZBN"))) return 0;
  number = CtrString::translate(a->getValue().c_str());
  if (!(a = findNextAttribute("#ZBT"))) return 0;
  text = CtrString::translate(a->getValue().c_str());
  // Further text lines follow directly.
  while (cursor_ + 1 < attributes_.size() &&
         os::EqualNoCaseUtf8(attributes_[cursor_ + 1]->getKey(), "#ZBT")) {
    ++cursor_;
    text += "\n";
    text += CtrString::translate(attributes_[cursor_]->getValue().c_str());
  }
  return 1;
}

BauteilStammdatensatz* BauteilStammdaten::FirstRecord() {
  cursor_ = records_.empty() ? kNoRecord : 0;
  return records_.empty() ? nullptr : records_.front().get();
}

BauteilStammdatensatz* BauteilStammdaten::NextRecord() {
  if (cursor_ == kNoRecord) return nullptr;
  // Past the last record the walk stays ended until FirstRecord or replaceRecords starts it again.
  if (++cursor_ >= records_.size()) {
    cursor_ = kNoRecord;
    return nullptr;
  }
  return records_[cursor_].get();
}

void BauteilStammdaten::replaceRecords(std::vector<std::unique_ptr<BauteilStammdatensatz>> records) {
  records_ = std::move(records);
  cursor_ = records_.empty() ? kNoRecord : 0;
  // The index holds raw pointers to the old records, which are gone by now, so it must be emptied
  // with them.
  byNumber_.clear();
  numbersIndexed_ = false;
}

BauteilStammdatensatz* BauteilStammdaten::findByNumber(const std::string& number) const {
  if (!numbersIndexed_) {
    byNumber_.reserve(records_.size());
    for (const auto& record : records_) byNumber_.emplace(record->number, record.get());  // the first wins
    numbersIndexed_ = true;
  }
  auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}
