/*
 * Shows a browse window in Qt: the presenter's list calls run through ListingControl into
 * ListingModel, and clicks, keys, menu commands and resizes run back to the presenter. While
 * redraw is off, the first change opens a model reset that stays open until redraw is on again, so
 * the view sees a refill as one step. closed_ guards the way back: once the presenter has been
 * told of the closing, its pointer is null and events arriving before the widget is deleted must
 * not reach it. InstallBrowseViews registers the factories that create this window and the virus
 * information window.
 */
#include "browse/qt/browse_window_view.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/qt/logfont_qfont.hpp"
#include "ui/qt/artwork.hpp"
#include "ui/qt/command_menus.hpp"
#include "ui/qt/ui_text.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"

namespace quarnex::qt {

QVariant ListingModel::data(const QModelIndex& index, int role) const {
  // Roles other than the text get an empty QVariant, which leaves font, colours and alignment to
  // the view.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return lines_[static_cast<std::size_t>(index.row())];
}

// May be called before each change of a refill; only the first call starts the reset, because
// beginResetModel has to be matched by exactly one endResetModel.
void ListingModel::BeginBatch() {
  if (batch_) return;
  batch_ = true;
  beginResetModel();
}

void ListingModel::EndBatch() {
  if (!batch_) return;
  batch_ = false;
  endResetModel();
}

void ListingModel::Clear() {
  // A reset is already open here, and a second pair inside it would end it for the view before the
  // refill is done.
  if (batch_) {
    lines_.clear();
    return;
  }
  beginResetModel();
  lines_.clear();
  endResetModel();
}

// Outside a batch the view is told of the single row before and after the change; inside one the
// open reset covers it. row must lie between 0 and the row count, since it is used unchecked as a
// vector position.
void ListingModel::Insert(int row, QString line) {
  if (!batch_) beginInsertRows(QModelIndex(), row, row);
  lines_.insert(lines_.begin() + row, std::move(line));
  if (!batch_) endInsertRows();
}

// row must be an existing line; DeleteLine checks that before calling.
void ListingModel::Remove(int row) {
  if (!batch_) beginRemoveRows(QModelIndex(), row, row);
  lines_.erase(lines_.begin() + row);
  if (!batch_) endRemoveRows();
}

QString ListingControl::Decode(const std::string& text) const {
  return CatalogText(text, charSet_);
}

int ListingControl::ClientWidth() const {
  // The scroll bar is always there, so the width the lines are wrapped to
  // does not change when a listing grows past one page. The style keeps a
  // margin on both sides of an item's text.
  const int margin = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
  return kSubPixels *
         std::max(0, view_->contentsRect().width() - view_->verticalScrollBar()->sizeHint().width() - margin);
}

int ListingControl::AverageCharWidth() const {
  // The width of "x", as the average character width of a Latin font is
  // defined, to a sixteenth of a pixel: scaled fonts advance by fractions,
  // and whole pixels would let a long line run past the right edge.
  const QFontMetricsF metrics(view_->font());
  const qreal average = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('x')));
  // Both widths carry the factor kSubPixels, so it cancels out when one is divided by the other.
  // For 600 pixels and 7.3 pixels per character, in sixteenths, that is 9600 / 117 = 82
  // characters, which fit; a whole-pixel width of 7 would give 85, which need 620 pixels. Rounding
  // up errs towards shorter lines, and the minimum of 1 keeps the divisor from being zero.
  return std::max(1, static_cast<int>(std::ceil(average * kSubPixels)));
}

// Switching redraw off does not touch the model yet; the reset starts with the first change. An
// off and on pair with no change between them thus causes no reset, which would cost the view its
// selection.
void ListingControl::SetRedraw(bool on) {
  redraw_ = on;
  if (on) model_->EndBatch();
}

void ListingControl::Clear() {
  if (!redraw_) model_->BeginBatch();
  model_->Clear();
}

void ListingControl::AddLine(const std::string& text) {
  if (!redraw_) model_->BeginBatch();
  model_->Insert(LineCount(), Decode(text));
}

void ListingControl::DeleteLine(int index0) {
  if (index0 < 0 || index0 >= LineCount()) return;
  if (!redraw_) model_->BeginBatch();
  model_->Remove(index0);
}

void ListingControl::InsertLine(int index0, const std::string& text) {
  if (!redraw_) model_->BeginBatch();
  model_->Insert(std::clamp(index0, 0, LineCount()), Decode(text));
}

// A line counts only when it is both current and selected, because the view can have a current
// line that is not selected.
int ListingControl::Selection() const {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid() || !view_->selectionModel()->isSelected(current)) return -1;
  return current.row();
}

void ListingControl::SetSelection(int index0) {
  // selectionChanged is delivered during the calls below, so the flag has to be up around them;
  // otherwise the presenter would be told of its own selection as if the user had made it.
  programmatic_ = true;
  if (index0 >= 0 && index0 < LineCount()) {
    const QModelIndex index = model_->index(index0);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(index);
  } else {
    view_->selectionModel()->clear();
  }
  programmatic_ = false;
}

