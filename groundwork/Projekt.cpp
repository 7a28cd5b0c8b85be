#include "groundwork/Projekt.h"

#include "DataTree.h"
#include "ProjectFileText.h"
#include "ProjectTextParser.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"

#include "MvkSubStr.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace gw {

CZyExtensionModule::~CZyExtensionModule() = default;

namespace {

const char* const kRootNames[CProjekt::kRootKinds] = {"Projekt", "Strangschema", "Stammdaten", "Sicherungen"};
// A project file is at most this long; anything longer is refused unread.
constexpr long kMaxProjectBytes = 256L * 1024 * 1024;

// Project texts are long: they are written and read item by item, never as a whole tree.

void WriteExtensions(const CElement& element, CTreeTextWriter& out) {
  for (const auto& [module, ext] : element.Extensions()) {
    out.BeginNode("Erweiterung");
    out.Leaf("Modul", std::to_string(module).c_str());
    out.Leaf("Aktiv", ext->active ? "1" : "0");
    out.Leaf("Bemerkung", ext->remark.c_str());
    out.EndNode();
  }
}

// A project node as it is: its attribute values are already in the text form.
void WriteProNode(const CProNodeBase& node, CTreeTextWriter& out) {
  out.BeginNode(node.name.c_str());
  for (const auto& att : node.Atts()) out.RawLeaf(att->name.c_str(), att->value.c_str());
  for (const auto& child : node.Nodes()) WriteProNode(*child, out);
  out.EndNode();
}

// The shortest text that reads back as the same number.
std::string NumberText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// What the desktop modules keep on an element; only what is set is written.
void WriteElementValues(const CElement& element, CTreeTextWriter& out) {
  if (element.number) out.Leaf("Nummer", std::to_string(element.number).c_str());
  if (!element.attributes.empty()) {
    std::string list;
    for (const auto& [key, value] : element.attributes)
      list += (list.empty() ? "" : ",") + std::to_string(key) + "=" + std::to_string(value);
    out.Leaf("Attribute", list.c_str());
  }
  if (element.upperLevel != 0.0) out.Leaf("Oberkante", NumberText(element.upperLevel).c_str());
  if (element.supplyTemp != 0.0) out.Leaf("Vorlauf", NumberText(element.supplyTemp).c_str());
  if (element.returnTemp != 0.0) out.Leaf("Ruecklauf", NumberText(element.returnTemp).c_str());
  if (element.linkedId) out.Leaf("Verweis", std::to_string(element.linkedId).c_str());
}

// The module extensions' nodes of an element or root.
void WriteElexNodes(const CElement& element, CTreeTextWriter& out) {
  auto writeElex = [&out](const std::string& key, const CProNodeBase& node) {
    out.BeginNode("Modulerweiterung");
    out.Leaf("Schluessel", key.c_str());
    WriteProNode(node, out);
    out.EndNode();
  };
  for (const auto& [key, elex] : element.elex)
    if (ProNodePtr node = elex->WriteData()) writeElex(key, *node);
  for (const auto& [key, node] : element.storedElex)
    if (node && !element.elex.count(key)) writeElex(key, *node);
}

void WriteElementNodes(const CElement& element, CTreeTextWriter& out) {
  if (element.data) {
    out.BeginNode("Daten");
    WriteProNode(*element.data, out);
    out.EndNode();
  }
  WriteElexNodes(element, out);
}

// An element with everything below it; done() after each element written.
template <typename Done>
void WriteElement(const CElement& element, CTreeTextWriter& out, Done& done) {
  out.BeginNode("Element");
  out.Leaf("Id", std::to_string(element.id).c_str());
  out.Leaf("Typ", std::to_string(element.kind).c_str());
  out.Leaf("Name", element.name.c_str());
  out.Leaf("Bemerkung", element.remark.c_str());
  WriteElementValues(element, out);
  WriteExtensions(element, out);
  WriteElementNodes(element, out);
  for (const auto& child : element.children) WriteElement(*child, out, done);
  out.EndNode();
  done();
}

// Leaf names as views, so a name in the text is compared without measuring them first.
constexpr std::string_view kAddressFieldNames[CProjectMasterData::kFields] = {
    "Name", "Land", "PLZ", "Ort", "Strasse", "Telefon", "Telefax", "EMail", "Zusatz"};
constexpr std::string_view kProjectLeaves[] = {"Format", "Modulflags"};
constexpr std::string_view kMasterDataLeaves[] = {"Text1", "Text2", "Text3", "Datum", "Projektverwaltung"};
constexpr std::string_view kRootLeaves[] = {"Art", "Liste", "Name", "Bemerkung"};
constexpr std::string_view kElementLeaves[] = {"Id",        "Typ",       "Name",    "Bemerkung", "Nummer",
                                               "Attribute", "Oberkante", "Vorlauf", "Ruecklauf", "Verweis"};
constexpr std::string_view kExtensionLeaves[] = {"Modul", "Aktiv", "Bemerkung"};
constexpr std::string_view kElexLeaves[] = {"Schluessel"};

void WriteMasterData(const CProjectMasterData& data, CTreeTextWriter& out) {
  out.BeginNode("Projektdaten");
  out.Leaf("Text1", data.text1.c_str());
  out.Leaf("Text2", data.text2.c_str());
  out.Leaf("Text3", data.text3.c_str());
  out.Leaf("Datum", data.date.c_str());
  out.Leaf("Projektverwaltung", data.projectManagement ? "1" : "0");
  for (const auto& block : data.address) {
    out.BeginNode("Adresse");
    for (int field = 0; field < CProjectMasterData::kFields; ++field)
      out.Leaf(kAddressFieldNames[field].data(), block[static_cast<std::size_t>(field)].c_str());
    out.EndNode();
  }
  out.EndNode();
}

// A field that starts with it is read without it (see FirstMvkField).
constexpr std::string_view kApproximationMark = "\xE2\x89\x88";

// Damage found while a project text is read: reading stops and nothing changes.
struct ProjectDamage {};

}  // namespace

