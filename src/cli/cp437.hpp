#pragma once
#include <string>
#include <string_view>

namespace quarnex::cli {

// Catalog texts are CP437 bytes; ASCII passes as it is, the rest becomes UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace quarnex::cli
