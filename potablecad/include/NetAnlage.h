#pragma once
// An installation of the captured network: its flow paths, segments and components (all owned by the
// captured network), looked up by number, handle or contained component, and its message list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkReportUtil;

class mvkNetAnlage {
 public:
  explicit mvkNetAnlage(int32_t number);
  virtual ~mvkNetAnlage();
  mvkNetAnlage(const mvkNetAnlage&) = delete;
  mvkNetAnlage& operator=(const mvkNetAnlage&) = delete;

  // Each true with the object found.
  virtual bool findBauteilByNumber(int32_t number, mvkNetBauteil*& found) const;
  virtual bool findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const;
  virtual bool findTeilstreckeByNumber(int32_t number, mvkNetTeilstrecke*& found) const;
  virtual bool findTeilstreckeOf(const std::string& handle, mvkNetTeilstrecke*& found) const;
  virtual bool findFliesswegByNumber(int32_t number, mvkNetFliessweg*& found) const;
  virtual bool findFliesswegOf(const std::string& handle, mvkNetFliessweg*& found) const;

  mvkReportUtil* getReportList();
  std::vector<std::string>* getTextList();
  int32_t getNumber() const { return number; }

  int32_t number;
  std::string name;
  std::vector<mvkNetFliessweg*> fliesswege;
  std::vector<mvkNetFliessweg*> ringFliesswege;
  std::vector<mvkNetTeilstrecke*> teilstrecken;
  std::vector<mvkNetTeilstrecke*> ringTeilstrecken;
  std::vector<mvkNetBauteil*> bauteile;

 private:
  std::unique_ptr<mvkReportUtil> reportList_;
  std::unique_ptr<std::vector<std::string>> textList_;
};

// Shared by the installation lookups: the first element of the list with the number or the handle.
bool findBauteilInList(const std::vector<mvkNetBauteil*>& list, int32_t number, mvkNetBauteil*& found);
bool findBauteilInList(const std::vector<mvkNetBauteil*>& list, const std::string& handle,
                       mvkNetBauteil*& found);
bool findTeilstreckeInList(const std::vector<mvkNetTeilstrecke*>& list, int32_t number,
                           mvkNetTeilstrecke*& found);
bool findFliesswegInList(const std::vector<mvkNetFliessweg*>& list, int32_t number, mvkNetFliessweg*& found);
bool findTeilstreckeInList(const std::vector<mvkNetTeilstrecke*>& list, const std::string& handle,
                           mvkNetTeilstrecke*& found);
