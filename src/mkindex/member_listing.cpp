#include "mkindex/member_listing.hpp"

#include <algorithm>
#include <functional>

#include "catalog/records.hpp"
#include "common/dos_datetime.hpp"
#include "common/text.hpp"
#include "mkindex/stop_cleanup.hpp"
#include "platform/archive_reader.hpp"

namespace quarnex {
namespace {

constexpr std::uint64_t kLargestRecordSize = 0x7FFFFFFF;
constexpr std::string_view kTooLong = "has a name longer than 12 characters";

// A copy made for unar goes on a stop signal, as the scanner's copies do.
ArchiveOpenOptions RemovedOnStop() {
  ArchiveOpenOptions options;
  options.tempMade = [](const std::string& path) { return AddStopPath(path, false); };
  options.tempGone = [](int slot) { DropStopPath(slot); };
  return options;
}

// An archive being listed and the ones around it, to see a loop of nesting
// (an archive that holds itself) at once rather than at the depth limit.
struct Ancestor {
  std::size_t size;
  std::size_t hash;
};

class MemberLister {
 public:
  MemberLister(const TreeIndexOptions& options, TreeIndexReport& report)
      : options_(options), report_(report), budget_(options.MaxMembersPerFile) {}

  void ListFile(ArchiveOpening opening, const std::string& upperName, const std::string& shown,
                std::vector<MemberSpec>& members) {
    if (opening.status != ArchiveStatus::Ok) {
      Unreadable(shown, upperName, opening);
      return;
    }
    ++report_.Archives;
    if (!List(*opening.reader, upperName, shown, 1, members)) members.clear();
  }

 private:
  void Warn(const std::string& what, const std::string& why) { report_.Warnings.push_back(what + ": " + why); }

  static std::string Because(std::string_view problem) {
    return problem.empty() ? std::string() : " (" + std::string(problem) + ")";
  }

  void Unreadable(const std::string& where, const std::string& upperName, const ArchiveOpening& opening) {
    if (opening.status == ArchiveStatus::NoTool) {
      Warn(where, opening.problem + "; its members are not listed");
      return;
    }
    Warn(where, "cannot be read as " + Article(upperName) + " archive" + Because(opening.problem) +
                    "; indexed as a plain file");
  }

  static std::string Article(const std::string& upperName) {
    const std::string kind = ArchiveKindOfName(upperName);
    const bool vowel = kind == "ARJ" || kind == "ARC" || kind == "LZH" || kind == "LHA" || kind == "RAR" ||
                       kind == "archive";
    return (vowel ? "an " : "a ") + kind;
  }

  // The name a member is listed by, or "" with why it is not.
  static std::string ListedName(std::string full, std::string& why) {
    std::replace(full.begin(), full.end(), '\\', '/');
    std::string base = UpperCase(full.substr(full.rfind('/') + 1));
    if (base.empty() || base == "." || base == "..") {
      why = "has no file name";
      return {};
    }
    for (const char ch : base) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 32 || c == 127) {
        why = "has control characters in its name";
        return {};
      }
    }
    if (base.size() > kNameLength) {
      why = kTooLong;
      return {};
    }
    return base;
  }

  // False when the archive turned out unreadable before its first member:
  // then it is a plain file (top level) or a plain member (nested).
  bool List(ArchiveReader& reader, const std::string& upperName, const std::string& where, int depth,
            std::vector<MemberSpec>& members) {
    std::size_t seen = 0;
    // Long names are many in a later archive: one line for them all, naming the first.
    std::size_t longNames = 0;
    std::string firstLong;
    struct SayLongNames {
      MemberLister& self;
      const std::string& where;
      std::size_t& count;
      std::string& first;
      ~SayLongNames() {
        if (count == 1) self.Warn(where, "member " + first + " has a name longer than 12 characters; not listed");
        if (count > 1)
          self.Warn(where, std::to_string(count) +
                               " members have names longer than 12 characters and are not listed (the first: " + first + ")");
      }
    } sayLongNames{*this, where, longNames, firstLong};
    for (;;) {
      ArchiveEntry entry;
      const ArchiveStatus next = reader.Next(entry);
      if (next == ArchiveStatus::End) return true;
      if (next != ArchiveStatus::Ok) {
        if (seen == 0) {
          Warn(where, "cannot be read as " + Article(upperName) + " archive" + Because(reader.Problem()) +
                          (depth == 1 ? "; indexed as a plain file" : "; listed as a plain member"));
          return false;
        }
        Warn(where, "damaged after " + std::to_string(seen) + " entries" + Because(reader.Problem()) +
                        "; the rest is not listed");
        return true;
      }
      ++seen;
      if (entry.name.empty() && !reader.Problem().empty()) {
        Warn(where, reader.Problem());
        continue;
      }
      if (!entry.plainFile) continue;  // folders, links, devices
      std::string why;
      const std::string base = ListedName(entry.name, why);
      if (base.empty() && why == kTooLong) {
        if (longNames++ == 0) firstLong = PrintableName(entry.name);
        continue;
      }
      if (base.empty()) {
        Warn(where, "member " + PrintableName(entry.name) + " " + why + "; not listed");
        continue;
      }
      if (budget_ == 0) {
        Warn(where, "more members than " + std::to_string(options_.MaxMembersPerFile) + "; the listing is cut");
        return true;
      }
      --budget_;
      MemberSpec m;
      m.Name = base;
      m.DateTime = entry.mtime ? DosTimeOfHost(static_cast<std::time_t>(*entry.mtime))
                               : PackDosDateTime({1980, 1, 1, 0, 0, 0});
      const std::string inner = where + "/" + PrintableName(entry.name);
      std::uint64_t size = entry.size.value_or(0);
      const bool nested = IsListedArchiveName(base) && !entry.encrypted;
      if (nested || !entry.size) size = Unpack(reader, entry, base, inner, depth, nested, m.Members);
      m.Size = static_cast<std::int32_t>(std::min(size, kLargestRecordSize));
      if (size > kLargestRecordSize)
        Warn(where, "member " + PrintableName(entry.name) + " claims " + std::to_string(size) + " bytes");
      ++report_.Members;
      members.push_back(std::move(m));
    }
  }

