#pragma once
// A disc whose files exist in its folder tree, a copy path E:\COPY\ in the
// work folder, in a run context of the test's own.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/catalog_store.hpp"
#include "platform/host_resources.hpp"
#include "settings/settings.hpp"
#include "support/disc_fixture.hpp"

namespace quarnex::test {

class CopyFixture : public DiscFixture {
 protected:
  CopyFixture() {
    run.Settings.DriveIndex = 1;  // D:
    run.Settings.CopyPath.Assign("E:\\COPY\\");
    std::filesystem::create_directory(work.path() / "COPY");
  }

  static std::string Bytes(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) & 0xFF);
    return s;
  }

  // \GAMES\ with A.TXT (1000 bytes), B.TXT (2500) and BIG.DAT (40000) on the
  // disc, and GONE.TXT, which the catalog lists but the disc lacks.
  DiscDescription GamesDisc() {
    DiscDescription d;
    const auto games = d.AddDirectory("\\GAMES\\");
    d.AddFile(games, "A.TXT", 1000, 0, "first file").Content = Bytes(1000, 1);
    d.AddFile(games, "B.TXT", 2500, 0, "second file").Content = Bytes(2500, 2);
    d.AddFile(games, "BIG.DAT", 40000, 0, "big file").Content = Bytes(40000, 3);
    d.AddFile(games, "GONE.TXT", 10, 0, "missing file");
    return d;
  }

  void Open(const DiscDescription& d) {
    WriteTestDisc(d);
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
  }

  // The DOCOPY displays opened so far.
  std::vector<ProgressRecord> CopyProgress() const {
    std::vector<ProgressRecord> found;
    for (const ProgressRecord& p : ui.progress) {
      if (p.resource == ResourceId::DoCopy) found.push_back(p);
    }
    return found;
  }

  std::filesystem::path CopyFolder() const { return work.path() / "COPY"; }

  static std::string ReadHost(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static void WriteHost(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
  }

};

}  // namespace quarnex::test
