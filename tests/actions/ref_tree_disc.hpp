#pragma once
// Discs with archive trees for the archive listing and the virus report,
// and a way to damage their RefRecords before the catalog is opened.
#include <functional>
#include <span>

#include "catalog/catalog_store.hpp"
#include "catalog/records.hpp"
#include "common/dos_datetime.hpp"
#include "support/disc_fixture.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {

inline std::int32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return PackDosDateTime(DosDateTime{year, month, day, hour, minute, second});
}

inline MemberSpec Member(const std::string& name, std::int32_t size, std::vector<MemberSpec> members = {},
                         const std::string& report = "") {
  MemberSpec m;
  m.Name = name;
  m.Size = size;
  m.DateTime = Stamp(1993, 1, 15, 12, 5, 30);
  m.Report = report;
  m.Members = std::move(members);
  return m;
}

class RefTreeDisc : public DiscFixture {
 protected:
  // Writes the disc; damage it with PatchRef, then Open.
  void Build(const DiscDescription& d) { WriteTestDisc(d); }

  void PatchRef(std::int32_t k, const std::function<void(RefRecord&)>& change) {
    std::string& bytes = built.Files.at(kHyperIndexName);
    const std::size_t at = static_cast<std::size_t>(built.Header.RefTableBase) + kRefRecordSize * static_cast<std::size_t>(k);
    ASSERT_LE(at + kRefRecordSize, bytes.size());
    std::span<std::uint8_t, kRefRecordSize> record(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, kRefRecordSize);
    RefRecord r = DecodeRefRecord(record);
    change(r);
    EncodeRefRecord(r, record);
  }

  void Open() {
    ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / kIndexFolderName)));
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
  }

  // A flat archive of n members; patched afterwards into a chain where each
  // member holds the next, n levels deep.
  void BuildDeepNesting(const std::string& archive, int n) {
    DiscDescription d;
    const auto dir = d.AddDirectory("\\DEEP\\");
    FileSpec& f = d.AddFile(dir, archive, 100);
    for (int i = 0; i < n; ++i) f.Members.push_back(Member("M" + std::to_string(i) + ".ZIP", i));
    Build(d);
    const std::int32_t first = built.RefOf({archive, "M0.ZIP"});
    for (int i = 0; i < n; ++i) {
      PatchRef(first + i, [&](RefRecord& r) {
        r.NextRef = 0;
        r.FirstChildRef = i + 1 < n ? first + i + 1 : 0;
      });
    }
  }
};

}  // namespace quarnex::test
