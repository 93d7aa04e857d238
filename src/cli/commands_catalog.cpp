// info, categories and path: what the open catalog holds.
#include "actions/catalog_file_path.hpp"
#include "cli/cli_context.hpp"
#include "cli/cli_main.hpp"
#include "cli/cp437.hpp"

namespace quarnex::cli {

int CommandInfo(CliContext& ctx, const Arguments& args) {
  if (!args.empty()) return kExitUsage;
  CatalogStore& store = ctx.OpenDisc();
  const CatalogFeatures& f = store.Features();
  std::string features;
  const std::pair<bool, const char*> switches[] = {{f.VirusInfo, "VirusInfo"},
                                                   {f.HyperSearch, "HyperSearch"},
                                                   {f.Zipview, "Zipview"},
                                                   {f.Read, "Read"},
                                                   {f.Descriptions, "Descriptions"}};
  for (const auto& [on, name] : switches) {
    if (!on) continue;
    if (!features.empty()) features += ' ';
    features += name;
  }
  ctx.out << "directories: " << store.DirCount() << '\n'
          << "files: " << store.FileRecordCount() << '\n'
          << "words: " << store.Header().WordCount << '\n'
          << "features: " << (features.empty() ? "none" : features) << '\n'
          << "hypercache: " << (store.HasHyperCache() ? "yes" : "no") << '\n';
  return kExitOk;
}

int CommandCategories(CliContext& ctx, const Arguments& args) {
  if (!args.empty()) return kExitUsage;
  CatalogStore& store = ctx.OpenDisc();
  for (const MainCategory& main : store.Categories().Mains) {
    ctx.out << Cp437ToUtf8(main.Name) << '\n';
    for (const SubCategory& sub : main.Subs) {
      ctx.out << "  " << static_cast<int>(sub.DirNo) << ' ' << Cp437ToUtf8(sub.Name) << '\n';
    }
  }
  return kExitOk;
}

int CommandPath(CliContext& ctx, const Arguments& args) {
  if (args.size() != 1) return kExitUsage;
  int exitCode = kExitOk;
  const auto recNo = FileRecordArgument(ctx, args[0], &exitCode);
  if (!recNo) return exitCode;
  FileRecord file;
  ctx.run.Catalog.ReadFileRecord(*recNo, file);
  ctx.out << Cp437ToUtf8(CatalogFilePath(ctx.run.Catalog, ctx.letter, file)) << '\n';
  return kExitOk;
}

}  // namespace quarnex::cli
