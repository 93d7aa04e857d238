/*
 * Hands each viewer the services it needs out of one ViewerHost and passes the DOS path on.
 * InstallViewerViews has to run before the other calls, because windows open through the views it
 * registers. Bitmap and text presenters stay owned by host.windows, so callers get plain pointers
 * that they must not delete.
 */
#include "viewers/qt/viewer_entry_points.hpp"

#include <sys/statvfs.h>

#include "platform/drive_map.hpp"
#include "viewers/qt/bitmap_viewer_window.hpp"
#include "viewers/qt/text_reader_window.hpp"
#include "viewers/qt/wave_player_window.hpp"

namespace quarnex::qt {
namespace {

// Gives -1 when the file system cannot be queried. f_bavail counts blocks of f_frsize bytes, so
// 1000 blocks of 4096 bytes give 4096000.
std::int64_t FreeSpaceOfHostFolder(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

}  // namespace

void InstallViewerViews(QtUi& ui, const Settings& settings) {
  InstallBitmapViewerView(ui);
  InstallTextReaderView(ui, settings);
  InstallWavPlayerView(ui);
}

BitmapViewerPresenter* ShowBitmapFile(ViewerHost& host, std::string_view dosPath) {
  BitmapViewerPresenter* viewer = host.windows.OpenBitmapViewer(std::string(kBmpViewerTitle));
  if (viewer == nullptr) return nullptr;
  viewer->LoadBitmapFile(host.run.Dos, host.budget.value_or(host.run.Memory), dosPath);
  // A refused file closes the window during the load. The presenter can still be asked here,
  // because host.windows keeps closed ones until the next window opens.
  return viewer->WindowClosed() ? nullptr : viewer;
}

GifViewResult ViewGifInternally(ViewerHost& host, std::string_view dosPath) {
  GifViewServices services{host.ui,
                           host.run.Dos,
                           host.temp,
                           host.launcher,
                           host.pictconv,
                           host.budget.value_or(host.run.Memory),
                           FreeSpaceOfHostFolder,
                           [&host](const std::string& title) { return host.windows.OpenBitmapViewer(title); }};
  // The type of services selects the other overload, so this is no recursion.
  return ViewGifInternally(services, dosPath);
}

PlayResult PlayWaveFile(ViewerHost& host, std::string_view dosPath) {
  WavPlayServices services{host.ui, host.run.Dos, host.audio, host.temp};
  return PlayWavFile(services, dosPath);
}

PlayResult PlayVocFile(ViewerHost& host, std::string_view dosPath) {
  WavPlayServices services{host.ui, host.run.Dos, host.audio, host.temp};
  return PlayVocFile(services, dosPath);
}

TextReaderPresenter* OpenTextReader(ViewerHost& host, std::string_view dosPath) {
  auto reader = std::make_unique<TextReaderPresenter>(host.ui, std::string(dosPath),
                                                      host.run.Settings.TextReaderFont.CharSet);
  // Has to come before the window opens: a cut file lengthens the caption, which OnOpen hands to
  // the view.
  reader->Load(host.run.Dos);
  return host.windows.OpenTextReader(std::move(reader));
}

}  // namespace quarnex::qt
