#include "platform/mapped_file.hpp"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>

#include "platform/dos_files.hpp"

namespace quarnex {

MappedFile::~MappedFile() {
  ::munmap(const_cast<std::uint8_t*>(bytes_), size_);
}

std::unique_ptr<const MappedFile> MappedFile::Map(const DosFile& file) {
  const int fd = file.HostDescriptor();
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::size_t>::max()) {
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) return nullptr;
  return std::unique_ptr<const MappedFile>(new MappedFile(static_cast<const std::uint8_t*>(at), size));
}

}  // namespace quarnex
