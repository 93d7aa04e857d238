#pragma once
// PICKDIR, "Pick Directory": the disc's directories chosen by category. The
// main categories fill one list, the sub categories of the selected one the
// other; "Chdir" takes the directory of the selected sub category.
#include <string>
#include <vector>

#include "catalog/category_tree.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr ResourceId kPickDirResource = ResourceId::PickDir;
inline constexpr int kPickMainList = 210;
inline constexpr int kPickSubList = 211;
inline constexpr int kPickMainLabel = 212;
inline constexpr int kPickSubLabel = 213;
inline constexpr int kPickChdir = 214;
inline constexpr int kPickCancel = 215;
// The lists take names up to this length; longer group-file lines are cut.
inline constexpr std::size_t kPickNameLength = 199;

// The dialog itself: it changes dirNo only on "Chdir".
class PickDirectoryPresenter : public WindowPresenter {
 public:
  PickDirectoryPresenter(const CategoryTree& tree, int& dirNo) : tree_(tree), dirNo_(dirNo) {}

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnControl(WindowView& view, int control, ControlEvent event) override;

  // The main category whose sub categories list 211 shows (-1: none yet).
  int ShownMain() const { return shownMain_; }

 private:
  void FillSubList(WindowView& view, int main, int line);
  void Chdir(WindowView& view);

  const CategoryTree& tree_;
  int& dirNo_;
  int shownMain_ = -1;
};

// Where the number stands in the tree: the last sub category in tree order
// whose DirNo it is, as (main, sub); (0, 0) when none is.
struct TreePosition {
  int main = 0;
  int sub = 0;
};
TreePosition FindTreePosition(const CategoryTree& tree, int dirNo);

// Runs PICKDIR modally on `owner` for a browse window whose directory is
// currentDir and returns its new directory: the chosen one after "Chdir";
// after Cancel currentDir, or FirstCategoryDir when currentDir belongs to no
// category. A tree without any sub category leaves currentDir as it is.
int PickDirectory(UiSeam& ui, const CategoryTree& tree, WindowId owner, int currentDir);

}  // namespace quarnex
