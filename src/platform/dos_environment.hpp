#pragma once
// The environment as a DOS program sees it. PATH is given in DOS form (host
// folders through the drive map, ";" between entries); COMSPEC is passed on
// as it is when it is already a DOS path and converted when it is a host path.
#include <string>
#include <string_view>

namespace quarnex {

class DosSystem;

// The value of a DOS environment variable, "" when it is not set.
std::string DosGetEnv(const DosSystem& dos, std::string_view name);

}  // namespace quarnex
