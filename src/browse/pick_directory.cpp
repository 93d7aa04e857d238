/*
 * Fills a main list and a sub list from the category tree and turns the two selections into a
 * directory number. PickDirectory keeps that number in a local which the presenter holds by
 * reference and writes only in Chdir, just before closing. After RunModal the local is therefore
 * either the picked directory or the one the dialog started with.
 */
#include "browse/pick_directory.hpp"

namespace quarnex {
namespace {

std::string ListName(const std::string& name) { return name.substr(0, kPickNameLength); }

}  // namespace

TreePosition FindTreePosition(const CategoryTree& tree, int dirNo) {
  TreePosition found;
  for (std::size_t i = 0; i < tree.Mains.size(); ++i) {
    const auto& subs = tree.Mains[i].Subs;
    for (std::size_t j = 0; j < subs.size(); ++j) {
      // The loops do not stop at a match, so a later duplicate overwrites an earlier one.
      if (subs[j].DirNo == dirNo) found = {static_cast<int>(i), static_cast<int>(j)};
    }
  }
  return found;
}

void PickDirectoryPresenter::OnOpen(WindowView& view) {
  const TreePosition at = FindTreePosition(tree_, dirNo_);
  std::vector<std::string> mains;
  mains.reserve(tree_.Mains.size());
  for (const auto& main : tree_.Mains) mains.push_back(ListName(main.Name));
  view.SetItems(kPickMainList, mains);
  // FillSubList indexes Mains without a check, so an empty tree has to return before it is
  // reached.
  if (mains.empty()) {
    view.SetItems(kPickSubList, {});
    view.SetEnabled(kPickChdir, false);
    return;
  }
  view.SetSelection(kPickMainList, at.main);
  FillSubList(view, at.main, at.sub);
}

void PickDirectoryPresenter::FillSubList(WindowView& view, int main, int line) {
  const auto& subs = tree_.Mains[static_cast<std::size_t>(main)].Subs;
  std::vector<std::string> names;
  names.reserve(subs.size());
  for (const auto& sub : subs) names.push_back(ListName(sub.Name));
  view.SetItems(kPickSubList, names);
  if (!names.empty()) view.SetSelection(kPickSubList, line);
  // A main category without sub categories has no directory to change to.
  view.SetEnabled(kPickChdir, !names.empty());
  shownMain_ = main;
}

void PickDirectoryPresenter::OnControl(WindowView& view, int control, ControlEvent event) {
  if (control == kPickMainList) {
    const int main = view.Selection(kPickMainList);
    if (main < 0 || main >= static_cast<int>(tree_.Mains.size())) return;
    if (main != shownMain_) FillSubList(view, main, 0);
    return;
  }
  // A double click on a sub category chooses it, as "Chdir" would.
  if (control == kPickSubList && event == ControlEvent::DoubleClicked) Chdir(view);
}

void PickDirectoryPresenter::OnCommand(WindowView& view, int id) {
  if (id == kPickChdir || id == kIdOk) {
    Chdir(view);
    return;
  }
  if (id == kPickCancel || id == kIdCancel) view.Close(kPickCancel);
}

void PickDirectoryPresenter::Chdir(WindowView& view) {
  const int main = view.Selection(kPickMainList);
  if (main < 0 || main >= static_cast<int>(tree_.Mains.size())) return;
  const auto& subs = tree_.Mains[static_cast<std::size_t>(main)].Subs;
  // Without a sub category there is nothing to change to: the dialog stays.
  if (subs.empty()) return;
  int sub = view.Selection(kPickSubList);
  // With no sub line selected, the first one is taken.
  if (sub < 0 || sub >= static_cast<int>(subs.size())) sub = 0;
  dirNo_ = subs[static_cast<std::size_t>(sub)].DirNo;
  view.Close(kPickChdir);
}

int PickDirectory(UiSeam& ui, const CategoryTree& tree, WindowId owner, int currentDir) {
  const auto first = tree.FirstCategoryDir();
  int dirNo = currentDir;
  // A directory outside the tree is replaced before the dialog opens, so Cancel returns the
  // replacement: with currentDir 40 in no category and 3 as the first category directory, the
  // dialog starts at 3 and Cancel yields 3.
  if (dirNo != 0 && !tree.HasCategory(dirNo)) dirNo = 0;
  if (dirNo == 0 && first) dirNo = *first;
  PickDirectoryPresenter presenter(tree, dirNo);
  ui.RunModal(WindowRequest{kPickDirResource, owner, {}}, presenter);
  // No sub category anywhere: nothing could be picked, the window keeps its own.
  if (!first) return currentDir;
  if (!tree.HasCategory(dirNo)) dirNo = *first;
  return dirNo;
}

}  // namespace quarnex