// A project text (or an element node of the clipboard) read item by item into fresh elements, with
// the checks of the file: every leaf a node needs is there (the first of a name counts) and in range,
// node names are known. Ids are checked by whoever takes the elements. Nodes below extensions and
// address blocks are not looked at. Where reading stopped is kept for the message.
class ProjectTextReader final : public CTreeTextEvents {
 public:
  enum class Top { kProject, kElementNode };
  explicit ProjectTextReader(Top top) : top_(top) {}

  CProjekt::LoadError error;
  // Told where reading is (null: a text in memory).
  CProjectFileText* source = nullptr;

  // The values read; meaningful after Read returned true.
  uint32_t flags = 0;
  std::unique_ptr<CElement> roots[CProjekt::kRootKinds];
  std::vector<CElement*> rootOrder;  // the roots as the file has them
  // False when every element's id is above 0 and used once; true when some are not, or when the ids
  // were too sparse to tell while reading.
  bool idsMayCollide = false;
  int listed[CProjekt::kRootKinds] = {};
  CProjectMasterData masterData;
  CElement holder{0, 0, ""};  // the element node's top
  std::string nodeName;

  // Where the reader stopped; it never passes a zero byte.
  const char* stoppedAt = nullptr;

  // False on a format error or damage, with error telling where. The text ends with a zero byte at
  // its size (it may hold one before).
  bool Read(std::string_view text) {
    text_ = at_ = text.data();
    stoppedAt = text.data();
    const char*& pos = stoppedAt;  // the parsers move it along
    try {
      // A file in the bracket form, as the program writes it, is read by the project's own parser;
      // any other text as the tree text reader reads it.
      const char* first = pos;
      projecttext::SkipWhite(first);
      if (*first == '[')
        projecttext::ParseNode(pos, text.data() + text.size(), *this);
      else
        ReadTreeText(pos, ':', *this);
    } catch (const CExcRead& e) {
      Stopped(std::max(at_, pos), {}, e.message ? e.message : "");
      return false;
    } catch (const ProjectDamage&) {
      return false;
    }
    return true;
  }

 private:
  enum class Kind {
    kProject,
    kMasterData,
    kAddress,
    kRoot,
    kElement,
    kExtension,
    kHolder,
    kIgnored,
    kDataHolder,
    kElexHolder,
    kCapture
  };
  static constexpr std::size_t kMostLeaves = 12;
  // Leaves of an element after the four it must have.
  static constexpr std::size_t kElementNeeds = 4;
  struct Frame {
    Kind kind = Kind::kIgnored;
    CElement* element = nullptr;  // root, element, holder: the one read; extension: its owner
    std::unique_ptr<CElement> root;
    int index = 0;     // address: its block
    int children = 0;  // master data: the blocks so far; holder: the nodes
    std::array<std::string_view, kMostLeaves> leaves{};
    std::array<bool, kMostLeaves> found{};
    std::array<bool, kMostLeaves> plain{};  // the leaf's first field is its value as it stands
    std::size_t nextLeaf = 0;               // the name after the leaf found last
    ProNodePtr captured;                    // data and extension holders: their node
    CProNodeBase* capture = nullptr;        // a node being read
    std::string_view name;                  // the node's name, where it stands in the text
  };

