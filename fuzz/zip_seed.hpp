#pragma once
// Small ZIP archives for seeds, made with libzip: members by name and
// content, stored or deflated.
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace quarnex::fuzz {

inline std::string MakeZip(const std::filesystem::path& scratch, const std::vector<std::pair<std::string, std::string>>& members,
                           bool deflate = true) {
  int error = 0;
  zip_t* za = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (za == nullptr) return {};
  for (const auto& [name, content] : members) {
    zip_source_t* source = zip_source_buffer(za, content.data(), content.size(), 0);
    const zip_int64_t index = source == nullptr ? -1 : zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) {
      if (source != nullptr) zip_source_free(source);
      continue;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    return {};
  }
  std::ifstream in(scratch, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove(scratch, ignored);
  return bytes;
}

}  // namespace quarnex::fuzz
