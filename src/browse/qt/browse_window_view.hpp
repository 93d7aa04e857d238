#pragma once
// The Qt view of a browse window: BROWSEMENU from its table, the listing
// (control 220) as a list view over a model of the display lines, and the
// six buttons, all placed with setGeometry from the presenter's layout.
// Keys, clicks and menu commands go to the presenter (BrowseWindow). Presses
// on the frame belong to the window manager and never reach the view, so the
// frame's help topics are the presenter's alone (OnNonClientClick).
#include <QAbstractListModel>
#include <QCursor>
#include <QFont>
#include <QMap>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "browse/browse_window.hpp"
#include "settings/settings_font.hpp"
#include "ui/qt/command_menus.hpp"

class QListView;
class QMenu;
class QMenuBar;
class QPushButton;

namespace quarnex::qt {

class QtUi;

// The listing's lines, decoded once as they are added.
class ListingModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;

  const std::vector<QString>& Lines() const { return lines_; }
  // Between the two, changes are made without telling the view, which
  // takes the whole listing anew at the end.
  void BeginBatch();
  void EndBatch();
  bool InBatch() const { return batch_; }
  void Clear();
  void Insert(int row, QString line);
  void Remove(int row);

 private:
  std::vector<QString> lines_;
  bool batch_ = false;
};

// The list control of the listing on a QListView: uniform line heights, so
// 2000 lines scroll as smoothly as 20.
class ListingControl : public ListControl {
 public:
  ListingControl(QListView* view, ListingModel* model) : view_(view), model_(model) {}

  // Catalog text is shown as the list font's character set reads it.
  void SetCharSet(std::uint8_t charSet) { charSet_ = charSet; }
  bool Programmatic() const { return programmatic_; }

  // Both in sixteenths of a pixel; only their ratio counts.
  static constexpr int kSubPixels = 16;
  int ClientWidth() const override;
  int AverageCharWidth() const override;
  void SetRedraw(bool on) override;
  void Clear() override;
  void AddLine(const std::string& text) override;
  void DeleteLine(int index0) override;
  void InsertLine(int index0, const std::string& text) override;
  int LineCount() const override { return static_cast<int>(model_->Lines().size()); }
  int Selection() const override;
  void SetSelection(int index0) override;

 private:
  QString Decode(const std::string& text) const;

  QListView* view_;
  ListingModel* model_;
  std::uint8_t charSet_ = kOemCharSet;
  bool redraw_ = true;
  bool programmatic_ = false;
};

class BrowseWindowView : public QWidget, public WindowView, public BrowseView {
  Q_OBJECT

 public:
  BrowseWindowView(QWidget* owner, WindowId id, BrowseWindow& presenter);
  ~BrowseWindowView() override;

  // The presenter's set-up; the window shows at its end.
  void Open();

  QListView* ListView() const { return list_; }
  ListingModel* Model() const { return model_; }
  QPushButton* Button(int id) const { return buttons_.value(id); }
  QAction* ActionOf(int command) const { return menus_->ActionOf(command); }
  QMenuBar* MenuBar() const { return menuBar_; }
  QWidget* Client() const { return client_; }
  BrowseWindow& Presenter() { return *presenter_; }

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& caption) override;
  std::string Text(int control) const override;
  void SetText(int control, const std::string& text) override;
  void SetHostText(int control, const std::string& utf8) override;
  bool IsChecked(int) const override { return false; }
  void SetChecked(int, bool) override {}
  void SetEnabled(int control, bool on) override;
  void SetFocus(int control) override;
  void SetItems(int, const std::vector<std::string>&) override {}
  int Selection(int control) const override;
  void SetSelection(int control, int index) override;
  void Repaint() override { update(); }
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
  void Close(int result) override;

  // BrowseView
  ListControl& List() override { return control_; }
  void SetListFont(const LogFont& font) override;
  void SetGeometry(int control, const Rect& rect) override;
  void ShowHelpCursor(bool on) override;
  void ShowRestored() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void Command(int id);
  void Closed(int result);
  bool Key(QKeyEvent* event);

  WindowId id_;
  BrowseWindow* presenter_;
  bool closed_ = false;
  QMenuBar* menuBar_;
  QWidget* client_;
  QListView* list_;
  ListingModel* model_;
  ListingControl control_;
  QMap<int, QPushButton*> buttons_;
  CommandMenus* menus_ = nullptr;
  QCursor helpCursor_;
};

// Registers the views of browse windows and of the virus information
// window with the seam.
void InstallBrowseViews(QtUi& ui);

// The screen a new window is placed by.
ScreenSize PrimaryScreenSize();

}  // namespace quarnex::qt
