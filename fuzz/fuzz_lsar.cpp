// The reader of lsar's JSON listing on arbitrary text: the ARJ and ARC
// reader trusts nothing an outside program prints about an untrusted
// archive. Every entry it accepts has an index and a name without NUL.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/lsar_listing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<quarnex::LsarEntry> entries;
  std::string problem;
  if (!quarnex::ParseLsarListing(text, entries, problem)) {
    if (problem.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto& e : entries) {
    if (e.index < 0 || e.name.find('\0') != std::string::npos) std::abort();
  }
  (void)quarnex::ParseLsarDate(text.substr(0, 25));
  return 0;
}
