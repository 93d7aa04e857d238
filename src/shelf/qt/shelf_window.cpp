#include "shelf/qt/shelf_window.hpp"

#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {
namespace {

constexpr int kDiscRole = Qt::UserRole + 1;   // a result's disc (place in searched_)
constexpr int kRecNoRole = Qt::UserRole + 2;  // a result's FileRecord, -1 for none
constexpr std::size_t kFirstScreen = 200;     // names listed while typing

}  // namespace

ShelfWindow::ShelfWindow(std::filesystem::path shelfFile, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), shelfFile_(std::move(shelfFile)), hooks_(std::move(hooks)) {
  setWindowTitle(tr("Quarnex Shelf"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  BuildLayout();
  connect(&runner_, &ShelfSearchRunner::DiscAnswered, this, &ShelfWindow::ShowAnswer, Qt::QueuedConnection);
  connect(&runner_, &ShelfSearchRunner::SearchFinished, this, &ShelfWindow::FinishSearch, Qt::QueuedConnection);
  connect(
      &runner_, &ShelfSearchRunner::NamesRead, this,
      [this](int done, int discs, std::shared_ptr<ShelfNameIndex> names) {
        names_.Merge(std::move(*names));
        namesDone_ = done;
        namesTotal_ = discs;
        if (!findField_->text().isEmpty()) FindAsYouType(findField_->text());
      },
      Qt::QueuedConnection);
  Reload();
}

ShelfWindow::~ShelfWindow() = default;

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
  connect(findField_, &QLineEdit::textChanged, this, &ShelfWindow::FindAsYouType);

  table_ = new QTableView(this);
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
  connect(add, &QPushButton::clicked, this, [this] { AddDiscs(false); });
  connect(addFolder, &QPushButton::clicked, this, [this] { AddDiscs(true); });
  connect(remove, &QPushButton::clicked, this, &ShelfWindow::RemoveSelected);
  layout->addLayout(discButtons);

  auto* searchRow = new QHBoxLayout;
  kind_ = new QComboBox(this);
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
  connect(searchField_, &QLineEdit::returnPressed, this, &ShelfWindow::StartSearch);
  connect(searchButton_, &QPushButton::clicked, this, &ShelfWindow::StartSearch);
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    runner_.Cancel();
    status_->setText(tr("Cancelling after this disc..."));
  });
  layout->addLayout(searchRow);

  results_ = new QTreeWidget(this);
  results_->setHeaderHidden(true);
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);
  results_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenResult(item); });
  layout->addWidget(results_, 3);

  status_ = new QLabel(this);
  layout->addWidget(status_);

  // Wide enough for a disc's whole line, within the screen's free area.
  const QFontMetrics metrics(font());
  QSize size(metrics.averageCharWidth() * 150, metrics.height() * 40);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

void ShelfWindow::Reload() {
  const ShelfRead read = ReadShelf(shelfFile_);
  if (read.Status == ShelfReadStatus::Unreadable) {
    status_->setText(QString::fromStdString(read.Error));
    return;
  }
  model_.SetDiscs(read.Contents.Discs);
  if (!read.Problems.empty()) {
    QString text = tr("Some lines of %1 could not be read and are kept as they are:")
                       .arg(QString::fromStdString(shelfFile_.string()));
    for (const ShelfProblem& p : read.Problems) {
      text += QStringLiteral("\n") + tr("line %1: %2").arg(p.Line).arg(QString::fromStdString(p.Text));
    }
    status_->setText(text);
  } else if (model_.Discs().empty()) {
    status_->setText(tr("The shelf is empty: add disc images or folders with Add Discs..."));
  } else {
    const auto count = model_.Discs().size();
    status_->setText(count == 1 ? tr("1 disc on the shelf") : tr("%1 discs on the shelf").arg(count));
  }
  // A changed shelf reads its names afresh the next time the window shows.
  if (namedDiscs_.size() != ReachableDiscs().size()) {
    names_ = ShelfNameIndex();
    namedDiscs_.clear();
    namesDone_ = namesTotal_ = 0;
    if (isVisible()) showEvent(nullptr);
  }
}

