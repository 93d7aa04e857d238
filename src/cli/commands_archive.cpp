#include "cli/commands_archive.hpp"

#include "actions/archive_listing.hpp"
#include "browse/virus_report.hpp"
#include "cli/cli_main.hpp"
#include "cli/host_terms.hpp"

namespace quarnex::cli {
namespace {

// "R1,R2,..." as 32-bit RefRecord numbers; an empty text is an empty list.
bool ParseHits(const std::string& text, std::vector<std::int32_t>& hits) {
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto value = ParseNumber(item, INT32_MIN, INT32_MAX);
    if (!value) return false;
    hits.push_back(static_cast<std::int32_t>(*value));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

int CommandZipview(CliContext& ctx, const Arguments& args) {
  std::optional<std::string> recText;
  std::vector<std::int32_t> hits;
  bool haveHits = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--hits") {
      if (haveHits) return ctx.Usage("--hits given twice");
      if (!ParseHits(args[i + 1], hits)) return ctx.Usage("--hits takes RefRecord numbers R1,R2,..., not " + args[i + 1]);
      haveHits = true;
      ++i;
    } else {
      recText = args[i];
    }
  }
  int exitCode = kExitOk;
  const auto recNo = FileRecordArgument(ctx, *recText, &exitCode);
  if (!recNo) return exitCode;
  CatalogStore& store = ctx.run.Catalog;
  if (!store.Features().Zipview) return ctx.Fail("This CD-ROM does not support Zipview.");
  FileRecord file;
  store.ReadFileRecord(*recNo, file);
  if (file.RefNo == 0) return ctx.Fail("Error! A zipview is not present for this file!");
  const ArchiveListing listing = ListArchive(store, file.RefNo, hits);
  for (const std::string& line : listing.Lines) ctx.out << TerminalText(line) << '\n';
  if (listing.Cut) {
    const std::size_t members = CountArchiveMembers(store, file.RefNo);
    if (members > listing.MemberLines) {
      ctx.Note("showing " + std::to_string(listing.MemberLines) + " of " + std::to_string(members) +
               " archive members (the contents list holds at most " + std::to_string(kMaxArchiveMemberLines) +
               " member lines and " + std::to_string(kMaxArchiveListLines) + " lines)");
    }
  }
  return kExitOk;
}

int CommandVirus(CliContext& ctx, const Arguments& args) {
  int exitCode = kExitOk;
  const auto recNo = FileRecordArgument(ctx, args[0], &exitCode);
  if (!recNo) return exitCode;
  CatalogStore& store = ctx.run.Catalog;
  if (!store.Features().VirusInfo) return ctx.Fail(kNoVirusSupportMessage);
  const auto window = VirusScan(store, ctx.ui, kMainWindow, static_cast<std::uint16_t>(*recNo));
  if (!window) return kExitOk;
  for (const std::string& line : window->Lines) ctx.out << TerminalText(line) << '\n';
  return kExitOk;
}

}  // namespace quarnex::cli
