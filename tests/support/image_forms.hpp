#pragma once
// An xorriso image of a folder in each form a collector keeps: the .iso
// itself, BIN/CUE with raw 2352-byte sectors (MODE1 and MODE2 form 1) or
// 2048-byte ones, a BIN without its CUE, and Nero images (version 2 with
// raw sectors and a DAO track list, version 1 with 2048-byte sectors and a
// track-at-once list). The raw sectors carry sync and header but no EDC/ECC.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/iso_discs.hpp"

namespace quarnex::test {

enum class ImageForm { Iso, CueMode1Raw, CueMode2Raw, CueMode1Cooked, BinMode1Raw, NrgDaoRaw, NrgTaoCooked };

struct ImageCase {
  IsoKind kind;
  ImageForm form;
};

inline const char* ImageFormName(ImageForm form) {
  switch (form) {
    case ImageForm::Iso: return "";
    case ImageForm::CueMode1Raw: return "CueMode1Raw";
    case ImageForm::CueMode2Raw: return "CueMode2Raw";
    case ImageForm::CueMode1Cooked: return "CueMode1Cooked";
    case ImageForm::BinMode1Raw: return "BinMode1Raw";
    case ImageForm::NrgDaoRaw: return "NrgDaoRaw";
    case ImageForm::NrgTaoCooked: return "NrgTaoCooked";
  }
  return "";
}

inline std::string ImageCaseName(const ::testing::TestParamInfo<ImageCase>& info) {
  return std::string(info.param.kind == IsoKind::PlainLevel1 ? "Plain" : "JolietRockRidge") +
         ImageFormName(info.param.form);
}

// The .iso forms first (as the tests had them), then every other form of a Joliet + Rock Ridge image.
inline auto AllImageCases() {
  return ::testing::Values(ImageCase{IsoKind::PlainLevel1, ImageForm::Iso}, ImageCase{IsoKind::JolietRockRidge, ImageForm::Iso},
                           ImageCase{IsoKind::JolietRockRidge, ImageForm::CueMode1Raw},
                           ImageCase{IsoKind::JolietRockRidge, ImageForm::CueMode2Raw},
                           ImageCase{IsoKind::JolietRockRidge, ImageForm::CueMode1Cooked},
                           ImageCase{IsoKind::PlainLevel1, ImageForm::BinMode1Raw},
                           ImageCase{IsoKind::JolietRockRidge, ImageForm::NrgDaoRaw},
                           ImageCase{IsoKind::PlainLevel1, ImageForm::NrgTaoCooked});
}

inline void PutBe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i));
}

// 2048-byte sectors as raw ones: sync, header (address and mode), the MODE2
// subheader, the data, and zeros where EDC and ECC would be.
inline std::string RawSectors(const std::string& iso, int mode) {
  std::string out;
  const std::size_t sectors = (iso.size() + 2047) / 2048;
  out.reserve(sectors * 2352);
  auto bcd = [](unsigned v) { return static_cast<char>((v / 10) << 4 | (v % 10)); };
  for (std::size_t s = 0; s < sectors; ++s) {
    std::string sector(2352, '\0');
    for (int i = 1; i <= 10; ++i) sector[static_cast<std::size_t>(i)] = '\xFF';
    const auto address = static_cast<unsigned>(s + 150);
    sector[12] = bcd(address / 75 / 60);
    sector[13] = bcd(address / 75 % 60);
    sector[14] = bcd(address % 75);
    sector[15] = static_cast<char>(mode);
    const std::size_t at = mode == 1 ? 16 : 24;
    if (mode == 2) sector[18] = sector[22] = 0x08;  // form 1, data
    sector.replace(at, 2048, iso.substr(s * 2048, 2048));
    sector.resize(2352, '\0');
    out += sector;
  }
  return out;
}

inline std::string CueTime(std::size_t sectors) {
  auto two = [](std::size_t v) { return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10); };
  return two(sectors / 75 / 60) + ":" + two(sectors / 75 % 60) + ":" + two(sectors % 75);
}