  // The frames are kept for the next node of their depth: a million elements push and pop one each.
  void Push(Kind kind, CElement* element = nullptr) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.kind = kind;
    frame.element = element;
    frame.root.reset();
    frame.index = 0;
    frame.children = 0;
    frame.found.fill(false);
    frame.nextLeaf = 0;
    frame.captured.reset();
    frame.capture = nullptr;
    frame.name = name_;
  }
  Frame& Current() { return frames_[depth_ - 1]; }

  // Reading stops at the place: its line is counted only now.
  void Stopped(const char* at, std::string_view field, std::string reason) {
    error.line = 1 + static_cast<int>(std::count(text_, std::max(text_, at), '\n'));
    error.field = std::string(field);
    error.reason = std::move(reason);
  }
  [[noreturn]] void Damage(const char* at, std::string_view field, const char* reason) {
    Stopped(at, field, reason);
    throw ProjectDamage{};
  }

 public:  // the items, from the project's own parser or the tree text reader
  void NodeBegins(std::string_view name) override {
    at_ = name.data();
    name_ = name;
    if (depth_ == 0) {
      if (top_ == Top::kProject) {
        if (!Is(name, "Marvek-Projekt")) Damage(name.data(), name, "kein Marvek-Projekt");
        Push(Kind::kProject);
      } else {
        nodeName = name;
        Push(Kind::kHolder, &holder);
      }
      return;
    }
    Frame& parent = Current();  // valid until the next Push
    switch (parent.kind) {
      case Kind::kProject:
        if (Is(name, "Projektdaten")) {
          if (std::exchange(hasMasterData_, true)) Damage(name.data(), name, "doppelt");
          Push(Kind::kMasterData);
        } else if (Is(name, "Wurzel")) {
          auto root = std::make_unique<CElement>(0, 0, "");
          CElement* element = root.get();
          Push(Kind::kRoot, element);
          Current().root = std::move(root);
        } else {
          Damage(name.data(), name, "hier nicht erwartet");
        }
        return;
      case Kind::kMasterData:
        if (!Is(name, "Adresse") || parent.children >= CProjectMasterData::kBlocks)
          Damage(name.data(), name, "hier nicht erwartet");
        {
          const int block = parent.children++;
          Push(Kind::kAddress);  // parent moves with the frames from here
          Current().index = block;
        }
        return;
      case Kind::kHolder:
        // The clipboard's node holds one element and nothing else.
        if (!Is(name, "Element") || parent.children++ > 0) Damage(name.data(), name, "hier nicht erwartet");
        [[fallthrough]];
      case Kind::kRoot:
      case Kind::kElement:
        if (Is(name, "Erweiterung")) {
          Push(Kind::kExtension, parent.element);
        } else if (parent.kind == Kind::kElement && Is(name, "Daten")) {
          Push(Kind::kDataHolder, parent.element);
        } else if ((parent.kind == Kind::kElement || parent.kind == Kind::kRoot) &&
                   Is(name, "Modulerweiterung")) {
          Push(Kind::kElexHolder, parent.element);
        } else if (Is(name, "Element")) {
          auto element = std::make_unique<CElement>(0, 0, std::string());
          element->parent = parent.element;
          CElement* added = element.get();
          parent.element->children.push_back(std::move(element));
          Push(Kind::kElement, added);
          if (source) source->Passed(name.data());
        } else {
          Damage(name.data(), name, "hier nicht erwartet");
        }
        return;
      case Kind::kDataHolder:
      case Kind::kElexHolder: {
        // One node each: the element's data or the extension's own node.
        if (parent.captured) Damage(name.data(), name, "hier nicht erwartet");
        parent.captured = std::make_unique<CProNodeBase>(std::string(name));
        CProNodeBase* node = parent.captured.get();
        Push(Kind::kCapture);
        Current().capture = node;
        return;
      }
      case Kind::kCapture: {
        CProNodeBase* node = parent.capture->AddNode(std::string(name));
        Push(Kind::kCapture);
        Current().capture = node;
        return;
      }
      case Kind::kAddress:
      case Kind::kExtension:
      case Kind::kIgnored:
        Push(Kind::kIgnored);
        return;
    }
  }

  void Leaf(std::string_view name, std::string_view value) override { Leaf(name, value, false); }
  // plain: the value's first field is the value as it stands (false: not known).
  void Leaf(std::string_view name, std::string_view value, bool plain) {
    at_ = name.data();
    Frame& frame = Current();
    if (frame.kind == Kind::kCapture) {
      frame.capture->AddAtt(std::string(name), std::string(value));
      return;
    }
    const std::span<const std::string_view> names = NamesOf(frame.kind);
    // Files name the leaves in the order they are written: the name after the last one found first.
    std::size_t i = frame.nextLeaf;
    if (i >= names.size() || !SameName(name, names[i]))
      for (i = 0; i < names.size() && !SameName(name, names[i]); ++i) {
      }
    if (i < names.size()) Found(frame, i, value, plain);
  }
  // The name after the leaf found last, the one a file written in order names next (empty: none).
  const projecttext::LeafName* ExpectedLeaf() {
    const Frame& frame = Current();
    const std::span<const projecttext::LeafName> names = LeafNamesOf(frame.kind);
    return frame.nextLeaf < names.size() ? &names[frame.nextLeaf] : nullptr;
  }
  void ExpectedLeaf(std::string_view name, std::string_view value, bool plain) {
    at_ = name.data();
    Frame& frame = Current();
    Found(frame, frame.nextLeaf, value, plain);
  }
  void NodeEnds() override {
    Ended(Current());
    --depth_;
  }

 private:
  // The first leaf of a name counts.
  static void Found(Frame& frame, std::size_t i, std::string_view value, bool plain) {
    frame.nextLeaf = i + 1;
    if (!frame.found[i]) {
      frame.found[i] = true;
      frame.leaves[i] = value;
      frame.plain[i] = plain;
    }
  }
  // Names are a few bytes long: compared in place, without a call.
  static bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  template <std::size_t N>
  static bool Is(std::string_view name, const char (&text)[N]) {
    return SameName(name, std::string_view(text, N - 1));
  }

  // A node's values taken where it ends; its frame goes after.
  void Ended(Frame& frame) {
    switch (frame.kind) {
      case Kind::kProject:
        Int(frame, 0, 1, 1);
        flags = static_cast<uint32_t>(Int(frame, 1, 0, UINT32_MAX));
        return;
      case Kind::kMasterData:
        masterData.text1 = Text(frame, 0);
        masterData.text2 = Text(frame, 1);
        masterData.text3 = Text(frame, 2);
        masterData.date = Text(frame, 3);
        masterData.projectManagement = Int(frame, 4, 0, 1) == 1;
        if (frame.children != CProjectMasterData::kBlocks)
          Damage(frame.name.data(), frame.name, "unvollständig oder doppelt");
        return;
      case Kind::kAddress:
        for (int field = 0; field < CProjectMasterData::kFields; ++field)
          masterData.address[static_cast<std::size_t>(frame.index)][static_cast<std::size_t>(field)] =
              Text(frame, static_cast<std::size_t>(field));
        return;
      case Kind::kRoot: {
        // A kind out of range is no index.
        const int kind = static_cast<int>(Int(frame, 0, 0, CProjekt::kRootKinds - 1));
        listed[kind] = static_cast<int>(Int(frame, 1, 0, CProjekt::kRootKinds));
        CElement& root = *frame.root;
        root.name = Text(frame, 2);
        root.remark = Text(frame, 3);
        if (roots[kind]) Damage(frame.name.data(), frame.name, "unvollständig oder doppelt");
        root.id = CProjekt::kRootIds[kind];
        root.kind = kind;
        rootOrder.push_back(frame.root.get());
        roots[kind] = std::move(frame.root);
        return;
      }
      case Kind::kElement: {
        CElement& element = *frame.element;
        // Ids out of range or used twice are given new ones when the elements are taken.
        element.id = static_cast<int>(Int(frame, 0, INT32_MIN, INT32_MAX));
        NoteId(element.id);
        element.kind = static_cast<int>(Int(frame, 1, INT32_MIN, INT32_MAX));
        element.name = Field(frame, 2);
        element.remark = Field(frame, 3);
        ReadElementValues(frame, element);
        return;
      }
      case Kind::kDataHolder:
        if (!frame.captured) Damage(frame.name.data(), frame.name, "unvollständig oder doppelt");
        frame.element->data = std::move(frame.captured);
        return;
      case Kind::kElexHolder: {
        std::string key = Text(frame, 0);
        if (!frame.captured || key.empty() || frame.element->storedElex.count(key))
          Damage(frame.name.data(), frame.name, "unvollständig oder doppelt");
        frame.element->storedElex[std::move(key)] = std::move(frame.captured);
        return;
      }
      case Kind::kCapture:
        return;
      case Kind::kExtension: {
        const int module = static_cast<int>(Int(frame, 0, INT32_MIN, INT32_MAX));
        const long long active = Int(frame, 1, 0, 1);
        std::string remark = Text(frame, 2);
        if (frame.element->GetExtension(module))
          Damage(frame.name.data(), frame.name, "unvollständig oder doppelt");
        CElementExt& ext = frame.element->AddExtension(module);
        ext.active = active == 1;
        ext.remark = std::move(remark);
        return;
      }
      case Kind::kHolder:
      case Kind::kIgnored:
        return;
    }
  }

  // The leaves a node of the kind may have.
  static std::span<const std::string_view> NamesOf(Kind kind) {
    static constexpr std::span<const std::string_view> names[] = {kProjectLeaves,
                                                                  kMasterDataLeaves,
                                                                  kAddressFieldNames,
                                                                  kRootLeaves,
                                                                  kElementLeaves,
                                                                  kExtensionLeaves,
                                                                  {},
                                                                  {},
                                                                  {},
                                                                  kElexLeaves,
                                                                  {}};
    return names[static_cast<int>(kind)];
  }

  // The same as the project parser compares them.
  static std::span<const projecttext::LeafName> LeafNamesOf(Kind kind) {
    static constexpr auto project = projecttext::LeafNames(kProjectLeaves);
    static constexpr auto masterData = projecttext::LeafNames(kMasterDataLeaves);
    static constexpr auto address = projecttext::LeafNames(kAddressFieldNames);
    static constexpr auto root = projecttext::LeafNames(kRootLeaves);
    static constexpr auto element = projecttext::LeafNames(kElementLeaves);
    static constexpr auto extension = projecttext::LeafNames(kExtensionLeaves);
    static constexpr auto elex = projecttext::LeafNames(kElexLeaves);
    static constexpr std::span<const projecttext::LeafName> names[] = {
        project, masterData, address, root, element, extension, {}, {}, {}, elex, {}};
    return names[static_cast<int>(kind)];
  }

  // The first field of a leaf's value, unescaped, as CLeaf::GetOnlyValue gives it; damage when the
  // node lacks the leaf.
  std::string Text(const Frame& frame, std::size_t i) { return std::string(Field(frame, i)); }
  // The same as a view, valid until the next field: the value where it stands when it is plain (and
  // does not start with the approximation mark), else unescaped into a buffer kept for the next.
  std::string_view Field(const Frame& frame, std::size_t i) {
    if (!frame.found[i]) Damage(frame.name.data(), NamesOf(frame.kind)[i], "fehlt");
    const std::string_view value = frame.leaves[i];
    if (frame.plain[i] && !value.starts_with(kApproximationMark)) return value;
    FirstMvkField(value, ':', field_);
    return field_;
  }

  // The optional values of an element; a value that is there must be sound.
  void ReadElementValues(const Frame& frame, CElement& element) {
    std::size_t i = kElementNeeds;
    if (frame.found[i]) element.number = static_cast<int>(Int(frame, i, INT32_MIN, INT32_MAX));
    if (frame.found[++i]) {
      std::string list = Text(frame, i);
      std::size_t at = 0;
      while (at < list.size()) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string pair = list.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        long long key = 0, value = 0;
        if (eq == std::string::npos || !Number(pair.substr(0, eq), key, 0, UINT32_MAX) ||
            !Number(pair.substr(eq + 1), value, INT32_MIN, INT32_MAX))
          Damage(frame.leaves[i].data(), NamesOf(frame.kind)[i], "ungültiger Wert");
        element.attributes[static_cast<uint32_t>(key)] = static_cast<int>(value);
        at = end + 1;
      }
    }
    double* reals[] = {&element.upperLevel, &element.supplyTemp, &element.returnTemp};
    for (double* real : reals)
      if (frame.found[++i]) {
        const std::string_view text = Field(frame, i);
        auto result = std::from_chars(text.data(), text.data() + text.size(), *real);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
          Damage(frame.leaves[i].data(), NamesOf(frame.kind)[i], "ungültiger Wert");
      }
    if (frame.found[++i]) element.linkedId = static_cast<int>(Int(frame, i, 0, INT32_MAX));
  }

  static bool Number(const std::string& text, long long& value, long long low, long long high) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           value >= low && value <= high;
  }

  // Up to 18 digits with an optional minus, as from_chars reads them; false for anything else.
  static bool ShortNumber(std::string_view text, long long& value) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return false;
    long long digits = 0;
    for (char c : text) {
      const auto digit = static_cast<unsigned>(c - '0');
      if (digit > 9) return false;
      digits = digits * 10 + digit;
    }
    value = negative ? -digits : digits;
    return true;
  }

  long long Int(const Frame& frame, std::size_t i, long long low, long long high) {
    const std::string_view text = Field(frame, i);
    long long value = 0;
    if (ShortNumber(text, value) && value >= low && value <= high) return value;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low ||
        value > high)
      Damage(frame.leaves[i].data(), NamesOf(frame.kind)[i], "ungültiger Wert");
    return value;
  }

  // Ids seen so far as bits, while they are dense enough for that (a bit an id, at most 64 an element
  // and a few thousand words besides); most files have no colliding ids, and this tells without a
  // walk over the elements afterwards.
  void NoteId(int id) {
    ++idsNoted_;
    if (idsMayCollide) return;
    const auto at = static_cast<std::size_t>(id) / 64;
    if (id < 1 || static_cast<std::size_t>(id) > 64 * (idsNoted_ + 65536)) {
      idsMayCollide = true;
      seenIds_ = {};
      return;
    }
    if (at >= seenIds_.size()) seenIds_.resize(std::max(at + 1, 2 * seenIds_.size()));
    const uint64_t bit = uint64_t{1} << (id % 64);
    if (seenIds_[at] & bit) {
      idsMayCollide = true;
      seenIds_ = {};
      return;
    }
    seenIds_[at] |= bit;
  }

  Top top_;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;  // the frames in use
  std::vector<uint64_t> seenIds_;
  std::size_t idsNoted_ = 0;
  bool hasMasterData_ = false;
  std::string field_;
  const char* text_ = nullptr;
  const char* at_ = nullptr;  // the last name read
  std::string_view name_;     // the name of the node just begun
};

