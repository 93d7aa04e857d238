#pragma once
// A file of the tree being indexed, wherever it lies: a host file, or a file
// on a disc image, read in place from the image. Whatever reads a file's
// bytes (description lists, archive listings) goes through here, so that a
// tree and an image are indexed by the same code.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "common/status.hpp"

namespace quarnex {

class IsoImage;
struct IsoNode;

struct SourceFile {
  // The host path; for a file on an image, its path there ("/GAMES/PLAY.ZIP").
  std::string Path;
  const IsoImage* Image = nullptr;
  const IsoNode* Node = nullptr;

  bool OnImage() const { return Node != nullptr; }
};

// Reads up to out.size() bytes at offset: the count, or -1 on a read error.
std::int64_t ReadSourceAt(const SourceFile& file, std::uint64_t offset, std::span<std::uint8_t> out);

// Reads the file from its start, at most limit bytes; false on a read error.
bool ReadSourceFile(const SourceFile& file, std::string& out, std::size_t limit);

// Copies the file into the new host file `target`, for a program that wants
// a host path. On failure target is removed, the message says why, and
// *writeFailed tells a target that took no more (a full folder) from a
// source that could not be read.
Status CopyToHost(const SourceFile& file, const std::filesystem::path& target, bool* writeFailed);

}  // namespace quarnex
