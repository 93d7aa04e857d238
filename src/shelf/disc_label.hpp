#pragma once
// The name a disc goes by on the shelf and in its windows' captions: an
// image's volume name (its Joliet volume id, which keeps letter case and
// long names, else the primary one), a folder's own name.
#include <filesystem>
#include <string>

namespace quarnex {

// UTF-8 without control characters. An image whose volume id is blank or
// cannot be read goes by its file name without the extension.
std::string DiscLabel(const std::filesystem::path& disc);

}  // namespace quarnex