namespace {

void Reparent(CElement& element) {
  for (auto& child : element.children) child->parent = &element;
}

}  // namespace

CProjekt::CProjekt() {
  for (int kind = kRiser; kind < kRootKinds; ++kind)
    ownRoots_[kind] = std::make_unique<CElement>(kRootIds[kind], kind, kRootNames[kind]);
  rootList_ = {&Root(kBuilding), &Root(kMasterTables), &Root(kRecovery)};
}

CProjekt::~CProjekt() = default;

void CProjekt::RegisterModule(CZyExtensionModule* module) {
  if (module) modules_.push_back(module);
}

bool CProjekt::RemoveModule(CZyExtensionModule* module) {
  auto it = std::find(modules_.begin(), modules_.end(), module);
  if (it == modules_.end()) return false;
  modules_.erase(it);
  return true;
}

CZyExtensionModule* CProjekt::GetNextModule(std::size_t& pos) const {
  if (pos == 0 || pos > modules_.size()) {
    pos = 0;
    return nullptr;
  }
  CZyExtensionModule* module = modules_[pos - 1];
  pos = pos < modules_.size() ? pos + 1 : 0;
  return module;
}

CElement& CProjekt::Root(RootKind kind) {
  if (kind == kBuilding || kind < 0 || kind >= kRootKinds) return GetCentralObject().Project().Root();
  return *ownRoots_[kind];
}

