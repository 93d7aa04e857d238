#include "actions/qt/desktop_actions.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>

#include "actions/archive_dialogs.hpp"
#include "platform/drive_map.hpp"
#include "platform/host_copy.hpp"
#include "ui/qt/ui_text.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "ui/qt/logfont_qfont.hpp"
#include "viewers/qt/text_reader_window.hpp"

namespace quarnex::qt {
namespace {

constexpr std::string_view kProgramNotFound = "Ext. program not found: ";
constexpr std::string_view kCannotEnterFolder = "There is a problem with accessing the file on your CD-ROM disc.";

std::string FolderOf(std::string_view filePath) {
  const std::size_t cut = filePath.rfind('\\');
  return cut == std::string_view::npos ? std::string() : std::string(filePath.substr(0, cut));
}

}  // namespace

void PortPrograms::RunExternal(std::string_view command, std::string_view filePath, bool wait) {
  (void)wait;  // the port always waits, so the file outlives the program either way
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < command.size()) {
    const std::size_t end = command.find(' ', at);
    const std::string_view word = command.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!word.empty()) words.emplace_back(word);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  const std::string program = words.empty() ? std::string() : words.front();
  // Files on a disc image have no host path: the program and the file are
  // run from host copies, which live until the program has ended.
  const auto programCopy = program.empty() ? std::nullopt : HostCopy::Make(dos_, program).TakeValue();
  std::error_code ec;
  if (!programCopy || !std::filesystem::is_regular_file(programCopy->Path(), ec)) {
    ShowMessage(ui_, std::string(kProgramNotFound) + program, "Error");
    return;
  }
  if (programCopy->IsTemporary()) {
    std::filesystem::permissions(programCopy->Path(), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, ec);
  }
  std::string folder = FolderOf(filePath);
  if (folder.size() == 2) folder += "\\";  // "D:" is the root of D:
  const auto fileCopy = HostCopy::Make(dos_, filePath);
  const auto dir = fileCopy && fileCopy->IsTemporary() ? std::optional(fileCopy->Path().parent_path())
                                                       : dos_.ResolveExisting(folder);
  if (!dir || !fileCopy) {
    ShowMessage(ui_, std::string(kCannotEnterFolder), "Error", MessageIcon::Exclamation);
    return;
  }
  std::vector<std::string> args(words.begin() + 1, words.end());
  args.push_back(fileCopy->Path().string());
  runner_.RunAndWait(programCopy->Path(), args, *dir);
}

void PortPrograms::PlayGlFile(std::string_view filePath, bool wait) {
  const std::size_t cut = filePath.rfind('\\');
  const std::string program =
      (cut == std::string_view::npos ? std::string() : std::string(filePath.substr(0, cut + 1))) + "GRASPRT.EXE";
  RunExternal(program, filePath, wait);
}

RunOutcome QProcessRunnerPort::RunAndWait(const std::filesystem::path& program,
                                          const std::vector<std::string>& arguments,
                                          const std::filesystem::path& workingDirectory) {
  QProcess process;
  process.setProgram(QString::fromStdString(program.string()));
  QStringList args;
  for (const auto& a : arguments) args << QString::fromStdString(a);
  process.setArguments(args);
  process.setWorkingDirectory(QString::fromStdString(workingDirectory.string()));
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  bool quit = false;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] {
    quit = true;
    loop.quit();
  });
  process.start();
  if (!process.waitForStarted()) return RunOutcome::StartFailed;
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (quit) {
    process.kill();
    process.waitForFinished(1000);
    return RunOutcome::QuitRequested;
  }
  return RunOutcome::Ended;
}

PleaseWait::PleaseWait(QWidget* owner) : owner_(owner) {}
PleaseWait::~PleaseWait() { Close(); }

void PleaseWait::Show(const std::string& caption, const std::string& text) {
  Close();
  window_ = new QWidget(owner_, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  window_->setAttribute(Qt::WA_DeleteOnClose);
  window_->setWindowTitle(CaptionText(caption));
  window_->move(100, 100);
  window_->resize(200, 100);
  auto* label = new QLabel(ProgramText(text), window_);
  label->setGeometry(8, 12, 174, 50);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  window_->show();
  window_->repaint();
}

void PleaseWait::Close() {
  if (window_ == nullptr) return;
  window_->close();
  window_ = nullptr;
}

QFont ListFont(const LogFont& browseFont) {
  QFont font = LogFontToQFont(browseFont);
  // The columns line up only in a fixed-pitch font: a stored face this host
  // lacks gets the host's fixed font of the same size.
  if ((browseFont.PitchAndFamily & 0x03) == kFixedPitch && !QFontInfo(font).fixedPitch()) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font.pixelSize() > 0) fixed.setPixelSize(font.pixelSize());
    fixed.setBold(font.bold());
    fixed.setItalic(font.italic());
    font = fixed;
  }
  return font;
}

void RegisterArchiveViews(QtUi& ui, const Settings& settings) {
  ui.RegisterView(kArchiveContentsResource, [&settings](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                                        const WindowRequest&) -> QWidget* {
    auto content = LoadTemplate(kArchiveContentsResource);
    if (!content) {
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* window = new TemplateWindow(owner, id, presenter, std::move(content), false);
    if (auto* list = qobject_cast<QListWidget*>(window->Control(kArchiveList))) {
      list->setFont(ListFont(settings.BrowseFont));
      list->setUniformItemSizes(true);
    }
    window->Open();
    return window->IsClosed() ? nullptr : window;
  });
}

namespace {

ExternalPrograms& ProgramsOf(std::optional<RunnerPrograms>& runner, PortPrograms& port) {
  if (runner) return *runner;
  return port;
}

}  // namespace

DesktopActions::DesktopActions(QtUi& ui, DosSystem& dos, Settings& settings, CatalogStore& store,
                               ViewerHost& host, ProgramRunner* runner)
    : viewers(host),
      portPrograms(ui, dos, host.runner),
      runnerPrograms(runner != nullptr ? std::optional<RunnerPrograms>(std::in_place, *runner) : std::nullopt),
      wait(host.mainWindow),
      actions(ActionServices{ui, dos, settings, store, viewers, ProgramsOf(runnerPrograms, portPrograms), unzip,
                             wait, {}}) {
  RegisterArchiveViews(ui, settings);
  // The viewers' windows are the seam's too: their message boxes find them
  // as owners, and they close with the main window.
  if (!host.newWindowId) host.newWindowId = [&ui] { return ui.NewWindowId(); };
  if (!host.windowCreated) host.windowCreated = [&ui](WindowId id, QWidget* window) { ui.AdoptWindow(id, window); };
}

}  // namespace quarnex::qt
