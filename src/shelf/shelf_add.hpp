#pragma once
// Putting discs on the shelf: what a path names, and what the shelf shows
// of a disc (read from its catalog).
#include <optional>
#include <string>
#include <vector>

#include "shelf/shelf.hpp"

namespace quarnex {

// The discs a host path names: the path itself, or, for a folder that holds
// no index folder of its own but disc images, every image in it (sorted).
std::vector<std::string> DiscsNamedBy(const std::string& path);

// Opens the disc and describes it: its label (the folder's name, or the
// image's volume name), its file count and its main categories
// as the description. Nothing, with the reason in *problem, when the disc
// cannot be opened.
std::optional<ShelfDisc> DescribeShelfDisc(const std::string& location, std::string* problem);

// The path as the shelf keeps it: absolute, normal, no trailing slash.
std::string ShelfLocation(const std::string& path);

}  // namespace quarnex
