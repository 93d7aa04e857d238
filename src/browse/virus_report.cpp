/*
 * Builds the text of the virus information window from the catalog. VirusScan checks that the disc
 * and the selected file have such information, then constructs a VirusInfoWindow, whose
 * constructor fills Lines through FillVirusReport. That walks the archive's tree and adds one
 * section for each archive it meets.
 */
#include "browse/virus_report.hpp"

#include "actions/member_chain.hpp"

namespace quarnex {
namespace {

void AddReportSection(CatalogStore& store, const RefRecord& ref, std::vector<std::string>& lines) {
  lines.emplace_back();
  if (ref.ReportLen == 0 || ref.ReportOfs == 0) {
    lines.emplace_back(kNoVirusReportLine);
  } else {
    std::string text;
    store.ReadReport(ref, text);
    std::string pending;
    for (const char c : text) {
      if (c == '\r') {
        lines.push_back(pending);
        pending.clear();
      } else if (c != '\n' && pending.size() < kMaxReportLineLength) {
        pending += c;
      }
    }
  }
  lines.emplace_back();
}

}  // namespace

void FillVirusReport(CatalogStore& store, std::int32_t refNo, std::vector<std::string>& lines) {
  // Without a RefRecord, lines stays as it was, with no section for a missing report.
  if (refNo < 1) return;
  RefRecord ref;
  store.ReadRefRecord(refNo, ref);
  AddReportSection(store, ref, lines);

  // Depth first on an explicit stack; the shared set makes every RefRecord
  // count once, so loops in the tree end the walk instead of repeating it.
  RefSet passed{refNo};
  std::vector<MemberChain> stack;
  stack.emplace_back(store, ref.FirstChildRef, passed);
  while (!stack.empty()) {
    std::int32_t child = 0;
    RefRecord member;
    // A finished chain is dropped, and the walk goes on in the chain above it, behind the archive
    // it had entered.
    if (!stack.back().Next(child, member)) {
      stack.pop_back();
      continue;
    }
    if (member.FirstChildRef == 0) continue;  // a plain file adds nothing
    AddReportSection(store, member, lines);
    // At 64 chains the archive still gets its section, but its members are not visited.
    if (stack.size() < kMaxReportNesting) stack.emplace_back(store, member.FirstChildRef, passed);
  }
}

VirusInfoWindow::VirusInfoWindow(CatalogStore& store, std::int32_t refNo) : RefNo(refNo) {
  RefRecord ref;
  store.ReadRefRecord(refNo, ref);
  Caption = "Virus Information: " + ref.Name;
  FillVirusReport(store, refNo, Lines);
}

std::optional<VirusInfoWindow> VirusScan(CatalogStore& store, UiSeam& ui, WindowId owner,
                                         std::uint16_t selectedRecNo) {
  if (!store.Features().VirusInfo) {
    ShowMessage(ui, kNoVirusSupportMessage, "Error", MessageIcon::None, MessageButtons::Ok, owner);
    return std::nullopt;
  }
  FileRecord file;
  store.ReadFileRecord(selectedRecNo, file);
  if (file.RefNo < 1) return std::nullopt;
  RefRecord ref;
  store.ReadRefRecord(file.RefNo, ref);
  // If file 12 has RefNo 5 but RefRecord 5 has FileNo 40, the report would be another file's.
  if (ref.FileNo != selectedRecNo) return std::nullopt;
  return VirusInfoWindow(store, file.RefNo);
}

}  // namespace quarnex
