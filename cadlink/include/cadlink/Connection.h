#pragma once

#define CADLINK_API __attribute__((visibility("default")))

namespace cadlink {

// The connection held while the project library takes a building over from the CAD program. Only
// one exists at a time; a second one made meanwhile is not connected.
class CADLINK_API CConnection {
 public:
  CConnection(int mode, int flags);
  ~CConnection();
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;
  bool IsConnected() const { return connected_; }
  int Mode() const { return mode_; }
  int Flags() const { return flags_; }
  // Connections open now.
  static int OpenCount();

 private:
  int mode_;
  int flags_;
  bool connected_;
};

}  // namespace cadlink
