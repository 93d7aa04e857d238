#pragma once
// The Virus Scan command and the virus information window's list: the
// scanner's report of an archive, then the reports of the archives nested in
// it, depth first in member order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr const char* kNoVirusReportLine = "No virus report available.";
inline constexpr const char* kNoVirusSupportMessage = "This CD-ROM does not support virus information.";
// A report line is a text of at most 255 characters; more before its CR is dropped.
inline constexpr std::size_t kMaxReportLineLength = 255;
// Archives nested deeper than this below the reported one are left out: no
// real disc comes near it, and a damaged tree can nest without end.
inline constexpr std::size_t kMaxReportNesting = 64;

// Appends the report lines of RefRecord refNo and of the archives nested in
// it: for each, an empty line, the report's lines (each ended by CR; LF is
// dropped, text after the last CR too) or "No virus report available.", and
// an empty line.
void FillVirusReport(CatalogStore& store, std::int32_t refNo, std::vector<std::string>& lines);

// The window's presenter: a pop-up of the main window with a list box and a
// "Done" button; several may be open at once.
struct VirusInfoWindow {
  static constexpr int kLeft = 100, kTop = 100, kWidth = 340, kHeight = 190;
  static constexpr int kListId = 230, kListLeft = 20, kListTop = 20, kListWidth = 300, kListHeight = 100;
  static constexpr int kDoneId = 231, kDoneLeft = 140, kDoneTop = 130, kDoneWidth = 60, kDoneHeight = 30;
  static constexpr const char* kDoneText = "Done";

  // Reads the RefRecord for the caption and fills the list.
  VirusInfoWindow(CatalogStore& store, std::int32_t refNo);

  std::int32_t RefNo = 0;
  std::string Caption;             // "Virus Information: " and the RefRecord's Name
  std::vector<std::string> Lines;  // what list box 230 holds
};

// Virus Scan for the FileRecord of the selected line. Nothing when the disc
// has no virus information (after the message, owned by owner), when the
// file has no RefRecord, or when its RefRecord belongs to another file;
// otherwise the window to show, owned by the main window.
std::optional<VirusInfoWindow> VirusScan(CatalogStore& store, UiSeam& ui, WindowId owner,
                                         std::uint16_t selectedRecNo);

}  // namespace quarnex
