/*
 * Plays one sound at a time by one of two routes, which Open chooses: sample bytes read from the
 * WAV file into an audio sink, or a media player. Whichever of sink_ and player_ is set tells the
 * other methods which route is in use. Play hooks up the signals that lead to Finish or set
 * failed_, and Finish queues the completion callback. Stop tears down both routes and is also the
 * first step of Open and the whole of the destructor.
 */
#include "viewers/qt/qt_audio_output_multimedia.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace quarnex::qt {
namespace {

QAudioFormat FormatOf(const WavInfo& info) {
  QAudioFormat f;
  f.setSampleRate(static_cast<int>(info.sampleRate));
  f.setChannelCount(info.channels);
  if (info.formatTag == kWaveIeeeFloat) {
    f.setSampleFormat(QAudioFormat::Float);
  } else if (info.bitsPerSample == 8) {
    f.setSampleFormat(QAudioFormat::UInt8);
  } else if (info.bitsPerSample == 16) {
    f.setSampleFormat(QAudioFormat::Int16);
  } else {
    // Integer samples of any width other than 8 or 16 bits are described as 32-bit.
    f.setSampleFormat(QAudioFormat::Int32);
  }
  return f;
}

// How long a media player may take to read a file before it counts as unplayable.
constexpr int kLoadTimeoutMs = 5000;

}  // namespace

WavDataDevice::WavDataDevice(const QString& path, const WavInfo& info) : file_(path), info_(info) {}

bool WavDataDevice::open(OpenMode mode) {
  // The file is placed on the first sample byte before the device opens, so the header is never
  // played as sound.
  if (!file_.open(QIODevice::ReadOnly) || !file_.seek(static_cast<qint64>(info_.dataOffset))) return false;
  return QIODevice::open(mode);
}

qint64 WavDataDevice::bytesAvailable() const {
  // The base class adds the bytes it has already buffered, which readData has counted in done_.
  return static_cast<qint64>(info_.dataBytes - done_) + QIODevice::bytesAvailable();
}

qint64 WavDataDevice::readData(char* data, qint64 maxSize) {
  const std::uint64_t left = info_.dataBytes - done_;
  // Chunks that follow the sample data are never read: with 1000 data bytes, 900 of them done and
  // a request for 4096, 100 are read.
  const qint64 want = static_cast<qint64>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(maxSize)));
  if (want <= 0) return 0;
  const qint64 got = file_.read(data, want);
  if (got <= 0) {
    done_ = info_.dataBytes;  // a file cut short ends the sound where it ends
    return 0;
  }
  done_ += static_cast<std::uint64_t>(got);
  return got;
}

QtAudioOutput::QtAudioOutput() = default;
QtAudioOutput::~QtAudioOutput() { Stop(); }

bool QtAudioOutput::HasOutputDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool QtAudioOutput::Open(const std::filesystem::path& hostPath) {
  Stop();
  failed_ = false;
  finished_ = false;
  const auto info = ReadWavHeader(hostPath);
  if (!info) return false;
  info_ = *info;
  const QString path = QString::fromStdString(hostPath.string());
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  // The sink gets the samples unconverted, so the device must support exactly this format; if it
  // does not, even plain PCM goes to the media player.
  if (info_.IsPlainPcm() && !device.isNull() && device.isFormatSupported(FormatOf(info_))) {
    data_ = std::make_unique<WavDataDevice>(path, info_);
    if (!data_->open(QIODevice::ReadOnly)) {
      data_.reset();
      return false;
    }
    sink_ = std::make_unique<QAudioSink>(device, FormatOf(info_));
    return true;
  }
  // Other encodings: the media player, when it can read the file.
  player_ = std::make_unique<QMediaPlayer>();
  playerOutput_ = std::make_unique<QAudioOutput>();
  player_->setAudioOutput(playerOutput_.get());
  // The player loads asynchronously; this local loop turns that into a plain yes or no for the
  // caller. User input is held back meanwhile, while timers and other events still run.
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus) { loop.quit(); });
  connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
  player_->setSource(QUrl::fromLocalFile(path));
  timeout.start(kLoadTimeoutMs);
  // Each status change or error ends the inner loop, so the state is tested again after every
  // wake-up. Testing before the first wait also covers a player that has already left
  // LoadingMedia. The single-shot timer is inactive once it has fired, which ends the wait.
  while (player_->mediaStatus() == QMediaPlayer::LoadingMedia && player_->error() == QMediaPlayer::NoError &&
         timeout.isActive())
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  const auto status = player_->mediaStatus();
  if (player_->error() != QMediaPlayer::NoError ||
      (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia)) {
    Stop();
    return false;
  }
  return true;
}