void ShelfWindow::showEvent(QShowEvent* event) {
  if (event != nullptr) QWidget::showEvent(event);
  if (namedDiscs_.empty()) {
    namedDiscs_ = ReachableDiscs();
    namesTotal_ = static_cast<int>(namedDiscs_.size());
    runner_.ReadNames(namedDiscs_);
  }
}

void ShelfWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Discs opened or added elsewhere meanwhile (the main window's Open Disc,
  // quarnex-cli shelf add) show when the person comes back to the window.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !runner_.IsSearching()) Reload();
}

std::vector<ShelfDisc> ShelfWindow::ReachableDiscs() const {
  std::vector<ShelfDisc> discs;
  for (int row = 0; row < model_.rowCount(); ++row) {
    if (model_.IsReachable(row)) discs.push_back(model_.DiscAt(row));
  }
  return discs;
}

int ShelfWindow::SelectedRow() const {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return -1;
  return sorted_->mapToSource(current).row();
}

void ShelfWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && runner_.IsSearching()) {
    runner_.Cancel();
    return;
  }
  if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier)) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ShelfWindow::StartSearch() {
  const QString typed = searchField_->text().trimmed();
  if (typed.isEmpty()) return;
  searched_ = ReachableDiscs();
  if (searched_.empty()) {
    status_->setText(tr("No disc of the shelf is reachable now."));
    return;
  }
  searchedKind_ = static_cast<ShelfSearchKind>(kind_->currentData().toInt());
  searchedText_ = ProgramBytes(typed);
  hitsShown_ = 0;
  results_->clear();
  searchButton_->setEnabled(false);
  cancelButton_->setEnabled(true);
  status_->setText(tr("Searching disc 1 of %1...").arg(searched_.size()));
  runner_.Search(searched_, searchedKind_, searchedText_);
}

void ShelfWindow::ShowAnswer(int disc, int discs, const ShelfDiscAnswer& answer) {
  const ShelfDisc& d = searched_[static_cast<std::size_t>(disc)];
  auto* heading = new QTreeWidgetItem(results_);
  QString title = QString::fromStdString(d.Label.empty() ? d.Location : d.Label);
  if (answer.Status != ShelfDiscStatus::Listed) {
    const QString why = answer.Messages.empty() ? QString() : ProgramText(answer.Messages.back());
    title += QStringLiteral(": ") + (why.isEmpty() ? tr("nothing found") : why);
  }
  heading->setText(0, title);
  QFont bold = results_->font();
  bold.setBold(true);
  heading->setFont(0, bold);
  heading->setData(0, kDiscRole, disc);
  heading->setData(0, kRecNoRole, -1);
  for (const ShelfHitLine& line : answer.Lines) {
    auto* item = new QTreeWidgetItem(results_);
    item->setText(0, ProgramText(line.Text));
    item->setData(0, kDiscRole, disc);
    item->setData(0, kRecNoRole, line.RecNo);
    if (line.RecNo >= 0) ++hitsShown_;
  }
  if (disc + 1 < discs) {
    status_->setText(tr("Searching disc %1 of %2... %3 files found so far").arg(disc + 2).arg(discs).arg(hitsShown_));
  }
}

void ShelfWindow::FinishSearch(bool cancelled) {
  searchButton_->setEnabled(true);
  cancelButton_->setEnabled(false);
  // The first hit is chosen, so that Enter opens it; the focus moves there
  // only from the search field, where the search was started.
  for (int i = 0; i < results_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = results_->topLevelItem(i);
    if (item->data(0, kRecNoRole).toInt() < 0) continue;
    results_->setCurrentItem(item);
    if (searchField_->hasFocus() || searchButton_->hasFocus()) results_->setFocus();
    break;
  }
  status_->setText(cancelled ? tr("Search cancelled: %1 files found on the discs searched").arg(hitsShown_)
                             : tr("%1 files found on %2 discs").arg(hitsShown_).arg(searched_.size()));
}