// Makes the image of `folder` as dir/base.* in the case's form; "" or what
// went wrong. *image is the file to open (the CUE of a BIN/CUE).
inline std::string MakeImage(const std::filesystem::path& folder, const std::filesystem::path& dir, const std::string& base,
                             const ImageCase& c, std::filesystem::path* image, const std::string& volumeId = "") {
  const std::filesystem::path iso = dir / (base + ".iso");
  if (std::string made = MakeIso(folder, iso, c.kind, volumeId); !made.empty()) return made;
  *image = iso;
  if (c.form == ImageForm::Iso) return "";
  std::string bytes;
  {
    std::ifstream in(iso, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(iso);
  auto write = [](const std::filesystem::path& p, const std::string& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
  };
  const std::size_t sectors = (bytes.size() + 2047) / 2048;
  switch (c.form) {
    case ImageForm::Iso: break;
    case ImageForm::CueMode1Raw:
    case ImageForm::CueMode2Raw:
    case ImageForm::CueMode1Cooked: {
      const bool cooked = c.form == ImageForm::CueMode1Cooked;
      const int mode = c.form == ImageForm::CueMode2Raw ? 2 : 1;
      std::string bin = cooked ? bytes + std::string(sectors * 2048 - bytes.size(), '\0') : RawSectors(bytes, mode);
      std::string cue = "REM made by the tests\r\nFILE \"" + base + ".BIN\" BINARY\r\n  TRACK 01 " +
                        (cooked ? "MODE1/2048" : mode == 1 ? "MODE1/2352" : "MODE2/2352") +
                        "\r\n    INDEX 01 00:00:00\r\n";
      // An audio track follows in the same file (raw forms): the data track ends where it starts.
      if (!cooked) {
        bin += std::string(20 * 2352, '\x55');
        cue += "  TRACK 02 AUDIO\r\n    INDEX 00 " + CueTime(sectors) + "\r\n    INDEX 01 " + CueTime(sectors + 2) + "\r\n";
      }
      write(dir / (base + ".bin"), bin);  // the CUE says .BIN: found in any letter case
      write(dir / (base + ".cue"), cue);
      *image = dir / (base + ".cue");
      return "";
    }
    case ImageForm::BinMode1Raw:
      write(dir / (base + ".bin"), RawSectors(bytes, 1));
      *image = dir / (base + ".bin");
      return "";
    case ImageForm::NrgDaoRaw: {
      std::string nrg = RawSectors(bytes, 1);
      const std::uint64_t chain = nrg.size();
      std::string dao(22, '\0');
      dao[20] = dao[21] = 1;  // first and last track
      dao += std::string(12, '\0');  // ISRC
      PutBe(dao, 2352, 2);
      dao += std::string("\x03\0\0\0", 4);  // mode and three bytes
      PutBe(dao, 0, 8);                      // index 0
      PutBe(dao, 0, 8);                      // index 1
      PutBe(dao, chain, 8);                  // end of the track
      nrg += "DAOX";
      PutBe(nrg, dao.size(), 4);
      nrg += dao;
      nrg += "END!";
      PutBe(nrg, 0, 4);
      nrg += "NER5";
      PutBe(nrg, chain, 8);
      write(dir / (base + ".nrg"), nrg);
      *image = dir / (base + ".nrg");
      return "";
    }
    case ImageForm::NrgTaoCooked: {
      std::string nrg = bytes + std::string(sectors * 2048 - bytes.size(), '\0');
      const std::uint64_t chain = nrg.size();
      std::string etn;
      PutBe(etn, 0, 4);             // offset
      PutBe(etn, chain, 4);         // length
      PutBe(etn, 0, 4);             // mode: MODE1, 2048-byte sectors
      PutBe(etn, 0, 4);             // start sector
      PutBe(etn, 0, 4);
      nrg += "ETNF";
      PutBe(nrg, etn.size(), 4);
      nrg += etn;
      nrg += "END!";
      PutBe(nrg, 0, 4);
      nrg += "NERO";
      PutBe(nrg, chain, 4);
      write(dir / (base + ".nrg"), nrg);
      *image = dir / (base + ".nrg");
      return "";
    }
  }
  return "";
}

}  // namespace quarnex::test
