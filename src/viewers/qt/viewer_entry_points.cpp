#include "viewers/qt/viewer_entry_points.hpp"

#include <sys/statvfs.h>

#include <QPointer>

#include "platform/drive_map.hpp"
#include "viewers/qt/bitmap_viewer_window.hpp"
#include "viewers/qt/qt_audio_output.hpp"
#include "viewers/qt/text_reader_window.hpp"
#include "viewers/qt/wave_player_window.hpp"

namespace quarnex::qt {
namespace {

WindowId NewWindowId(ViewerHost& host) {
  static WindowId next = 1000;
  return host.newWindowId ? host.newWindowId() : next++;
}

void Created(ViewerHost& host, WindowId id, QWidget* window) {
  if (host.windowCreated) host.windowCreated(id, window);
}

std::int64_t FreeSpaceOfHostFolder(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

BitmapViewerWindow* NewViewerWindow(ViewerHost& host, const std::string& title) {
  const WindowId id = NewWindowId(host);
  auto* window = new BitmapViewerWindow(host.ui, id, title, host.mainWindow);
  Created(host, id, window);
  window->show();
  return window;
}

AudioOutput& Audio(ViewerHost& host) {
  if (host.audio) return *host.audio;
  static QtAudioOutput output;
  return output;
}

}  // namespace

BitmapViewerWindow* ShowBitmapFile(ViewerHost& host, std::string_view dosPath) {
  QPointer<BitmapViewerWindow> window = NewViewerWindow(host, std::string(kBmpViewerTitle));
  window->Presenter().LoadBitmapFile(host.run.Dos, host.budget.value_or(host.run.Memory), dosPath);
  return window && !window->Presenter().WindowClosed() ? window.data() : nullptr;
}

GifViewResult ViewGifInternally(ViewerHost& host, std::string_view dosPath) {
  GifViewServices services{host.ui,
                           host.run.Dos,
                           host.temp,
                           host.launcher,
                           host.pictconv,
                           host.budget.value_or(host.run.Memory),
                           FreeSpaceOfHostFolder,
                           [&host](const std::string& title) -> BitmapViewerPresenter* {
                             return &NewViewerWindow(host, title)->Presenter();
                           }};
  return ViewGifInternally(services, dosPath);
}

namespace {

WavPlayServices PlayServices(ViewerHost& host) {
  const WindowId id = NewWindowId(host);
  return WavPlayServices{host.ui, host.run.Dos, Audio(host), host.temp,
                         [&host, id](WavPlayerPresenter& presenter) -> std::unique_ptr<WavPlayerView> {
                           auto window = std::make_unique<WavPlayerWindow>(presenter, host.mainWindow);
                           Created(host, id, window.get());
                           return window;
                         },
                         id};
}

}  // namespace

PlayResult PlayWaveFile(ViewerHost& host, std::string_view dosPath) {
  WavPlayServices services = PlayServices(host);
  return PlayWavFile(services, dosPath);
}

PlayResult PlayVocFile(ViewerHost& host, std::string_view dosPath) {
  WavPlayServices services = PlayServices(host);
  return PlayVocFile(services, dosPath);
}

TextReaderWindow* OpenTextReader(ViewerHost& host, std::string_view dosPath) {
  const WindowId id = NewWindowId(host);
  auto presenter = std::make_unique<TextReaderPresenter>(host.ui, id, std::string(dosPath),
                                                         host.run.Settings.TextReaderFont.CharSet);
  presenter->Load(host.run.Dos);
  auto* window = new TextReaderWindow(std::move(presenter), host.run.Settings.TextReaderFont, host.mainWindow);
  Created(host, id, window);
  window->show();
  return window;
}

}  // namespace quarnex::qt
