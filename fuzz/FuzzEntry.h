#pragma once

// The entry of a fuzz target. A target's source defines its body once:
//
//   MVK_FUZZ_TARGET(treetext) { ... data, size ...; return 0; }
//
// With MVK_FUZZ it is libFuzzer's LLVMFuzzerTestOneInput; in the normal build it is a function
// registered by name, which the corpus replay (fuzz_replay) feeds every file of fuzz/<name>/corpus.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mvkfuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
  std::string name;
  Entry entry;
};

// Registers a target of the replay (done by MVK_FUZZ_TARGET).
struct Registrar {
  Registrar(const char* name, Entry entry);
};
// The registered targets, by name.
const std::vector<Target>& Targets();

// Message boxes are answered with their default button and shown nowhere (a reader reports its
// damage to the user, which must not flood the fuzzer's output).
void QuietMessages();

// Writes the input to a file of that name in this process's own scratch folder (removed at exit) and
// returns its path: for readers that take only a path.
std::string ScratchFile(const uint8_t* data, size_t size, std::string_view fileName);
// The scratch folder itself (created on first use).
const std::string& ScratchFolder();

// The input as text (a reader that takes a zero-terminated text).
inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace mvkfuzz

#ifdef MVK_FUZZ_LIBFUZZER
#define MVK_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define MVK_FUZZ_TARGET(name)                                                             \
  static int mvkFuzzEntry_##name(const uint8_t* data, size_t size);                       \
  static const ::mvkfuzz::Registrar mvkFuzzRegistrar_##name(#name, &mvkFuzzEntry_##name); \
  static int mvkFuzzEntry_##name(const uint8_t* data, size_t size)
#endif
