#pragma once
// Errors and hints of a calculation run, the module's message box and its single wait-message window.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWaitMessage;
class mvkNetObject;

class mvkReportUtil {
 public:
  // One message: levels 1 to 1000 are errors, 1001 to 2000 hints.
  struct report {
    std::string text;
    int32_t level = 0;
    int32_t number1 = 0;
    int32_t number2 = 0;
    mvkNetObject* object = nullptr;
    double x = HUGE_VAL;
    double y = HUGE_VAL;
    double z = HUGE_VAL;
  };

  mvkReportUtil();
  ~mvkReportUtil();
  mvkReportUtil(const mvkReportUtil&) = delete;
  mvkReportUtil& operator=(const mvkReportUtil&) = delete;

  void addError(int level, const std::string& title, const std::string& text, int number1 = 0,
                int number2 = 0, mvkNetObject* object = nullptr, double x = HUGE_VAL, double y = HUGE_VAL,
                double z = HUGE_VAL, bool merge = false);
  void addHint(int level, const std::string& title, const std::string& text, int number1 = 0, int number2 = 0,
               mvkNetObject* object = nullptr, double x = HUGE_VAL, double y = HUGE_VAL, double z = HUGE_VAL,
               bool merge = false);
  void clear();
  // Moves the other list's entries behind these.
  void takeFrom(mvkReportUtil& other);
  // Entries naming the object keep their text and point but no longer name it (it is being deleted).
  void forgetObject(const mvkNetObject* object) {
    for (auto& entry : entries_)
      if (entry->object == object) entry->object = nullptr;
  }
  // 0 empty, 1 at least one error, 2 hints only.
  int getState() const;
  bool hasErrors() const;

  size_t getCount() const { return entries_.size(); }
  const report& getAt(size_t index) const { return *entries_.at(index); }

 private:
  void add(int level, const std::string& title, const std::string& text, int number1, int number2,
           mvkNetObject* object, double x, double y, double z, bool merge);
  std::vector<std::unique_ptr<report>> entries_;
  // Text to the first entry with that text, for merging.
  struct TextIndex;
  std::unique_ptr<TextIndex> firstByText_;
};

// Shows a box (always on top) owned by the main window under caption, else under the module's report
// title; with neither, the framework's box with the application title. The button pressed.
int mvkMessageBox(const std::string& text, unsigned type = 0, const std::string& caption = {});
// The caption mvkMessageBox shows: caption, else the module's report title (asked anew every time);
// empty when both are, for the framework's box.
std::string mvkMessageBoxCaption(const std::string& caption);

// The module's wait-message window, a child of the main window, from its first use to the end.
class mvkWaitMessageHolder {
 public:
  static mvkWaitMessageHolder* getInstance();
  CWaitMessage* get() { return wait_.get(); }
  void hide();

 private:
  mvkWaitMessageHolder();
  std::unique_ptr<CWaitMessage> wait_;
};
