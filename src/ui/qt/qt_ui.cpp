#include "ui/qt/qt_ui.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/image_sectors.hpp"
#include "ui/qt/dialog_frame.hpp"
#include "ui/qt/help_window.hpp"
#include "ui/qt/ui_text.hpp"
#include "ui/qt/template_window.hpp"
#include "ui/qt/wait_window.hpp"

namespace quarnex::qt {
namespace {

constexpr int kProgressFrameMs = 16;
// A window manager's caption beside the text: icon, close box and margins.
constexpr int kCaptionDecorations = 96;

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::None: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::StandardButton escapeButton;
};

ButtonSet ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case MessageButtons::OkCancel:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel};
    case MessageButtons::RetryCancel:
      return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

int ResultOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    case QMessageBox::Retry: return kIdRetry;
    default: return kIdCancel;
  }
}

// A static dialog: the request's fields go in by control id, and every push
// button ends it with its id and what the controls hold.
class FieldsPresenter : public WindowPresenter {
 public:
  FieldsPresenter(const DialogRequest& request, UiSeam& ui) : request_(request), ui_(ui) {}
  DialogResponse response;

  void OnOpen(WindowView& view) override {
    auto& window = dynamic_cast<TemplateWindow&>(view);
    for (const auto& [id, value] : request_.fields) {
      QWidget* w = window.Control(id);
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (button != nullptr && button->isCheckable()) {
        view.SetChecked(id, FieldChecked(request_.fields, id));
      } else {
        view.SetText(id, value);
      }
    }
    response.fields = request_.fields;
  }
  void OnCommand(WindowView& view, int id) override {
    auto& window = dynamic_cast<TemplateWindow&>(view);
    // A Help button of a template (its "helpContext" property) shows its
    // topic and leaves the dialog open with what the person typed.
    if (QWidget* button = window.Control(id)) {
      if (const QVariant context = button->property(kHelpContextProperty); context.isValid()) {
        ui_.ShowHelp(context.toInt());
        return;
      }
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
      const int control = ControlIdOf(w);
      if (control < 0) continue;
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (button != nullptr && button->isCheckable()) {
        SetFieldChecked(response.fields, control, button->isChecked());
      } else if (button == nullptr) {
        response.fields[control] = view.Text(control);
      }
    }
    response.result = id;
    view.Close(id);
  }

 private:
  const DialogRequest& request_;
  UiSeam& ui_;
};

}  // namespace

