/*
 * Builds the shelf window and passes what the person does in it to the presenter, which in turn
 * fills the table, the result list and the status line. The presenter pointer doubles as the sign
 * that the window is still in use: it is cleared at the end, and the handlers test it before
 * calling. Table rows are translated from sorted to model order before they reach the presenter.
 * The factory at the end creates the window and remembers its geometry for the next one.
 */
#include "shelf/qt/shelf_window.hpp"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <set>

#include "ui/qt/qt_ui.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

ShelfWindow::ShelfWindow(WindowId id, ShelfWindowPresenter& presenter, QWidget* parent,
                         std::shared_ptr<QByteArray> place)
    : QWidget(parent, Qt::Window), id_(id), presenter_(&presenter), place_(std::move(place)) {
  setObjectName(QString::fromLatin1(ResourceName(kShelfResource)));
  setAttribute(Qt::WA_DeleteOnClose);
  // Layout comes first because it sets a default size, which a remembered geometry then overrides.
  BuildLayout();
  // The window comes back where the person left the last one.
  if (place_ != nullptr && !place_->isEmpty()) restoreGeometry(*place_);
}

// Covers a window destroyed without a close event; after a normal close this call finds no
// presenter and does nothing.
ShelfWindow::~ShelfWindow() { Closed(kIdCancel); }

// The presenter may close or destroy the window while it handles OnOpen, so both the guard and the
// pointer are tested before any member is touched again. Setting opened_ before Raise lets the
// activation that follows reach OnActivated.
void ShelfWindow::Open() {
  QPointer<ShelfWindow> alive(this);
  if (presenter_ != nullptr) presenter_->OnOpen(*this);
  if (!alive || presenter_ == nullptr) return;
  opened_ = true;
  Raise();
}

void ShelfWindow::SetCaption(const std::string& caption) { setWindowTitle(CaptionText(caption)); }

void ShelfWindow::Close(int result) {
  if (presenter_ == nullptr) return;
  // The result must be reported before close(), whose close event would otherwise report kIdCancel
  // in its place.
  Closed(result);
  close();
}

void ShelfWindow::Closed(int result) {
  // The presenter hears of the end once, whoever closed the window.
  ShelfWindowPresenter* presenter = std::exchange(presenter_, nullptr);
  if (presenter == nullptr) return;
  // A window that never finished opening does not overwrite the place remembered from the last
  // one.
  if (place_ != nullptr && opened_) *place_ = saveGeometry();
  presenter->OnClosed(result);
}

void ShelfWindow::closeEvent(QCloseEvent* event) {
  Closed(kIdCancel);
  QWidget::closeEvent(event);
}

