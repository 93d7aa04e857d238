#pragma once
// The shelf's discs as a table: label, description, files, where the disc
// lives, when it was last opened. A disc that is not there now is greyed,
// with its last place.
#include <QAbstractTableModel>
#include <vector>

#include "shelf/shelf.hpp"

namespace quarnex::qt {

class ShelfTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kLabel, kDescription, kFiles, kLocation, kLastOpened, kColumnCount };
  // The value of the sort role: numbers for the file count.
  static constexpr int kSortRole = Qt::UserRole + 1;

  explicit ShelfTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The discs, and whether each is there now.
  void SetDiscs(std::vector<ShelfDisc> discs, std::vector<bool> reachable);
  const std::vector<ShelfDisc>& Discs() const { return discs_; }
  const ShelfDisc& DiscAt(int row) const { return discs_[static_cast<std::size_t>(row)]; }
  bool IsReachable(int row) const { return reachable_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<ShelfDisc> discs_;
  std::vector<bool> reachable_;
};

}  // namespace quarnex::qt
