#pragma once
// The network capture before every calculation: the entities of the heating network layers become
// components, the connection search links them, and the network build forms systems, segments and
// levels and prepares them. The capture object and the container are replaced by each new capture.

#include <cstddef>
#include <functional>
#include <string>

class mvkNetContainer;
class mvkNetErfassung;
class mvkReportUtil;
namespace heating {
class mvkNetAnlage;
}

// The module's strings of the entity choice.
constexpr unsigned kHzCaptureChooseAllQuestion = 15030;
constexpr unsigned kHzCaptureSelectionCancelledText = 15031;
constexpr unsigned kHzCaptureSelectionEmptyText = 15032;

// The network build's two steps behind a capture.
struct HzNetworkBuild {
  // Forms systems, segments and levels of the linked capture; false (messages in the container) when
  // the geometry is faulty.
  std::function<bool(mvkNetContainer&, mvkNetErfassung&)> analyseGeometry;
  // Prepares the network for the calculation; the system to make current, or null.
  std::function<heating::mvkNetAnlage*(mvkNetContainer&)> prepareNetwork;
};
// The container's own analysis and preparation unless replaced; an empty part stands for the container's.
void setHzNetworkBuild(HzNetworkBuild build);
const HzNetworkBuild& getHzNetworkBuild();

// A new capture object and container, the entities chosen, captured and linked: 5100, else the failing
// step's status with its text in message (empty for a user's break of the connection search).
int captureNetwork(std::string& message);
// The text of a capture step's status (the capture's, or with linking the connection search's, with
// the number of objects captured then); empty where there is nothing to tell.
std::string hzCaptureStatusText(bool linking, int status, size_t captured);
// The driver the calculation runs first: a new capture when none is valid (or the geometry changed),
// its geometry analysed and the network prepared; true when a prepared network is there.
bool captureAndBuildNetwork();
// The calculation command: the driver above, then every system calculated; the first system with
// errors becomes the current one.
void calculateHeatingNetwork();
// The list's texts in one message box (nothing for an empty list).
void hzShowMessages(const mvkReportUtil& messages);
