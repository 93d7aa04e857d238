#include "options/font_dialog.hpp"

namespace quarnex {

void FontDialogPresenter::OnOpen(WindowView& view) {
  listed_.clear();
  std::vector<std::string> lines;
  const auto& entries = table_.Entries();
  for (std::size_t i = 0; i < entries.size() && listed_.size() < kFontTableLimit; ++i) {
    const FontEntry& e = entries[i];
    if (!e.listed || (fixedOnly_ && !e.fixed)) continue;
    lines.push_back(e.face + " " + e.style);
    listed_.push_back(static_cast<int>(i) + 1);
  }
  view.SetItems(kFontFaceList, lines);
  if (!lines.empty()) view.SetSelection(kFontFaceList, 0);
  FillSizes(view);
}

void FontDialogPresenter::FillSizes(WindowView& view) {
  sizes_.clear();
  const int line = view.Selection(kFontFaceList);
  if (line >= 0 && line < static_cast<int>(listed_.size())) {
    const FontEntry& e = table_.Entries()[static_cast<std::size_t>(listed_[static_cast<std::size_t>(line)] - 1)];
    for (int size = 1; size <= kFontListedSizeLimit && size <= kLargestPointSize; ++size) {
      if (e.sizes.test(static_cast<std::size_t>(size))) sizes_.push_back(size);
    }
  }
  std::vector<std::string> lines;
  lines.reserve(sizes_.size());
  for (const int size : sizes_) lines.push_back(std::to_string(size));
  view.SetItems(kFontSizeList, lines);
  if (!lines.empty()) view.SetSelection(kFontSizeList, 0);
  // Without a face and a size there is nothing OK could take.
  view.SetEnabled(kFontOk, !lines.empty());
}

void FontDialogPresenter::OnControl(WindowView& view, int control, ControlEvent event) {
  (void)event;
  if (control == kFontFaceList) FillSizes(view);
}

void FontDialogPresenter::OnCommand(WindowView& view, int id) {
  if (id == kFontOk) {
    Accept(view);
    return;
  }
  if (id == kFontCancel) view.Close(kFontCancel);
}

void FontDialogPresenter::Accept(WindowView& view) {
  const int line = view.Selection(kFontFaceList);
  const int sizeLine = view.Selection(kFontSizeList);
  // No line in either list: nothing to take, the dialog stays.
  if (line < 0 || line >= static_cast<int>(listed_.size())) return;
  if (sizeLine < 0 || sizeLine >= static_cast<int>(sizes_.size())) return;
  const auto& entries = table_.Entries();
  const FontEntry* entry = &entries[static_cast<std::size_t>(listed_[static_cast<std::size_t>(line)] - 1)];
  const int size = sizes_[static_cast<std::size_t>(sizeLine)];

  LogFont chosen;
  if (entry->scalable) {
    chosen = entry->font;
    chosen.Height = static_cast<std::int16_t>(-size);
    chosen.Width = 0;
  } else {
    if (entry->pointSize != size) {
      for (const FontEntry& e : entries) {
        if (e.face == entry->face && e.style == entry->style && e.pointSize == size) entry = &e;
      }
    }
    chosen = entry->font;
  }
  // The character set says how catalog text is decoded; host fonts cover
  // both sets, so the target keeps its own.
  chosen.CharSet = target_.CharSet;
  target_ = chosen;
  view.Close(kFontOk);
}

bool RunFontDialog(UiSeam& ui, const FontTable& table, LogFont& target, bool fixedPitchOnly, WindowId owner) {
  FontDialogPresenter presenter(table, target, fixedPitchOnly);
  return ui.RunModal(WindowRequest{kFontDialogResource, owner, {}}, presenter) == kFontOk;
}

void FontCommands::ChooseBrowseFont(WindowId owner) {
  if (const auto font = standard_.ChooseFont(settings_.BrowseFont, true, owner)) settings_.BrowseFont = *font;
}

void FontCommands::ChooseTextReaderFont(WindowId owner) {
  if (const auto font = standard_.ChooseFont(settings_.TextReaderFont, false, owner)) {
    settings_.TextReaderFont = *font;
  }
  table_.EnsureBuilt(source_);
  RunFontDialog(ui_, table_, settings_.TextReaderFont, false, owner);
}

}  // namespace quarnex