void CProjekt::AddRootElement(CElement* root) {
  if (root && std::find(rootList_.begin(), rootList_.end(), root) == rootList_.end())
    rootList_.push_back(root);
}

CElement* CProjekt::RootOf(const CElement* element) {
  while (element && element->parent) element = element->parent;
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (&Root(static_cast<RootKind>(kind)) == element) return &Root(static_cast<RootKind>(kind));
  return nullptr;
}

bool CProjekt::IsEmpty() const {
  auto* self = const_cast<CProjekt*>(this);
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (!self->Root(static_cast<RootKind>(kind)).children.empty()) return false;
  return true;
}

void CProjekt::Empty() {
  // The module flag word describes the registered modules, not the project: it stays.
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& root = Root(static_cast<RootKind>(kind));
    root.children.clear();
    // The roots' module extensions start again from their defaults.
    root.elex.clear();
    root.storedElex.clear();
    AttachExtensions(root, false);
  }
  GetProjectData() = CProjectMasterData{};
}

bool CProjekt::WriteText(std::string& text, std::FILE* file) const {
  // With a file, the text goes there in pieces of about a megabyte as it is made: it is never whole
  // in memory beside the project.
  constexpr std::size_t kPiece = 1 << 20;
  bool ok = true;
  auto flush = [&] {
    if (ok && !text.empty()) ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    text.clear();
  };
  auto elementWritten = [&] {
    if (file && text.size() >= kPiece) flush();
  };
  auto* self = const_cast<CProjekt*>(this);
  CTreeTextWriter out(text);
  out.BeginNode("Marvek-Projekt");
  out.Leaf("Format", "1");
  out.Leaf("Modulflags", std::to_string(moduleFlags).c_str());
  WriteMasterData(GetProjectData(), out);
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& element = self->Root(static_cast<RootKind>(kind));
    out.BeginNode("Wurzel");
    out.Leaf("Art", std::to_string(kind).c_str());
    // Position in the list of roots from 1; 0: not listed.
    auto at = std::find(rootList_.begin(), rootList_.end(), &element);
    out.Leaf("Liste", std::to_string(at == rootList_.end() ? 0 : at - rootList_.begin() + 1).c_str());
    out.Leaf("Name", element.name.c_str());
    out.Leaf("Bemerkung", element.remark.c_str());
    WriteExtensions(element, out);
    // The project element (the root of kind 0) keeps the modules' project settings.
    if (element.kind == 0) WriteElexNodes(element, out);
    for (const auto& child : element.children) WriteElement(*child, out, elementWritten);
    out.EndNode();
  }
  out.EndNode();
  if (file) flush();
  return ok;
}

