#pragma once

// The address book.
//
// Address file: UTF-8 text, lines ending in LF or CR LF. The first line is "[MVKADR1]"; every further
// non-empty line not starting with '#' is one address of exactly ten TAB-separated fields: Name1,
// Name2, Strasse, Land, Plz, Ort, Telefon, Telefax, EMail, Zusatz. A file over 16 MB, without the
// header, with a zero byte or with a line of another field count is refused whole.

#include <array>
#include <functional>
#include <string>
#include <vector>

#define ADDREX_API __attribute__((visibility("default")))

class ADDREX_API CMvkAdress {
 public:
  enum Field {
    kName1,
    kName2,
    kStrasse,
    kLand,
    kPlz,
    kOrt,
    kTelefon,
    kTelefax,
    kEMail,
    kZusatz,
    kFieldCount
  };
  using Record = std::array<std::string, kFieldCount>;
  // The search dialog's user: given the addresses that match the search text, the index chosen, or
  // -1 for cancel.
  using Answerer = std::function<int(const std::vector<const Record*>& matches)>;

  // 1 when the file was read, 0 otherwise (nothing kept).
  int OpenDb(const std::string& path);
  // 1 when an address was chosen (it becomes the current one), 0 when cancelled or none matches.
  // Without an answerer the dialog is cancelled.
  int ShowSearchDialog(const std::string& search);
  static void SetAnswerer(Answerer answerer);

  const std::vector<Record>& Records() const { return records_; }
  std::string GetName1() const { return Get(kName1); }
  std::string GetName2() const { return Get(kName2); }
  std::string GetStrasse() const { return Get(kStrasse); }
  std::string GetLand() const { return Get(kLand); }
  std::string GetPlz() const { return Get(kPlz); }
  std::string GetOrt() const { return Get(kOrt); }
  std::string GetTelefon() const { return Get(kTelefon); }
  std::string GetTelefax() const { return Get(kTelefax); }
  std::string GetEMail() const { return Get(kEMail); }
  std::string GetZusatz() const { return Get(kZusatz); }

 private:
  std::string Get(Field field) const { return current_ ? (*current_)[field] : std::string(); }
  std::vector<Record> records_;
  const Record* current_ = nullptr;
};