  // Reads a member whose size only its data tells (a gzip stream) or that
  // is an archive itself, which is then listed from memory when it is small
  // and shallow enough. Returns the member's size.
  std::uint64_t Unpack(ArchiveReader& reader, const ArchiveEntry& entry, const std::string& base,
                       const std::string& where, int depth, bool nested, std::vector<MemberSpec>& members) {
    const std::uint64_t declared = entry.size.value_or(0);
    bool keep = nested;
    if (nested && depth >= options_.MaxArchiveDepth) {
      Warn(where, "nested deeper than " + std::to_string(options_.MaxArchiveDepth) + " archives; listed only");
      keep = false;
    } else if (nested && entry.size && declared > options_.MaxNestedArchiveBytes) {
      Warn(where, "nested archive of " + std::to_string(declared) + " bytes is listed only, not unpacked");
      keep = false;
    }
    if (!keep && entry.size) return declared;
    std::string data;
    std::uint64_t total = 0;
    const ArchiveStatus read = reader.ReadData(
        [&](const char* bytes, std::size_t n) {
          total += n;
          if (keep && total > options_.MaxNestedArchiveBytes) {
            Warn(where, "nested archive of more than " + std::to_string(options_.MaxNestedArchiveBytes) +
                            " bytes is listed only, not unpacked");
            keep = false;
            data.clear();
            data.shrink_to_fit();
          }
          if (keep) data.append(bytes, n);
          return true;
        },
        entry.size ? declared : kLargestRecordSize);
    if (read != ArchiveStatus::Ok) {
      if (read == ArchiveStatus::TooLarge) {
        Warn(where, "more than " + std::to_string(kLargestRecordSize) + " bytes; size not known");
      } else {
        Warn(where, std::string(nested ? "nested archive" : "member") + " is damaged" + Because(reader.Problem()) +
                        "; listed as a plain member");
      }
      return entry.size ? declared : total;
    }
    if (!keep) return entry.size ? declared : total;
    const Ancestor self{data.size(), std::hash<std::string_view>{}(data)};
    for (const Ancestor& a : ancestors_) {
      if (a.size == self.size && a.hash == self.hash) {
        Warn(where, "nested archive is the same as one that holds it (a loop); listed only");
        return total;
      }
    }
    ArchiveOpening opening = OpenArchiveBytes(std::move(data), base, RemovedOnStop());
    if (opening.status != ArchiveStatus::Ok) {
      if (opening.status == ArchiveStatus::NoTool) {
        Warn(where, opening.problem + "; its members are not listed");
      } else {
        Warn(where, "nested archive is damaged" + Because(opening.problem) + "; listed as a plain member");
      }
      return total;
    }
    ++report_.Archives;
    ancestors_.push_back(self);
    if (!List(*opening.reader, base, where, depth + 1, members)) members.clear();
    ancestors_.pop_back();
    return total;
  }

  const TreeIndexOptions& options_;
  TreeIndexReport& report_;
  std::size_t budget_;
  std::vector<Ancestor> ancestors_;
};

}  // namespace

bool IsListedArchiveName(const std::string& upperName) { return ArchiveFamilyOfName(upperName) != ArchiveFamily::None; }

void ListArchiveMembers(const std::string& host, const std::string& upperName, const std::string& shown,
                        const TreeIndexOptions& options, std::vector<MemberSpec>& members, TreeIndexReport& report) {
  MemberLister lister(options, report);
  lister.ListFile(OpenArchive(host, upperName), upperName, shown, members);
}

void ListArchiveMembers(ArchiveByteSource source, const std::string& upperName, const std::string& shown,
                        const TreeIndexOptions& options, std::vector<MemberSpec>& members, TreeIndexReport& report) {
  MemberLister lister(options, report);
  lister.ListFile(OpenArchiveSource(std::move(source), upperName, RemovedOnStop()), upperName, shown, members);
}

}  // namespace quarnex