namespace {

// Paints what changed without taking the person's input meanwhile.
void PaintNow(QWidget* w) {
  if (w != nullptr) w->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace


QtUi::QtUi() = default;

QtUi::~QtUi() {
  for (auto& [id, window] : progress_) delete window.data();
}

namespace {

// Qt's own file dialog (where the desktop offers none) cuts its Size, Type
// and Date columns at its first width ("144...MiB"): they take what their
// texts need, the name column the rest, in a window wide enough for both.
void FitFileColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>();
  if (list == nullptr) return;  // the desktop's dialog
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  for (int column = 0; column < header->count(); ++column) {
    header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  dialog.resize(std::max(dialog.width(), dialog.fontMetrics().averageCharWidth() * 130), dialog.height());
}

}  // namespace

int QtUi::Exec(QDialog& dialog, WindowId id) {
  if (auto* files = qobject_cast<QFileDialog*>(&dialog)) FitFileColumns(*files);
  if (id == kNoWindow) id = nextWindow_++;
  windows_[id] = &dialog;
  const int result = dialog.exec();
  windows_.erase(id);
  return result;
}

bool QtUi::Knows(const QWidget* window) const {
  if (window == nullptr) return false;
  if (window == help_.get()) return true;
  for (const auto& [id, known] : windows_)
    if (known.data() == window) return true;
  for (const auto& [id, known] : progress_)
    if (known.data() == window) return true;
  // A view shows from inside its factory, before the seam has it.
  const auto* view = dynamic_cast<const WindowView*>(window);
  return view != nullptr && building_ != kNoWindow && view->Id() == building_;
}

void QtUi::SetMainWindow(QWidget* window) { windows_[kMainWindow] = window; }

void QtUi::CloseAllWindows() {
  std::vector<WindowId> ids;
  for (const auto& [id, widget] : windows_)
    if (id != kMainWindow) ids.push_back(id);
  for (const WindowId id : ids) CloseWindow(id);
}

QWidget* QtUi::WidgetOf(WindowId id) const {
  const auto it = windows_.find(id);
  if (it != windows_.end() && it->second) return it->second.data();
  const auto main = windows_.find(kMainWindow);
  return main != windows_.end() ? main->second.data() : nullptr;
}

namespace {

int CaptionRoom(const QString& caption) {
  // The window manager draws the caption in a bold font beside the window's
  // icon and close box; a box narrower than that shows it cut ("Exp…ed").
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + kCaptionDecorations;
}

}  // namespace

int QtUi::ShowMessage(const MessageRequest& request) {
  QWidget* owner = WidgetOf(request.owner);
  QMessageBox box(owner);
  box.setTextFormat(Qt::PlainText);
  if (request.hostText) {
    box.setWindowTitle(EscapeWindowTitle(QString::fromStdString(request.caption)));
    box.setText(QString::fromStdString(request.text));
  } else {
    box.setWindowTitle(CaptionText(request.caption));
    box.setText(MessageText(request.text));
  }
  box.setIcon(IconOf(request.icon));
  const ButtonSet set = ButtonsOf(request.buttons);
  box.setStandardButtons(set.buttons);
  box.setDefaultButton(set.defaultButton);
  box.setEscapeButton(set.escapeButton);
  // A message box sizes itself to its text: a spacer keeps it as wide as its caption.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(CaptionRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  // Modal on the whole program, as a message box of the system is: a box
  // only window-modal on an owner that is not the active window (the
  // fatal-I/O report, owned by the main window, comes while a browse window
  // works) takes no key or click under a window manager.
  box.setWindowModality(Qt::ApplicationModal);
  // After the modality: QMessageBox sets its window flags anew there.
  box.setWindowFlags(kDialogFrame);
  // The box takes the keyboard when it shows, so that Enter answers it also
  // when the window manager left the focus where it was (the fatal-I/O
  // report comes while another window is busy).
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  return ResultOf(Exec(box));
}

std::optional<std::string> QtUi::InputLine(const std::string& caption, const std::string& prompt,
                                           const std::string& initial, WindowId owner) {
  QDialog dialog(WidgetOf(owner), kDialogFrame);
  dialog.setWindowTitle(CaptionText(caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(MessageText(prompt), &dialog);
  label->setTextFormat(Qt::PlainText);
  auto* edit = new QLineEdit(ProgramText(initial), &dialog);
  edit->setMaxLength(static_cast<int>(kInputLineLength));
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  dialog.setWindowModality(Qt::WindowModal);
  if (Exec(dialog) != QDialog::Accepted) return std::nullopt;
  return ProgramBytes(edit->text());
}

DialogResponse QtUi::RunDialog(const DialogRequest& request) {
  FieldsPresenter presenter(request, *this);
  presenter.response = DialogResponse{kIdCancel, request.fields};
  RunModal(WindowRequest{request.resource, request.owner, {}}, presenter);
  return presenter.response;
}

ProgressId QtUi::AddProgress(WaitWindow* window) {
  const ProgressId id = nextProgress_++;
  progress_[id] = window;
  return id;
}

ProgressId QtUi::OpenProgress(ResourceId resource, const std::string& caption, const std::string& text,
                              WindowId owner) {
  WaitWindow* window = nullptr;
  if (resource == ResourceId::PleaseWait) {
    window = WaitWindow::PleaseWait(WidgetOf(owner), ProgramText(caption), MessageText(text), {});
  } else if (auto content = LoadTemplate(resource)) {
    window = new WaitWindow(WidgetOf(owner), ProgramText(caption), std::move(content), {});
  } else {
    window = new WaitWindow(WidgetOf(owner), ProgramText(caption), MessageText(text), {});
  }
  const ProgressId id = AddProgress(window);
  window->ShowWhenDue();
  PaintNow(window);
  return id;
}

ProgressId QtUi::OpenCancellableProgress(const CancellableProgress& request) {
  const WaitWindow::Behaviour behaviour{true, progressShowDelayMs_, request.workInCallersThread};
  QWidget* owner = WidgetOf(request.owner);
  WaitWindow* window = nullptr;
  if (request.resource == ResourceId::PleaseWait) {
    window = WaitWindow::PleaseWait(owner, ProgramText(request.caption), MessageText(request.text), behaviour);
  } else if (auto content = LoadTemplate(request.resource)) {
    window = new WaitWindow(owner, ProgramText(request.caption), std::move(content), behaviour);
  } else {
    window = new WaitWindow(owner, ProgramText(request.caption), MessageText(request.text), behaviour);
  }
  return AddProgress(window);
}

void QtUi::SetProgressText(ProgressId id, int controlId, const std::string& text) {
  const auto it = progress_.find(id);
  if (it == progress_.end() || !it->second) return;
  WaitWindow* window = it->second.data();
  window->SetField(controlId, ProgramText(text));
  window->ShowWhenDue();
  // A screen shows no more than a frame each 16 ms; painting every one of
  // a scan's thousand counter steps would cost more than the scan.
  if (window->SincePaint().isValid() && window->SincePaint().elapsed() < kProgressFrameMs) return;
  window->SincePaint().start();
  if (window->isVisible()) PaintNow(window);
}

bool QtUi::ProgressCancelled(ProgressId id) {
  const auto it = progress_.find(id);
  if (it == progress_.end() || !it->second) return false;
  QPointer<WaitWindow> window = it->second;
  window->ShowWhenDue();
  // Work in this thread lets the Cancel button be pressed between its
  // blocks (once a frame is enough); the shown window is application-modal,
  // so no other window takes input meanwhile. Work on a thread of its own
  // has the event loop running already.
  if (!window->HoldsInput()) return window->Cancelled();
  if (window->SincePump().isValid() && window->SincePump().elapsed() < kProgressFrameMs) return window->Cancelled();
  window->SincePump().start();
  if (window->isVisible()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return window && window->Cancelled();
}

QWidget* QtUi::ProgressWidget(ProgressId id) const {
  const auto it = progress_.find(id);
  return it == progress_.end() ? nullptr : it->second.data();
}

void QtUi::CloseProgress(ProgressId id) {
  const auto it = progress_.find(id);
  if (it == progress_.end()) return;
  delete it->second.data();
  progress_.erase(it);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

QString FirstChosen(const QFileDialog& dialog) {
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace

std::optional<std::string> QtUi::SaveFileName(const std::string& caption, const std::string& initialName,
                                              const DosSystem& dos, WindowId owner) {
  // The name where the DOS view puts it: in the current directory, or
  // where a path that was asked for again points.
  QString start = ProgramText(initialName);
  if (const auto host = dos.ResolveForCreate(initialName)) start = QString::fromStdString(host->string());
  QFileDialog dialog(WidgetOf(owner), CaptionText(caption), start);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // An export appends to a listing that exists: a question to replace it would promise otherwise.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QString chosen = Exec(dialog) == QDialog::Accepted ? FirstChosen(dialog) : QString();
  if (chosen.isEmpty()) return std::nullopt;
  return dos.ToDosPath(chosen.toStdString());
}

std::optional<std::filesystem::path> QtUi::PickFolder(const std::string& caption, const std::filesystem::path& start,
                                                      WindowId owner) {
  QFileDialog dialog(WidgetOf(owner), CaptionText(caption), QString::fromStdString(start.string()));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  const QString chosen = Exec(dialog) == QDialog::Accepted ? FirstChosen(dialog) : QString();
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

std::vector<std::filesystem::path> QtUi::PickFiles(const std::string& caption, const std::string& filter,
                                                   WindowId owner) {
  QFileDialog dialog(WidgetOf(owner), CaptionText(caption), QString(), QString::fromStdString(filter));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  std::vector<std::filesystem::path> chosen;
  if (Exec(dialog) != QDialog::Accepted) return chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.emplace_back(file.toStdString());
  return chosen;
}

namespace {

bool IsImageFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && HasDiscImageExtension(path.toStdString());
}

// A folder dialog that also takes a disc image file (.iso, BIN/CUE, .nrg): Qt's own folder mode lists
// the images (by its name filter) but only ever accepts a folder.
class DiscPickDialog : public QFileDialog {
 public:
  explicit DiscPickDialog(QWidget* parent) : QFileDialog(parent, kDialogFrame) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setNameFilter(QStringLiteral("Folders and disc images (%1)").arg(QString::fromLatin1(kDiscImagePatterns)));
    setLabelText(QFileDialog::Accept, QStringLiteral("&Choose"));
    if (auto* box = findChild<QDialogButtonBox*>()) open_ = box->button(QDialogButtonBox::Open);
    if (open_ != nullptr) open_->installEventFilter(this);
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
      if (open_ != nullptr && IsImageFile(path)) open_->setEnabled(true);
    });
  }

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && IsImageFile(files.first())) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The folder mode disables the button on a file; an image keeps it usable.
    if (watched == open_ && event->type() == QEvent::EnabledChange && !open_->isEnabled()) {
      const QStringList files = selectedFiles();
      if (!files.isEmpty() && IsImageFile(files.first())) open_->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  QPushButton* open_ = nullptr;
};

}  // namespace

std::optional<std::filesystem::path> QtUi::PickDisc(const std::string& caption, const std::filesystem::path& start,
                                                    WindowId owner) {
  DiscPickDialog dialog(WidgetOf(owner));
  dialog.setWindowTitle(CaptionText(caption));
  dialog.setDirectory(QString::fromStdString(start.string()));
  if (Exec(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  return std::filesystem::path(files.first().toStdString());
}

HelpWindow& QtUi::HelpNow() {
  if (!help_) help_ = std::make_unique<HelpWindow>();
  return *help_;
}

void QtUi::ShowHelp(int context) { HelpNow().ShowContext(context); }

void QtUi::ShowHelpIndex() { HelpNow().ShowIndex(); }

void QtUi::QuitHelp() {
  if (help_) help_->Quit();
}

int QtUi::RunModal(const WindowRequest& request, WindowPresenter& presenter) {
  if (const auto factory = views_.find(request.resource); factory != views_.end()) {
    const WindowId id = nextWindow_++;
    const WindowId outer = std::exchange(building_, id);
    QPointer<QWidget> view = factory->second(WidgetOf(request.owner), id, presenter, request);
    building_ = outer;
    if (!view) return kIdCancel;
    auto* dialog = qobject_cast<QDialog*>(view.data());
    if (dialog == nullptr) {
      qWarning("quarnex: the view of %s cannot run modally", std::string(ResourceName(request.resource)).c_str());
      if (auto* window = dynamic_cast<WindowView*>(view.data())) window->Close(kIdCancel);
      delete view.data();
      return kIdCancel;
    }
    const int result = Exec(*dialog, id);
    // Its destructor tells the presenter, if nothing closed it before.
    delete view.data();
    return result;
  }
  auto content = LoadTemplate(request.resource);
  if (!content) {
    qWarning("quarnex: no dialog template %s", std::string(ResourceName(request.resource)).c_str());
    presenter.OnClosed(kIdCancel);
    return kIdCancel;
  }
  const WindowId id = nextWindow_++;
  TemplateWindow window(WidgetOf(request.owner), id, presenter, std::move(content), true);
  if (!request.caption.empty()) window.SetCaption(request.caption);
  // Known while its presenter sets it up too: what OnOpen shows is owned by it.
  windows_[id] = &window;
  if (window.PrepareModal()) Exec(window, id);
  windows_.erase(id);
  return window.FinishModal();
}

WindowId QtUi::OpenWindow(const WindowRequest& request, WindowPresenter& presenter) {
  QWidget* owner = WidgetOf(request.owner);
  const WindowId id = nextWindow_++;
  if (const auto factory = views_.find(request.resource); factory != views_.end()) {
    const WindowId outer = std::exchange(building_, id);
    QWidget* view = factory->second(owner, id, presenter, request);
    building_ = outer;
    if (view == nullptr) return kNoWindow;
    windows_[id] = view;
    return id;
  }
  auto content = LoadTemplate(request.resource);
  if (!content) {
    qWarning("quarnex: no view for %s", std::string(ResourceName(request.resource)).c_str());
    presenter.OnClosed(kIdCancel);
    return kNoWindow;
  }
  auto* window = new TemplateWindow(owner, id, presenter, std::move(content), false);
  if (!request.caption.empty()) window->SetCaption(request.caption);
  windows_[id] = window;
  window->Open();
  return window->IsClosed() ? kNoWindow : id;
}

void QtUi::CloseWindow(WindowId window) {
  const auto it = windows_.find(window);
  if (it == windows_.end() || window == kMainWindow) return;
  QPointer<QWidget> widget = it->second;
  windows_.erase(it);
  if (!widget) return;
  if (auto* view = dynamic_cast<WindowView*>(widget.data())) {
    view->Close(kIdCancel);
  } else {
    widget->close();
  }
}

void QtUi::EndProgram(int exitCode) {
  if (beforeEnd_) beforeEnd_();
  QuitHelp();
  // Qt's own objects are not torn down here: the core ends the program from
  // deep inside a command, with windows and dialogs still open.
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace quarnex::qt