bool CProjekt::StoreToText(std::string& text) const {
  text.clear();
  return WriteText(text, nullptr);
}

bool CProjekt::LoadFromText(const std::string& text) {
  return LoadText(text);
}

bool CProjekt::LoadText(std::string_view text) {
  return PrepareText(text) && TakePrepared();
}

bool CProjekt::PrepareText(std::string_view text, CProjectFileText* file) {
  // Everything is read into fresh roots first; the project changes only when all of it is sound.
  // Files from before the master data were kept in the project have none: theirs are empty.
  prepared_.reset();
  loadError_ = {};
  auto read = std::make_unique<ProjectTextReader>(ProjectTextReader::Top::kProject);
  read->source = file;
  const bool sound = read->Read(text);
  read->source = nullptr;
  // A file with a zero byte is refused whatever stands before it. The reader stops at the first one,
  // so behind where it stopped is all that is left to look through (all of it when it failed).
  if (file)
    if (const char* zero = file->FindZero(sound ? read->stoppedAt : text.data())) {
      loadError_ = {1 + static_cast<int>(std::count(text.data(), zero, '\n')), "", "Nullbyte"};
      return false;
    }
  if (!sound) {
    loadError_ = read->error;
    return false;
  }
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (!read->roots[kind]) {
      loadError_ = {0, "Wurzel", "fehlt"};
      return false;
    }
  bool listed[kRootKinds] = {};
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (read->listed[kind] && std::exchange(listed[read->listed[kind] - 1], true)) {
      loadError_ = {0, "Liste", "doppelt"};
      return false;
    }
  prepared_ = std::move(read);
  return true;
}

