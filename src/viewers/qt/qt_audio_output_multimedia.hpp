#pragma once
// Sound through Qt Multimedia: plain PCM WAV data through QAudioSink, fed by
// our own WAV reader so that length and position are exact in samples;
// other WAV encodings through QMediaPlayer when it can play them. It lives in
// the sound module, which the program loads when a sound first plays
// (qt_audio_output.hpp).
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaPlayer>
#include <memory>

#include "viewers/wav_file.hpp"
#include "viewers/wave_player.hpp"

class QAudioOutput;

namespace quarnex::qt {

// The sample bytes of a WAV file as a sequential device.
class WavDataDevice : public QIODevice {
 public:
  WavDataDevice(const QString& path, const WavInfo& info);
  bool open(OpenMode mode) override;
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  bool atEnd() const override { return done_ >= info_.dataBytes; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QFile file_;
  WavInfo info_;
  std::uint64_t done_ = 0;
};

class QtAudioOutput : public QObject, public AudioOutput {
  Q_OBJECT
 public:
  QtAudioOutput();
  ~QtAudioOutput() override;

  bool HasOutputDevice() override;
  bool Open(const std::filesystem::path& hostPath) override;
  bool SetTimeFormatSamples() override { return true; }
  std::optional<std::string> Play(std::function<void()> onComplete) override;
  std::int64_t LengthSamples() override;
  std::int64_t PositionSamples() override;
  bool Failed() override { return failed_; }
  void Stop() override;

  bool UsesMediaPlayer() const { return player_ != nullptr; }

 private:
  void Finish();

  WavInfo info_;
  std::unique_ptr<WavDataDevice> data_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> playerOutput_;
  std::function<void()> onComplete_;
  bool failed_ = false;
  bool finished_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace quarnex::qt
