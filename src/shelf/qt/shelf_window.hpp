#pragma once
// The shelf window: the discs a person keeps, in a sortable table (a disc
// that is not there now greyed, with its last place); a field that lists
// matching file names of every disc while the person types; and one File
// Find, Description Search or HyperSearch over every reachable disc, run
// off the GUI thread disc by disc with progress and Cancel, its hits listed
// under each disc's label as soon as that disc is done.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shelf/qt/shelf_search_runner.hpp"
#include "shelf/qt/shelf_table_model.hpp"
#include "shelf/shelf.hpp"
#include "shelf/shelf_name_index.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace quarnex::qt {

class ShelfWindow : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // Opens a disc of the shelf in the program (its browse windows).
    std::function<void(const ShelfDisc& disc)> openDisc;
    // Opens a result: the disc, and a browse window with the same search
    // there, its line of recNo chosen (-1: none), so that View, Read,
    // ZipView, Copy, Mark and Export work as in that disc's own window.
    std::function<void(const ShelfDisc& disc, ShelfSearchKind kind, const std::string& text, int recNo)> openResult;
    // Adds discs (host paths of folders or images) to the shelf file,
    // describing each; returns the problems to show, one line each.
    std::function<std::vector<std::string>(const std::vector<std::string>& paths)> addDiscs;
  };

  ShelfWindow(std::filesystem::path shelfFile, Hooks hooks, QWidget* parent = nullptr);
  ~ShelfWindow() override;

  // Reads the shelf file again (after a disc was opened or added).
  void Reload();

  // For tests: the parts a person uses.
  QLineEdit* FindField() const { return findField_; }
  QLineEdit* SearchField() const { return searchField_; }
  QComboBox* SearchKind() const { return kind_; }
  QPushButton* SearchButton() const { return searchButton_; }
  QTreeWidget* Results() const { return results_; }
  QTableView* Table() const { return table_; }
  bool IsSearching() const { return runner_.IsSearching(); }
  bool NamesReady() const { return namesDone_ == namesTotal_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  void StartSearch();
  void ShowAnswer(int disc, int discs, const ShelfDiscAnswer& answer);
  void FinishSearch(bool cancelled);
  void FindAsYouType(const QString& typed);
  void OpenSelectedDisc();
  void OpenResult(QTreeWidgetItem* item);
  void AddDiscs(bool folder);
  void RemoveSelected();
  std::vector<ShelfDisc> ReachableDiscs() const;
  int SelectedRow() const;

  std::filesystem::path shelfFile_;
  Hooks hooks_;
  ShelfTableModel model_;
  QSortFilterProxyModel* sorted_ = nullptr;
  QTableView* table_ = nullptr;
  QLineEdit* findField_ = nullptr;
  QComboBox* kind_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QTreeWidget* results_ = nullptr;
  QLabel* status_ = nullptr;

  ShelfSearchRunner runner_;
  // What the running or last search was, for opening its results.
  std::vector<ShelfDisc> searched_;
  ShelfSearchKind searchedKind_ = ShelfSearchKind::FileFind;
  std::string searchedText_;
  int hitsShown_ = 0;

  ShelfNameIndex names_;
  std::vector<ShelfDisc> namedDiscs_;
  int namesDone_ = 0;
  int namesTotal_ = 0;
};

}  // namespace quarnex::qt