bool CProjekt::TakePrepared() {
  if (!prepared_) return false;
  const std::unique_ptr<ProjectTextReader> taken = std::move(prepared_);
  ProjectTextReader& read = *taken;
  if (read.idsMayCollide) RenumberCollidingIds(read.rootOrder);
  std::vector<CElement*> list(kRootKinds, nullptr);
  for (int kind = 0; kind < kRootKinds; ++kind)
    if (read.listed[kind]) list[read.listed[kind] - 1] = &Root(static_cast<RootKind>(kind));
  std::erase(list, nullptr);
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& target = Root(static_cast<RootKind>(kind));
    target.name = read.roots[kind]->name;
    target.remark = read.roots[kind]->remark;
    target.children = std::move(read.roots[kind]->children);
    Reparent(target);
  }
  // Extensions of the roots: copied over the old ones.
  for (int kind = 0; kind < kRootKinds; ++kind) {
    CElement& target = Root(static_cast<RootKind>(kind));
    target.ClearExtensions();
    for (const auto& [module, ext] : read.roots[kind]->Extensions()) target.AddExtension(module) = *ext;
    // The modules' extensions of the root are made anew from what the file holds for them.
    target.elex.clear();
    target.storedElex = std::move(read.roots[kind]->storedElex);
  }
  rootList_ = std::move(list);
  // The running modules' extensions take the data the file holds for them.
  for (int kind = 0; kind < kRootKinds; ++kind) AttachExtensions(Root(static_cast<RootKind>(kind)), true);
  // The file's module flags are those of the modules that saved it; the running modules' stay.
  GetProjectData() = std::move(read.masterData);
  return true;
}