BrowseWindowView::BrowseWindowView(QWidget* owner, WindowId id, BrowseWindow& presenter)
    : QWidget(owner, Qt::Window),
      id_(id),
      presenter_(&presenter),
      menuBar_(new QMenuBar(this)),
      client_(new QWidget(this)),
      list_(new QListView(client_)),
      model_(new ListingModel(this)),
      control_(list_, model_),
      helpCursor_(HelpModeCursor()) {
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowIcon(ArtworkIcon(QStringLiteral("BROWSER")));
  setWindowTitle(CaptionText(kBrowseCaption));
  BuildMenu();

  // setModel gives the list a new selection model, so it has to come before the connection to
  // selectionModel() further down.
  list_->setModel(model_);
  list_->setProperty(kControlIdProperty, kBrowseListId);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTextElideMode(Qt::ElideNone);
  list_->setWordWrap(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->installEventFilter(this);
  // The selection, not the current line: a mouse press moves the current
  // line before it selects it, and in between no line is selected.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!closed_ && !control_.Programmatic()) presenter_->OnControl(*this, kBrowseListId, ControlEvent::SelectionChanged);
  });
  connect(list_, &QListView::doubleClicked, this, [this] {
    if (!closed_) presenter_->OnControl(*this, kBrowseListId, ControlEvent::DoubleClicked);
  });

  QWidget* previous = list_;
  for (const BrowseButton& b : kBrowseButtons) {
    auto* button = new QPushButton(ProgramText(b.text), client_);
    button->setProperty(kControlIdProperty, b.id);
    button->setAutoDefault(false);
    button->installEventFilter(this);
    const int command = b.id;
    connect(button, &QPushButton::clicked, this, [this, command] { Command(command); });
    buttons_.insert(b.id, button);
    // Tab goes from the list through the buttons in their order, as in a dialog.
    setTabOrder(previous, button);
    previous = button;
  }
  list_->setFocus();
  // Smaller, the row of buttons would be cut off.
  setMinimumSize(kMinimumBrowseClientWidth, menuBar_->sizeHint().height() + kMinimumBrowseClientHeight);
}

// A window destroyed without being closed first, for example along with its owner, still reports
// its end to the presenter.
BrowseWindowView::~BrowseWindowView() {
  if (!closed_) Closed(kIdCancel);
}

void BrowseWindowView::BuildMenu() {
  CommandMenuHooks hooks;
  hooks.run = [this](int command) { Command(command); };
  // The menus exist until the widget is deleted, which is later than Closed, so these hooks have
  // to cope with a null presenter_.
  hooks.helpMode = [this] { return presenter_ != nullptr && presenter_->HelpMode(); };
  hooks.helpKey = [this](bool shift) { return !closed_ && presenter_->OnMenuHelpKey(shift); };
  menus_ = new CommandMenus(menuBar_, BrowseMenu(), std::move(hooks));
}

void BrowseWindowView::Open() {
  presenter_->OnOpen(*this);
  // OnOpen may already have closed the window, which must then not be shown, or have shown it
  // itself.
  if (closed_) return;
  if (!isVisible()) ShowRestored();
}

void BrowseWindowView::Command(int id) {
  if (closed_) return;
  presenter_->OnCommand(*this, id);
}

// The state is changed before OnClosed is called, so whatever the presenter does in there finds
// the window closed and cannot cause a second report. The local copy is needed because presenter_
// is null by then.
void BrowseWindowView::Closed(int result) {
  closed_ = true;
  BrowseWindow* presenter = presenter_;
  presenter_ = nullptr;
  if (presenter != nullptr) presenter->OnClosed(result);
}

void BrowseWindowView::SetCaption(const std::string& caption) { setWindowTitle(CaptionText(caption)); }

std::string BrowseWindowView::Text(int control) const {
  if (QPushButton* b = Button(control)) return ProgramBytes(b->text());
  return {};
}

