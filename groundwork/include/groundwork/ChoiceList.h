#pragma once
// The library's choice list: the user picks one of a few keyed items in a small modal list.

#include "groundwork/Api.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gw {

class GW_API CChoiceList {
 public:
  // The items as one text: "|CMD|", then "<key||caption>" per item; "<SEPARATOR>" draws a line.
  void SetItems(const std::string& text);
  // The item offered first (flag 8: as the current choice).
  void SetCurrent(const std::string& key, int flag);
  // The chosen key; empty when the user cancels.
  std::string Run(int flag);

  struct Item {
    std::string key, caption;  // both empty for a separator
  };
  const std::vector<Item>& Items() const { return items_; }
  const std::string& Current() const { return current_; }

 private:
  std::vector<Item> items_;
  std::string current_;
};

// Answers the choice list instead of a user (a test's); the previous answerer is returned.
using ChoiceAnswerer = std::function<std::string(const CChoiceList& list)>;
GW_API ChoiceAnswerer SetChoiceAnswerer(ChoiceAnswerer answerer);

}  // namespace gw