bool CProjekt::Store(std::FILE* file) const {
  if (!file) return false;
  std::string text;
  return WriteText(text, file) && std::fflush(file) == 0;
}

bool CProjekt::Load(std::FILE* file) {
  return Prepare(file) && TakePrepared();
}

bool CProjekt::Prepare(std::FILE* file) {
  prepared_.reset();
  loadError_ = {};
  if (!file) return false;
  CProjectFileText text;
  if (!text.Read(file, static_cast<std::size_t>(kMaxProjectBytes))) {
    loadError_.reason = std::ferror(file) ? "nicht lesbar" : "länger als 256 MB";
    return false;
  }
  return PrepareText(std::string_view(text.data(), text.size()), &text);
}

namespace {
// An element's name for a message: its kind's prefix and its name.
std::string Named(const CElement& element) {
  return "\"" + element.name + "\" (" + std::to_string(element.kind) + ")";
}
}  // namespace

void CProjekt::RenumberCollidingIds(const std::vector<CElement*>& roots) {
  // The elements below the roots, depth first: the order they stand in the file.
  std::vector<CElement*> elements, stack;
  auto pushChildren = [&stack](const CElement& element) {
    for (auto it = element.children.rbegin(); it != element.children.rend(); ++it) stack.push_back(it->get());
  };
  for (CElement* root : roots) {
    pushChildren(*root);
    while (!stack.empty()) {
      CElement* element = stack.back();
      stack.pop_back();
      elements.push_back(element);
      pushChildren(*element);
    }
  }
  // The first element of an id keeps it; later ones, and ids no element may have, get free ones.
  std::vector<std::pair<int, std::size_t>> byId;
  byId.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) byId.emplace_back(elements[i]->id, i);
  std::sort(byId.begin(), byId.end());
  std::vector<std::size_t> renumber;
  std::vector<int> used;
  used.reserve(byId.size());
  for (std::size_t i = 0; i < byId.size(); ++i) {
    if (byId[i].first < 1 || (i > 0 && byId[i].first == byId[i - 1].first))
      renumber.push_back(byId[i].second);
    else
      used.push_back(byId[i].first);
  }
  if (renumber.empty()) return;
  std::sort(renumber.begin(), renumber.end());
  CFreeIds ids(std::move(used));
  int given = 0;
  std::string first;
  for (std::size_t index : renumber) {
    CElement& element = *elements[index];
    const int id = ids.Take();
    if (id == 0) break;
    if (first.empty())
      first = Named(element) + ": " + std::to_string(element.id) + " -> " + std::to_string(id);
    element.id = id;
    ++given;
  }
  GetCentralObject().OutputText(1, "Im Projekt hatten " + std::to_string(given) +
                                       " Elemente eine doppelte oder ungültige Nummer und wurden neu "
                                       "nummeriert, zuerst " +
                                       first + ".");
}

CProjekt& GetProjekt() {
  static CProjekt projekt;
  return projekt;
}

}  // namespace gw

namespace gw {

bool ElementToNodeText(const CElement& element, const std::string& nodeName, std::string& text) {
  text.clear();
  CTreeTextWriter out(text);
  out.BeginNode(nodeName.c_str());
  auto nothing = [] {};
  WriteElement(element, out, nothing);
  out.EndNode();
  return true;
}

std::unique_ptr<CElement> ElementFromNodeText(const std::string& text, std::string* nodeName) {
  // The node is read below a holder; its ids only have to be sound among themselves.
  ProjectTextReader read(ProjectTextReader::Top::kElementNode);
  if (text.empty() || !read.Read(text) || read.holder.children.size() != 1) return nullptr;
  CElement& holder = read.holder;
  std::unique_ptr<CElement> element = std::move(holder.children.front());
  element->parent = nullptr;
  // Fresh ids, so the element can join the project beside its original.
  CFreeIds ids = ProjectFreeIds();
  std::vector<CElement*> stack{element.get()};
  while (!stack.empty()) {
    CElement* e = stack.back();
    stack.pop_back();
    e->id = ids.Take();
    if (e->id == 0) return nullptr;
    for (auto& child : e->children) stack.push_back(child.get());
  }
  if (nodeName) *nodeName = read.nodeName;
  return element;
}

}  // namespace gw
