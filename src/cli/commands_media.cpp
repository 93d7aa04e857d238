#include "cli/commands_media.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>

#include "formats/bmp_reader.hpp"
#include "formats/voc_to_wav.hpp"
#include "platform/drive_map.hpp"

namespace quarnex::cli {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The core works on DOS paths; every host path has one through the drive map.
std::string DosPathOf(const DosSystem& dos, const std::string& hostPath) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(hostPath, ec);
  return dos.ToDosPath(ec ? std::filesystem::path(hostPath) : absolute);
}

}  // namespace

int RunVoc2Wav(const DosMachine& machine, const std::vector<std::string>& args, std::ostream& /*out*/, std::ostream& err,
               VocConversion* outcome, int* hostError) {
  if (args.size() != 2) {
    err << "Usage: quarnex-cli voc2wav VOCFILE WAVFILE\n";
    return kExitUsage;
  }
  const VocConversion result =
      ConvertVocFile(machine.Dos, DosPathOf(machine.Dos, args[0]), DosPathOf(machine.Dos, args[1]), hostError);
  if (outcome != nullptr) *outcome = result;
  if (result == VocConversion::CannotWrite || result == VocConversion::OutputIsInput) {
    // A sound that could not be stored is no fault of the VOC's.
    err << kCannotWriteWav << "\n";
    return kExitFailure;
  }
  if (result != VocConversion::Converted) {
    err << kVocFormatMessage << "\n";
    return kExitFailure;
  }
  return 0;
}

int RunBmpInfo(const DosMachine& machine, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, ppm;
  bool havePpm = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--ppm") {
      if (i + 1 >= args.size() || havePpm) {
        err << "Usage: quarnex-cli bmpinfo BMPFILE [--ppm OUT]\n";
        return kExitUsage;
      }
      ppm = args[++i];
      havePpm = true;
    } else if (file.empty() && (args[i].empty() || args[i][0] != '-')) {
      file = args[i];
    } else {
      err << "Usage: quarnex-cli bmpinfo BMPFILE [--ppm OUT]\n";
      return kExitUsage;
    }
  }
  if (file.empty()) {
    err << "Usage: quarnex-cli bmpinfo BMPFILE [--ppm OUT]\n";
    return kExitUsage;
  }
  const DibLoadResult r = ReadDibFile(machine, DosPathOf(machine.Dos, file));
  if (r.error != BmpLoadError::None) {
    err << BmpErrorText(r.error) << "\n";
    return kExitFailure;
  }
  const DibPicture& p = r.picture;
  out << p.imageWidth << ' ' << p.imageHeight << ' ' << p.bitsPerPixel << '\n';
  if (havePpm) {
    std::ofstream f(ppm, std::ios::binary | std::ios::trunc);
    f << "P6\n" << p.imageWidth << ' ' << p.imageHeight << "\n255\n";
    std::string row(std::size_t{p.imageWidth} * 3, '\0');
    for (std::uint32_t y = 0; y < p.imageHeight; ++y) {
      for (std::uint32_t x = 0; x < p.imageWidth; ++x) {
        const auto c = p.Color(p.IndexAt(x, y));
        row[3 * x] = static_cast<char>(c[0]);
        row[3 * x + 1] = static_cast<char>(c[1]);
        row[3 * x + 2] = static_cast<char>(c[2]);
      }
      f.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    if (!f) {
      err << "Cannot write " << ppm << "\n";
      return kExitFailure;
    }
  }
  return 0;
}

}  // namespace quarnex::cli
