// info, categories, path and check: what the open catalog holds.
#include "actions/catalog_file_path.hpp"
#include "catalog/catalog_check.hpp"
#include "cli/cli_context.hpp"
#include "cli/cli_main.hpp"
#include "cli/host_terms.hpp"

namespace quarnex::cli {

int CommandInfo(CliContext& ctx, const Arguments& /*args*/) {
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
  // A file cut short at a record boundary reads as a smaller disc; one cut
  // inside a record at least says so here.
  for (const CatalogProblem& problem : CheckCatalogFileSizes(ctx.run.Dos, store.Paths())) {
    ctx.Note("warning: " + TerminalText(FormatCatalogProblem(problem)));
  }
  return kExitOk;
}

int CommandCategories(CliContext& ctx, const Arguments& /*args*/) {
  CatalogStore& store = ctx.OpenDisc();
  for (const MainCategory& main : store.Categories().Mains) {
    ctx.out << TerminalText(main.Name) << '\n';
    for (const SubCategory& sub : main.Subs) {
      ctx.out << "  " << static_cast<int>(sub.DirNo) << ' ' << TerminalText(sub.Name) << '\n';
    }
  }
  return kExitOk;
}

int CommandPath(CliContext& ctx, const Arguments& args) {
  int exitCode = kExitOk;
  const auto recNo = FileRecordArgument(ctx, args[0], &exitCode);
  if (!recNo) return exitCode;
  FileRecord file;
  ctx.run.Catalog.ReadFileRecord(*recNo, file);
  ctx.out << TerminalText(CatalogFilePath(ctx.run.Catalog, ctx.letter, file)) << '\n';
  return kExitOk;
}

int CommandCheck(CliContext& ctx, const Arguments& /*args*/) {
  // The catalog is not opened: a damaged file would end the opening with a
  // read error before anything could be said about it.
  const CatalogPaths paths = ctx.LocateCatalog();
  const CatalogCheckReport report = CheckCatalog(ctx.run.Dos, paths);
  for (const CatalogProblem& problem : report.Problems) ctx.out << TerminalText(FormatCatalogProblem(problem)) << '\n';
  if (report.MoreProblems > 0) {
    ctx.out << "... and " << report.MoreProblems << " more problems (only the first " << kMaxListedProblems
            << " are listed)\n";
  }
  return report.Clean() ? kExitOk : kExitFailure;
}

}  // namespace quarnex::cli
