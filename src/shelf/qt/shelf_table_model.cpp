/*
 * Presents the list of discs as a flat, read-only table with one row per disc. The discs and their
 * reachability flags are replaced together, and cell values depend on both. A separate sort role
 * supplies values that order properly where the shown text would not.
 */
#include "shelf/qt/shelf_table_model.hpp"

#include <QApplication>
#include <QPalette>

namespace quarnex::qt {

void ShelfTableModel::SetDiscs(std::vector<ShelfDisc> discs, std::vector<bool> reachable) {
  beginResetModel();
  discs_ = std::move(discs);
  reachable_ = std::move(reachable);
  // Pads a short list with false so that IsReachable has an entry for each row: five discs with
  // three flags leave the last two unreachable.
  reachable_.resize(discs_.size(), false);
  endResetModel();
}

int ShelfTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(discs_.size());
}

int ShelfTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ShelfTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ShelfDisc& d = DiscAt(index.row());
  const bool there = IsReachable(index.row());
  if (role == Qt::ForegroundRole && !there) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  if (role == Qt::ToolTipRole && !there) {
    return tr("Not reachable now; last seen at %1").arg(QString::fromStdString(d.Location));
  }
  if (role != Qt::DisplayRole && role != kSortRole) return {};
  switch (index.column()) {
    case kLabel: return QString::fromStdString(d.Label);
    case kDescription: return QString::fromStdString(d.Description);
    case kFiles:
      // As a number, 9 sorts before 10, which text would reverse; a negative count, shown as "?",
      // comes before the known ones.
      if (role == kSortRole) return static_cast<qlonglong>(d.FileCount);
      return d.FileCount < 0 ? QStringLiteral("?") : QString::number(d.FileCount);
    case kLocation: return QString::fromStdString(d.Location) + (there ? QString() : tr(" (not reachable)"));
    // The sort role gives an empty text, so discs not yet opened gather before the dated ones
    // instead of sorting under the word "never".
    case kLastOpened: return d.LastOpened.empty() ? (role == kSortRole ? QString() : tr("never"))
                                                  : QString::fromStdString(d.LastOpened);
    default: return {};
  }
}

QVariant ShelfTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kLabel: return tr("Label");
    case kDescription: return tr("Description");
    case kFiles: return tr("Files");
    case kLocation: return tr("Location");
    case kLastOpened: return tr("Last Opened");
    default: return {};
  }
}

}  // namespace quarnex::qt