void ShelfWindow::BuildLayout() {
  auto* layout = new QVBoxLayout(this);

  auto* findRow = new QHBoxLayout;
  auto* findLabel = new QLabel(tr("Find &names:"), this);
  findField_ = new QLineEdit(this);
  findField_->setPlaceholderText(tr("a word, or a DOS wildcard such as PAC*.ZIP, on every disc"));
  findField_->setClearButtonEnabled(true);
  findLabel->setBuddy(findField_);
  findRow->addWidget(findLabel);
  findRow->addWidget(findField_, 1);
  layout->addLayout(findRow);
  connect(findField_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    if (presenter_ != nullptr) presenter_->OnFindTyped(ProgramBytes(typed));
  });

  table_ = new QTableView(this);
  // The proxy sorts without touching the model, so a view row is not a position in the disc list;
  // SelectedRow and RemoveSelected map it back.
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(&model_);
  sorted_->setSortRole(ShelfTableModel::kSortRole);
  sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
  table_->setModel(sorted_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(ShelfTableModel::kLabel, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The call for all columns must come before the one for the description, or it would undo that
  // column's stretching.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(ShelfTableModel::kDescription, QHeaderView::Stretch);
  table_->setWordWrap(false);
  connect(table_, &QTableView::activated, this, [this] { OpenSelectedDisc(); });
  layout->addWidget(table_, 2);

  auto* discButtons = new QHBoxLayout;
  auto* open = new QPushButton(tr("&Open"), this);
  auto* add = new QPushButton(tr("&Add Discs..."), this);
  auto* addFolder = new QPushButton(tr("Add &Folder..."), this);
  auto* remove = new QPushButton(tr("&Remove from Shelf"), this);
  for (QPushButton* b : {open, add, addFolder, remove}) {
    b->setAutoDefault(false);
    discButtons->addWidget(b);
  }
  discButtons->addStretch();
  connect(open, &QPushButton::clicked, this, &ShelfWindow::OpenSelectedDisc);
  connect(add, &QPushButton::clicked, this, [this] {
    if (presenter_ != nullptr) presenter_->OnAddDiscs(false);
  });
  connect(addFolder, &QPushButton::clicked, this, [this] {
    if (presenter_ != nullptr) presenter_->OnAddDiscs(true);
  });
  connect(remove, &QPushButton::clicked, this, &ShelfWindow::RemoveSelected);
  layout->addLayout(discButtons);

  auto* searchRow = new QHBoxLayout;
  kind_ = new QComboBox(this);
  // Each item carries its enum value as data, so Search and SetFieldTexts do not depend on the
  // order of the items.
  kind_->addItem(tr("File Find"), static_cast<int>(ShelfSearchKind::FileFind));
  kind_->addItem(tr("Description Search"), static_cast<int>(ShelfSearchKind::DescriptionSearch));
  kind_->addItem(tr("HyperSearch"), static_cast<int>(ShelfSearchKind::HyperSearch));
  searchField_ = new QLineEdit(this);
  searchField_->setPlaceholderText(tr("what to find on every disc"));
  auto* searchLabel = new QLabel(tr("Search &text:"), this);
  searchLabel->setBuddy(searchField_);
  searchButton_ = new QPushButton(tr("&Search Shelf"), this);
  cancelButton_ = new QPushButton(tr("&Cancel"), this);
  cancelButton_->setEnabled(false);
  searchRow->addWidget(kind_);
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(searchField_, 1);
  searchRow->addWidget(searchButton_);
  searchRow->addWidget(cancelButton_);
  connect(searchField_, &QLineEdit::textChanged, this, &ShelfWindow::SearchEdited);
  connect(kind_, &QComboBox::currentIndexChanged, this, &ShelfWindow::SearchEdited);
  connect(searchField_, &QLineEdit::returnPressed, this, &ShelfWindow::Search);
  connect(searchButton_, &QPushButton::clicked, this, &ShelfWindow::Search);
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    if (presenter_ != nullptr) presenter_->OnCancelSearch();
  });
  layout->addLayout(searchRow);

  results_ = new QTreeWidget(this);
  results_->setHeaderHidden(true);
  results_->setRootIsDecorated(false);
  // Lets Qt skip measuring each row, which matters for long result lists.
  results_->setUniformRowHeights(true);
  results_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    // An item's place in the tree is its result number, so items must stay in the order the lines
    // were given.
    if (presenter_ != nullptr && item != nullptr) presenter_->OnOpenResult(results_->indexOfTopLevelItem(item));
  });
  layout->addWidget(results_, 3);

  status_ = new QLabel(this);
  layout->addWidget(status_);

  // Wide enough for a disc's whole line, within the screen's free area.
  const QFontMetrics metrics(font());
  QSize size(metrics.averageCharWidth() * 150, metrics.height() * 40);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Width and height are limited separately to nine tenths: a free area of 1920 by 1080 allows
    // at most 1728 by 972.
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

void ShelfWindow::ShowDiscs(const std::vector<ShelfDisc>& discs, const std::vector<bool>& reachable) {
  model_.SetDiscs(discs, reachable);
}

void ShelfWindow::ShowResults(const std::vector<ShelfResultLine>& lines) {
  results_->clear();
  AddResults(lines);
}

// Appends below the lines already there, so results can arrive disc by disc; ShowResults clears
// first.
void ShelfWindow::AddResults(const std::vector<ShelfResultLine>& lines) {
  QFont bold = results_->font();
  bold.setBold(true);
  for (const ShelfResultLine& line : lines) {
    auto* item = new QTreeWidgetItem(results_);
    // The label is UTF-8 while the line's text goes through ProgramText, so the two are converted
    // separately and then joined.
    item->setText(0, QString::fromStdString(line.Label) + ProgramText(line.Text));
    if (line.Heading) item->setFont(0, bold);
  }
}