void BrowseWindowView::SetText(int control, const std::string& text) {
  // A button's "&" is shown as it is, not taken as a mnemonic.
  if (QPushButton* b = Button(control)) b->setText(ProgramText(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void BrowseWindowView::SetHostText(int control, const std::string& utf8) {
  if (QPushButton* b = Button(control)) b->setText(QString::fromStdString(utf8));
}

void BrowseWindowView::SetEnabled(int control, bool on) {
  if (QPushButton* b = Button(control)) b->setEnabled(on);
}

void BrowseWindowView::SetFocus(int control) {
  if (control == kBrowseListId) {
    list_->setFocus();
  } else if (QPushButton* b = Button(control)) {
    b->setFocus();
  }
}

int BrowseWindowView::Selection(int control) const { return control == kBrowseListId ? control_.Selection() : -1; }

void BrowseWindowView::SetSelection(int control, int index) {
  if (control == kBrowseListId) control_.SetSelection(index);
}

void BrowseWindowView::Close(int result) {
  if (closed_) return;
  Closed(result);
  hide();
  // The presenter can call Close from inside one of this window's own handlers, such as Command,
  // so the widget has to outlive the current call; deletion waits for the event loop.
  deleteLater();
}

// Lines are decoded when they are added, so those already in the model keep their text until they
// are filled in again.
void BrowseWindowView::SetListFont(const LogFont& font) {
  list_->setFont(LogFontToQFont(font));
  control_.SetCharSet(font.CharSet);
}

void BrowseWindowView::SetGeometry(int control, const Rect& rect) {
  if (control == kWindowGeometry) {
    move(rect.left, rect.top);
    resize(rect.width, rect.height);
    return;
  }
  // The list and the buttons are children of client_, so their positions count from below the menu
  // bar, in the same coordinates as the ClientRect given to OnResize.
  QWidget* w = control == kBrowseListId ? static_cast<QWidget*>(list_) : static_cast<QWidget*>(Button(control));
  if (w != nullptr) w->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

void BrowseWindowView::ShowHelpCursor(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{this, list_->viewport()}) {
    if (on) {
      w->setCursor(helpCursor_);
    } else {
      w->unsetCursor();
    }
  }
}

void BrowseWindowView::ShowRestored() {
  showNormal();
  raise();
  activateWindow();
}

void BrowseWindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  // client_ needs its new size before OnResize, which passes that size on: a window 420 high with
  // a menu bar of 22 reports 398.
  client_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
  if (!closed_) presenter_->OnResize(ClientRect{0, 0, client_->width(), client_->height()});
}

// Returns whether the presenter took the key; if not, it goes on to the usual Qt handling.
bool BrowseWindowView::Key(QKeyEvent* event) {
  if (closed_) return false;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (event->key() == Qt::Key_F1) return presenter_->OnKey(BrowseWindow::Key::F1, shift);
  if (event->key() == Qt::Key_Escape) return presenter_->OnKey(BrowseWindow::Key::Escape, shift);
  return false;
}

void BrowseWindowView::keyPressEvent(QKeyEvent* event) {
  if (!Key(event)) QWidget::keyPressEvent(event);
}

bool BrowseWindowView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || closed_) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The list and the buttons pass F1 (and Esc of help mode) on to the window.
  if (key->key() == Qt::Key_F1 || (key->key() == Qt::Key_Escape && presenter_->HelpMode())) return Key(key);
  // Enter on a line runs its action as a double-click does; on a focused
  // button it presses that button, as in a dialog.
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Enter on the number pad arrives with KeypadModifier set and would fail the test for no
  // modifiers; Enter with Shift, Ctrl or Alt is still left to the widget.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (enter && mods == Qt::NoModifier) {
    if (watched == list_) {
      presenter_->OnControl(*this, kBrowseListId, ControlEvent::DoubleClicked);
      return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr && button->isEnabled()) {
      button->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Closing by the title bar counts as Cancel. Accepting the event lets WA_DeleteOnClose delete the
// widget, and as closed_ is set by then, the destructor does not report again.
void BrowseWindowView::closeEvent(QCloseEvent* event) {
  if (!closed_) Closed(kIdCancel);
  event->accept();
}

ScreenSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return ScreenSize{1024, 768};
  return ScreenSize{screen->size().width(), screen->size().height()};
}

void InstallBrowseViews(QtUi& ui) {
  ui.RegisterView(kBrowseWindowView, [](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                        const WindowRequest&) -> QWidget* {
    auto* browse = dynamic_cast<BrowseWindow*>(&presenter);
    if (browse == nullptr) {
      // No window will open, but the presenter is still told that it has ended.
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* view = new BrowseWindowView(owner, id, *browse);
    // Open runs presenter code that may end the window; should the widget be gone afterwards, the
    // QPointer is null and the caller gets no dangling pointer.
    QPointer<BrowseWindowView> alive(view);
    view->Open();
    return alive.data();
  });
  // The virus information window: a fixed pop-up at 100, 100.
  ui.RegisterView(kVirusInfoResource, [](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                         const WindowRequest&) -> QWidget* {
    auto content = LoadTemplate(kVirusInfoResource);
    if (!content) {
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* window = new TemplateWindow(owner, id, presenter, std::move(content), false);
    QPointer<TemplateWindow> alive(window);
    window->move(VirusInfoWindow::kLeft, VirusInfoWindow::kTop);
    window->Open();
    // window itself must not be used before this test. The size is fixed only now, at whatever it
    // is after opening.
    if (!alive) return nullptr;
    window->setFixedSize(window->size());
    return window;
  });
}

}  // namespace quarnex::qt
