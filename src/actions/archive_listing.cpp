#include "actions/archive_listing.hpp"

#include <algorithm>
#include <cstdio>

#include "actions/member_chain.hpp"
#include "common/dos_datetime.hpp"
#include "common/text.hpp"
#include "platform/host_resources.hpp"

namespace quarnex {
namespace {

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string PadTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

class ListingBuilder {
 public:
  // Unlimited, the builder only counts the member lines, as if the list had
  // room for all of them.
  ListingBuilder(CatalogStore& store, ArchiveListing& listing, bool limited = true)
      : store_(store), listing_(listing), limited_(limited) {}

  void Run() {
    if (listing_.RootRef < 1) return;
    // The root is never entered a second time, whatever points back at it.
    entered_.insert(listing_.RootRef);
    Enter(listing_.RootRef);
    // The nested blocks, depth first in member order, on an explicit stack
    // so that a deep tree cannot exhaust the call stack.
    while (!stack_.empty()) {
      if (Full()) {
        listing_.Cut = true;
        break;
      }
      std::int32_t ref = 0;
      RefRecord member;
      if (!stack_.back().Next(ref, member)) {
        stack_.pop_back();
        continue;
      }
      if (member.FirstChildRef != 0) Enter(ref);
    }
  }

 private:
  bool Full() const { return limited_ && listing_.Lines.size() >= kMaxArchiveListLines; }

  void Add(std::string line, std::int32_t ref) {
    if (!limited_) return;
    if (Full()) {
      listing_.Cut = true;
      return;
    }
    listing_.Lines.push_back(std::move(line));
    listing_.LineRefs.push_back(ref);
  }

  bool RoomForMember() const {
    return !limited_ || (!Full() && listing_.MemberLines < kMaxArchiveMemberLines &&
                         store_.Machine().Memory.largestBlock > kArchiveListMemoryFloor);
  }

  // The block of one archive: its headers and the member lines; its nested
  // archives are listed when the stack reaches them.
  void Enter(std::int32_t ref) {
    RefRecord archive;
    store_.ReadRefRecord(ref, archive);
    const bool withHits = !listing_.Hits.empty();
    if (archive.ParentRef != 0) Add("", 0);
    Add(ArchiveHeaderLine(withHits), 0);
    Add(ArchiveRuleLine(withHits), 0);
    if (archive.FirstChildRef == 0) {
      Add(kArchiveNoFilesLine, 0);
      return;
    }
    MemberChain chain(store_, archive.FirstChildRef, listed_);
    std::int32_t memberRef = 0;
    RefRecord member;
    while (RoomForMember() && chain.Next(memberRef, member)) {
      if (limited_) Add(MemberLine(member, memberRef, listing_.Hits), memberRef);
      ++listing_.MemberLines;
    }
    if (chain.HasNext()) listing_.Cut = true;
    stack_.emplace_back(store_, archive.FirstChildRef, entered_);
  }

  CatalogStore& store_;
  ArchiveListing& listing_;
  std::vector<MemberChain> stack_;
  RefSet listed_;   // members that have a line
  RefSet entered_;  // archives that have a block, and members passed on the way
  bool limited_;
};

}  // namespace

std::string ArchiveHeaderLine(bool withHits) {
  return withHits ? " H File Name     Orig  Size  Modification Date" : "  File Name     Orig  Size  Modification Date";
}

std::string ArchiveRuleLine(bool withHits) {
  return withHits ? " = ============  ==========  =================" : "  ============  ==========  =================";
}

std::string MemberLine(const RefRecord& member, std::int32_t memberRef, std::span<const std::int32_t> hits) {
  std::string line;
  if (hits.empty()) {
    line = "  ";
  } else {
    line = std::find(hits.begin(), hits.end(), memberRef) != hits.end() ? " * " : "   ";
  }
  line = PadTo(line + member.Name, hits.empty() ? 16 : 17);
  const std::string size = std::to_string(member.Size);
  if (size.size() < 10) line.append(10 - size.size(), ' ');
  line += size;
  line += "  ";
  const DosDateTime dt = UnpackDosDateTime(member.DateTime);
  line += TwoDigits(dt.month) + "/" + TwoDigits(dt.day) + "/" + TwoDigits(ShortYear(dt.year)) + " " + TwoDigits(dt.hour) +
          ":" + TwoDigits(dt.minute) + ":" + TwoDigits(dt.second);
  return line;
}

std::size_t CountArchiveMembers(CatalogStore& store, std::int32_t rootRef) {
  ArchiveListing listing;
  listing.RootRef = rootRef;
  ListingBuilder(store, listing, false).Run();
  return listing.MemberLines;
}

ArchiveListing ListArchive(CatalogStore& store, std::int32_t rootRef, std::span<const std::int32_t> hits) {
  ArchiveListing listing;
  listing.RootRef = rootRef;
  listing.Hits.assign(hits.begin(), hits.end());
  ListingBuilder(store, listing).Run();
  return listing;
}

}  // namespace quarnex
