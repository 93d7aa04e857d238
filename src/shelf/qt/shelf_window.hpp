#pragma once
// The shelf window's view: the discs in a sortable table, the find field
// over the results, the search row, and a status line. It shows what its
// presenter says and forwards what the person does; the searching runs in
// the presenter's ShelfWork.
#include <QByteArray>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "shelf/qt/shelf_table_model.hpp"
#include "shelf/shelf_window_presenter.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTreeWidget;

namespace quarnex::qt {

class QtUi;

class ShelfWindow : public QWidget, public ControlFreeView, public ShelfView {
  Q_OBJECT

 public:
  // place: where the last shelf window stood, kept for the next one (its
  // saveGeometry), or nullptr.
  ShelfWindow(WindowId id, ShelfWindowPresenter& presenter, QWidget* parent = nullptr,
              std::shared_ptr<QByteArray> place = nullptr);
  ~ShelfWindow() override;

  // The presenter's set-up; the window shows at its end.
  void Open();
  // The presenter while the window is open; nullptr once it has closed.
  ShelfWindowPresenter* Presenter() const { return presenter_; }

  // For tests: the parts a person uses.
  QLineEdit* FindField() const { return findField_; }
  QLineEdit* SearchField() const { return searchField_; }
  QComboBox* SearchKind() const { return kind_; }
  QPushButton* SearchButton() const { return searchButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QTreeWidget* Results() const { return results_; }
  QTableView* Table() const { return table_; }
  QLabel* StatusLine() const { return status_; }

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& caption) override;
  void Repaint() override { update(); }
  void Close(int result) override;

  // ShelfView
  void ShowDiscs(const std::vector<ShelfDisc>& discs, const std::vector<bool>& reachable) override;
  void ShowResults(const std::vector<ShelfResultLine>& lines) override;
  void AddResults(const std::vector<ShelfResultLine>& lines) override;
  void ChooseResult(int line) override;
  void SetStatus(const std::string& utf8) override;
  void SetSearching(bool searching) override;
  void SetFieldTexts(const std::string& findText, const std::string& searchText, ShelfSearchKind kind) override;
  void Raise() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void Search();
  void SearchEdited();
  void OpenSelectedDisc();
  void RemoveSelected();
  int SelectedRow() const;
  void Closed(int result);

  WindowId id_;
  ShelfWindowPresenter* presenter_;
  std::shared_ptr<QByteArray> place_;
  bool opened_ = false;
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
};

// The view of SHELFWINDOW: a window of its own, not owned by the main
// window, so that it can stand beside the browse windows.
void InstallShelfView(QtUi& ui);

}  // namespace quarnex::qt