std::optional<std::string> QtAudioOutput::Play(std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  if (sink_) {
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
      if (!sink_) return;
      // A sink also goes idle when it merely runs short of data, so idle counts as the end only
      // once all sample bytes are read.
      if (state == QAudio::IdleState && data_->atEnd()) {
        Finish();
      } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
        failed_ = true;
      }
    });
    sink_->start(data_.get());
    // An error at the start is returned as text; a later one is reported through failed_.
    if (sink_->error() == QAudio::OpenError || sink_->error() == QAudio::FatalError)
      return std::string("The sound device could not be opened.");
    return std::nullopt;
  }
  if (player_) {
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) Finish();
    });
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this] { failed_ = true; });
    player_->play();
    if (player_->error() != QMediaPlayer::NoError) return player_->errorString().toStdString();
    return std::nullopt;
  }
  return std::string("No sound is open.");
}

void QtAudioOutput::Finish() {
  // The end can be signalled more than once, but the callback is queued once per Open, which
  // clears the flag.
  if (finished_) return;
  finished_ = true;
  // The presenter stops the device from the callback: let the signal return first.
  // A completion queued before a Stop belongs to a sound that is gone.
  const std::uint64_t generation = generation_;
  QTimer::singleShot(0, this, [this, generation] {
    // If Finish queued at generation 3 and Stop has since made it 4, the callback is dropped.
    if (generation != generation_ || !onComplete_) return;
    const auto done = onComplete_;  // the callback stops the device, which drops onComplete_
    done();
  });
}

std::int64_t QtAudioOutput::LengthSamples() {
  if (sink_) return static_cast<std::int64_t>(info_.LengthSamples());
  // The player counts in milliseconds: 2500 ms at 44100 Hz gives 110250 samples. A rate of 0 is
  // taken as 1.
  if (player_) return player_->duration() * std::max<std::int64_t>(info_.sampleRate, 1) / 1000;
  return 0;
}

std::int64_t QtAudioOutput::PositionSamples() {
  if (sink_) {
    // Microseconds to samples: 1500000 at 22050 Hz gives 33075. The result is capped at the
    // length, so the position never runs past the end.
    const auto samples = static_cast<std::int64_t>(sink_->processedUSecs() * static_cast<qint64>(info_.sampleRate) / 1000000);
    return std::min<std::int64_t>(samples, LengthSamples());
  }
  if (player_) return player_->position() * std::max<std::int64_t>(info_.sampleRate, 1) / 1000;
  return 0;
}

void QtAudioOutput::Stop() {
  // The new generation makes a completion that is already queued void.
  ++generation_;
  onComplete_ = nullptr;
  if (sink_) {
    // Disconnecting first keeps the state change caused by stop() from reaching the handler in
    // Play.
    sink_->disconnect(this);
    sink_->stop();
  }
  // The sink goes before data_, the device it reads from, and likewise the player before its
  // output.
  sink_.reset();
  data_.reset();
  if (player_) {
    player_->disconnect(this);
    player_->stop();
  }
  player_.reset();
  playerOutput_.reset();
}

}  // namespace quarnex::qt