void ShelfWindow::FindAsYouType(const QString& typed) {
  const std::string text = ProgramBytes(typed.trimmed());
  results_->clear();
  if (text.empty()) {
    status_->clear();
    return;
  }
  // The names are read from the discs in the background; hits come as
  // they do.
  std::size_t total = 0;
  const std::vector<ShelfNameHit> hits = names_.Find(text, kFirstScreen, nullptr);
  total = hits.size();
  int lastDisc = -1;
  for (const ShelfNameHit& hit : hits) {
    if (static_cast<int>(hit.Disc) != lastDisc) {
      lastDisc = static_cast<int>(hit.Disc);
      auto* heading = new QTreeWidgetItem(results_);
      const ShelfDisc& d = namedDiscs_[hit.Disc];
      heading->setText(0, QString::fromStdString(d.Label.empty() ? d.Location : d.Label));
      QFont bold = results_->font();
      bold.setBold(true);
      heading->setFont(0, bold);
      heading->setData(0, kDiscRole, -1 - lastDisc);
      heading->setData(0, kRecNoRole, -1);
    }
    auto* item = new QTreeWidgetItem(results_);
    item->setText(0, ProgramText(hit.Name));
    // A name hit opens as File Find for that very name.
    item->setData(0, kDiscRole, -1 - lastDisc);
    item->setData(0, kRecNoRole, hit.RecNo);
  }
  QString text2 = total >= kFirstScreen ? tr("the first %1 names found").arg(total) : tr("%1 names found").arg(total);
  if (namesDone_ < namesTotal_) text2 += tr(" (reading the names of disc %1 of %2...)").arg(namesDone_ + 1).arg(namesTotal_);
  status_->setText(text2);
}

void ShelfWindow::OpenSelectedDisc() {
  const int row = SelectedRow();
  if (row < 0) return;
  const ShelfDisc& d = model_.DiscAt(row);
  if (!model_.IsReachable(row)) {
    QMessageBox::information(this, tr("Quarnex Shelf"),
                             tr("%1 is not reachable now.").arg(QString::fromStdString(d.Location)));
    return;
  }
  if (hooks_.openDisc) hooks_.openDisc(d);
}

void ShelfWindow::OpenResult(QTreeWidgetItem* item) {
  if (item == nullptr || !hooks_.openResult) return;
  const int disc = item->data(0, kDiscRole).toInt();
  const int recNo = item->data(0, kRecNoRole).toInt();
  if (disc >= 0) {
    hooks_.openResult(searched_[static_cast<std::size_t>(disc)], searchedKind_, searchedText_, recNo);
  } else {
    // A name found while typing: File Find for that name on its disc.
    const ShelfDisc& d = namedDiscs_[static_cast<std::size_t>(-1 - disc)];
    const std::string name = recNo >= 0 ? ProgramBytes(item->text(0)) : ProgramBytes(findField_->text().trimmed());
    hooks_.openResult(d, ShelfSearchKind::FileFind, name, recNo);
  }
}

void ShelfWindow::AddDiscs(bool folder) {
  std::vector<std::string> paths;
  if (folder) {
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Add a Disc Folder or a Folder of Images"));
    if (!dir.isEmpty()) paths.push_back(dir.toStdString());
  } else {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Add Disc Images"), QString(),
        tr("Disc images (*.iso *.ISO *.cue *.CUE *.nrg *.NRG);;All files (*)"));
    for (const QString& f : files) paths.push_back(f.toStdString());
  }
  if (paths.empty() || !hooks_.addDiscs) return;
  status_->setText(tr("Adding discs..."));
  const std::vector<std::string> problems = hooks_.addDiscs(paths);
  Reload();
  if (!problems.empty()) {
    QString text;
    for (const std::string& p : problems) text += QString::fromStdString(p) + QLatin1Char('\n');
    QMessageBox::warning(this, tr("Quarnex Shelf"), text.trimmed());
  }
}

void ShelfWindow::RemoveSelected() {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  const ShelfRead read = ReadShelf(shelfFile_);
  if (read.Status == ShelfReadStatus::Unreadable) {
    QMessageBox::warning(this, tr("Quarnex Shelf"), QString::fromStdString(read.Error));
    return;
  }
  Shelf shelf = read.Contents;
  for (const QModelIndex& index : rows) shelf.Remove(model_.DiscAt(sorted_->mapToSource(index).row()).Location);
  std::string error;
  if (!WriteShelf(shelfFile_, shelf, &error)) QMessageBox::warning(this, tr("Quarnex Shelf"), QString::fromStdString(error));
  Reload();
}

}  // namespace quarnex::qt
