#pragma once
// The start of the program up to the main window: the settings' reset, the
// program directory (the DOS layer's current directory; the process's own
// working directory is never changed), the drive map, the start values and
// the defaults; then, while the main window is built, the settings file and
// the DISC of the command line.
#include <filesystem>
#include <optional>

#include "catalog/catalog_store.hpp"
#include "shell/exit_question_ui.hpp"
#include "shell/shell_context.hpp"

namespace quarnex {

struct StartOptions {
  std::filesystem::path programFolder;
  std::optional<std::filesystem::path> disc;
};

// The run's shell objects, built the same way by the program and by tests:
// the run context (its catalog's caches asked for 768 slots), the seam that
// asks the exit question before a forced end, and the context that joins them.
class ShellRun {
 public:
  ShellRun(UiSeam& frontEnd, StartOptions options);
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  ShellContext& Context() { return context_; }
  RunContext& Run() { return run_; }
  CatalogStore& Store() { return run_.Catalog; }

 private:
  // The catalog keeps a reference to ui_ and uses it only once the run has
  // started, when ui_ is built.
  RunContext run_;
  ExitQuestionUi ui_;
  ShellContext context_;
};

// Steps 1 to 5a: ResetSettings; the program directory created and made the
// current directory of its drive, the drive-map file applied; the start
// values; ApplyDefaults.
void PrepareRun(ShellContext& ctx);

// Step 5b, while the main window is built: QRNSCOUT.CFG when it exists, then
// the DISC on the CD-ROM letter of DriveIndex (for this run only; DriveIndex
// is not touched, so this is no change of settings).
void LoadRunSettings(ShellContext& ctx);

}  // namespace quarnex