void ShelfWindow::ChooseResult(int line) {
  QTreeWidgetItem* item = results_->topLevelItem(line);
  // topLevelItem gives null for a number outside the list, which leaves the selection alone.
  if (item == nullptr) return;
  results_->setCurrentItem(item);
  // The focus moves there only from the search field, where the search was started.
  if (searchField_->hasFocus() || searchButton_->hasFocus()) results_->setFocus();
}

void ShelfWindow::SetStatus(const std::string& utf8) { status_->setText(QString::fromStdString(utf8)); }

void ShelfWindow::SetSearching(bool searching) {
  searchButton_->setEnabled(!searching);
  cancelButton_->setEnabled(searching);
}

// The three blockers last until the function returns; without them the new texts would come back
// to the presenter as OnFindTyped and OnSearchEdited while it is still setting them.
void ShelfWindow::SetFieldTexts(const std::string& findText, const std::string& searchText, ShelfSearchKind kind) {
  // What the presenter kept is no typing of the person's.
  const QSignalBlocker blockFind(findField_);
  const QSignalBlocker blockSearch(searchField_);
  const QSignalBlocker blockKind(kind_);
  findField_->setText(ProgramText(findText));
  searchField_->setText(ProgramText(searchText));
  const int index = kind_->findData(static_cast<int>(kind));
  // A kind the box does not hold gives -1 and leaves the current choice.
  if (index >= 0) kind_->setCurrentIndex(index);
}

void ShelfWindow::Raise() {
  show();
  raise();
  activateWindow();
}

void ShelfWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes on gaining and on losing activation; isActiveWindow lets only the gain
  // through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && opened_ && presenter_ != nullptr) {
    presenter_->OnActivated();
  }
}

// Takes the current row, not the selection, so with several rows selected one disc is opened.
// Gives -1 when there is no current row.
int ShelfWindow::SelectedRow() const {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return -1;
  return sorted_->mapToSource(current).row();
}

void ShelfWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape is offered to the presenter as a command, which decides what follows, while Ctrl+W
    // below closes the window directly.
    if (presenter_ != nullptr) presenter_->OnCommand(*this, kIdCancel);
    return;
  }
  if (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ShelfWindow::Search() {
  if (presenter_ == nullptr) return;
  presenter_->OnSearch(static_cast<ShelfSearchKind>(kind_->currentData().toInt()), ProgramBytes(searchField_->text()));
}

void ShelfWindow::SearchEdited() {
  if (presenter_ == nullptr) return;
  presenter_->OnSearchEdited(static_cast<ShelfSearchKind>(kind_->currentData().toInt()),
                             ProgramBytes(searchField_->text()));
}

void ShelfWindow::OpenSelectedDisc() {
  const int row = SelectedRow();
  if (row >= 0 && presenter_ != nullptr) presenter_->OnOpenDisc(row);
}

void ShelfWindow::RemoveSelected() {
  // The set puts the mapped rows in ascending order without duplicates: view rows 0 and 1 that
  // stand for discs 4 and 2 are passed on as 2, 4.
  std::set<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(sorted_->mapToSource(index).row());
  if (rows.empty() || presenter_ == nullptr) return;
  presenter_->OnRemoveDiscs(std::vector<int>(rows.begin(), rows.end()));
}

void InstallShelfView(QtUi& ui) {
  // Where the last window stood, for as long as the seam keeps the factory.
  auto place = std::make_shared<QByteArray>();
  // Capturing the shared pointer by value keeps the geometry alive between windows; each new
  // window receives the same buffer and writes to it on closing.
  ui.RegisterView(kShelfResource, [place](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                          const WindowRequest&) -> QWidget* {
    auto* shelf = dynamic_cast<ShelfWindowPresenter*>(&presenter);
    if (shelf == nullptr) {
      // A presenter of another type is told that its window has ended, so it is not left waiting
      // for one.
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    // No parent: a window of its own beside the browse windows, which goes
    // with the program.
    auto* window = new ShelfWindow(id, *shelf, nullptr, place);
    if (owner != nullptr) window->setWindowIcon(owner->windowIcon());
    QPointer<ShelfWindow> alive(window);
    window->Open();
    // Both tests are needed: a window closed during Open is deleted later by the event loop, so it
    // may still exist although its presenter is already gone.
    return alive && window->Presenter() != nullptr ? window : nullptr;
  });
}

}  // namespace quarnex::qt
