// mkindex's reading of a tree on arbitrary input: description lists in both
// layouts and archives of any bytes, in a small tree. Input: a FILES.BBS, a
// DESCRIPT.ION, a ZIP and a plain file, parted by the bytes FF FE. What the
// indexer accepts must build into index files, and those must pass check.
#include <cstdint>
#include <cstdlib>

#include "catalog/catalog_check.hpp"
#include "catalog/catalog_store.hpp"
#include "fuzz_folder.hpp"
#include "zip_seed.hpp"
#include "mkindex/tree_indexer.hpp"
#include "platform/drive_map.hpp"
#include "writer/catalog_writer.hpp"

// Seeds: description lists of the three layouts and a real archive, parted
// as the input is.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quarnex::fuzz::MakeCorpusIfAsked(argc, argv, [](const std::filesystem::path& dir) {
    const std::filesystem::path scratch = dir / "scratch.tmp";
    const std::string zip = quarnex::fuzz::MakeZip(
        scratch, {{"README.TXT", "hello\r\n"}, {"GAME.EXE", "MZ"}, {"INNER.ZIP", quarnex::fuzz::MakeZip(scratch, {{"DEEP.TXT", "x"}})}});
    const std::string sep = "\xFF\xFE";
    quarnex::fuzz::WriteFile(dir / "bbs", "ARC.ZIP   A game in an archive\r\n          | second line\r\nPLAY.EXE  The player\r\n" +
                                              sep + "arc.zip \"Quoted\" name\r\nplay.exe plays\x04extra\r\n" + sep + zip +
                                              sep + "read me\r\n");
    quarnex::fuzz::WriteFile(dir / "pcboard", "ARC.ZIP    12345 03-07-93 PCBoard layout\r\n" + sep + sep + zip);
    quarnex::fuzz::WriteFile(dir / "empty", sep + sep + sep);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarnex;
  namespace fs = std::filesystem;
  const auto parts = fuzz::SplitParts(fuzz::AsText(data, size), "\xFF\xFE", 4);
  for (const DescriptionList kind : {DescriptionList::FilesBbs, DescriptionList::DescriptIon}) {
    for (const auto& [name, description] : ParseDescriptionList(std::string(parts[0]), kind)) {
      if (name.empty() || description.find('\0') != std::string::npos) continue;
      (void)IsDosName(name);
    }
  }

  const fs::path tree = fuzz::FreshFolder("tree");
  const fs::path out = fuzz::FreshFolder("out");
  const fs::path games = tree / "GAMES";
  fs::create_directories(games);
  fuzz::WriteFile(games / "FILES.BBS", parts[0]);
  if (parts.size() > 1) fuzz::WriteFile(games / "DESCRIPT.ION", parts[1]);
  if (parts.size() > 2) fuzz::WriteFile(games / "ARC.ZIP", parts[2]);
  if (parts.size() > 3) fuzz::WriteFile(tree / "README.TXT", parts[3]);
  fuzz::WriteFile(games / "PLAY.EXE", "MZ");

  TreeIndexOptions options;
  options.OutputRoot = out;
  options.MaxNestedArchiveBytes = 1 << 20;
  options.MaxMembersPerFile = 2000;
  DiscDescription disc;
  TreeIndexReport report;
  if (!IndexTree(tree, options, disc, report).Ok()) return 0;
  BuiltIndex built;
  if (!BuildIndexFiles(disc, built).Ok()) {
    std::fprintf(stderr, "the indexer accepted a tree that its index files cannot hold\n");
    std::abort();
  }
  if (!WriteIndexFiles(built, out / kIndexFolderName).Ok()) std::abort();
  DosSystem dos;
  dos.MapDrive('D', out);
  CatalogPaths paths;
  paths.BuildFor('D');
  const CatalogCheckReport checked = CheckCatalog(dos, paths);
  if (!checked.Clean()) {
    for (const CatalogProblem& p : checked.Problems) std::fprintf(stderr, "%s\n", FormatCatalogProblem(p).c_str());
    std::abort();
  }
  return 0;
}
