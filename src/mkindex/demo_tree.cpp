// Writes the demo disc's folder tree: real GIF (plain and interlaced), BMP,
// WAV and VOC files, texts with Unix, DOS and Macintosh line ends, ZIP
// archives with nested ZIPs, FILES.BBS and DESCRIPT.ION lists, an input
// group file and a file that the listings hide. Everything is computed, so
// every build makes the same bytes.
//
// Also the demo's stand-in virus scanner: "mkdemotree --scan FILE" prints a
// fixed report for the archive (mkindex --scan-command runs it).
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "common/host_file_time.hpp"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;
using quarnex::AppendU16;
using quarnex::AppendU32;

// A picture as palette indices, w x h.
struct Picture {
  int w, h;
  std::vector<std::uint8_t> px;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
};

Picture Pattern(int w, int h, int colours, int seed) {
  Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h)), {}};
  for (int i = 0; i < colours; ++i) {
    const auto c = static_cast<std::uint32_t>(i * 255 / (colours - 1));
    p.palette.push_back((c << 16) | (static_cast<std::uint32_t>((c * 3 + static_cast<std::uint32_t>(seed) * 40) & 0xFF) << 8) | (255 - c));
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h / 2;
      p.px[static_cast<std::size_t>(y * w + x)] =
          static_cast<std::uint8_t>(((dx * dx + dy * dy) / (4 + seed) + x / 4 + seed) % colours);
    }
  }
  return p;
}

// GIF with an 8-bit code size. Every pixel is sent as its own code and the
// table is cleared often enough that codes stay 9 bits wide: valid LZW that
// any decoder reads, without an encoder's dictionary.
Bytes Gif(const Picture& p, bool interlaced) {
  Bytes b = "GIF87a";
  AppendU16(b, static_cast<unsigned>(p.w));
  AppendU16(b, static_cast<unsigned>(p.h));
  b.push_back(static_cast<char>(0xF7));  // global table, 8 bits, 256 entries
  b.push_back(0);
  b.push_back(0);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = i < static_cast<int>(p.palette.size()) ? p.palette[static_cast<std::size_t>(i)] : 0;
    b.push_back(static_cast<char>(c >> 16));
    b.push_back(static_cast<char>((c >> 8) & 0xFF));
    b.push_back(static_cast<char>(c & 0xFF));
  }
  b.push_back(',');
  AppendU16(b, 0);
  AppendU16(b, 0);
  AppendU16(b, static_cast<unsigned>(p.w));
  AppendU16(b, static_cast<unsigned>(p.h));
  b.push_back(interlaced ? 0x40 : 0x00);
  b.push_back(8);

  std::vector<int> rows;
  if (interlaced) {
    for (int y = 0; y < p.h; y += 8) rows.push_back(y);
    for (int y = 4; y < p.h; y += 8) rows.push_back(y);
    for (int y = 2; y < p.h; y += 4) rows.push_back(y);
    for (int y = 1; y < p.h; y += 2) rows.push_back(y);
  } else {
    for (int y = 0; y < p.h; ++y) rows.push_back(y);
  }
  Bytes data;
  std::uint32_t acc = 0;
  int bits = 0;
  auto emit = [&](unsigned code) {
    acc |= code << bits;
    bits += 9;
    while (bits >= 8) {
      data.push_back(static_cast<char>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  int sinceClear = 0;
  emit(256);
  for (int y : rows) {
    for (int x = 0; x < p.w; ++x) {
      if (sinceClear == 250) {
        emit(256);
        sinceClear = 0;
      }
      emit(p.px[static_cast<std::size_t>(y * p.w + x)]);
      ++sinceClear;
    }
  }
  emit(257);
  if (bits > 0) data.push_back(static_cast<char>(acc & 0xFF));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    b.push_back(static_cast<char>(n));
    b.append(data, at, n);
  }
  b.push_back(0);
  b.push_back(';');
  return b;
}

// A Windows 3.0 bitmap: 4, 8 or 24 bits per pixel, bottom row first.
Bytes Bmp(const Picture& p, int bitsPerPixel) {
  const int colours = bitsPerPixel == 24 ? 0 : (1 << bitsPerPixel);
  const int rowBytes = ((p.w * bitsPerPixel + 31) / 32) * 4;
  const auto imageSize = static_cast<std::uint32_t>(rowBytes * p.h);
  const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * colours);
  Bytes b = "BM";
  AppendU32(b, offset + imageSize);
  AppendU32(b, 0);
  AppendU32(b, offset);
  AppendU32(b, 40);
  AppendU32(b, static_cast<std::uint32_t>(p.w));
  AppendU32(b, static_cast<std::uint32_t>(p.h));
  AppendU16(b, 1);
  AppendU16(b, static_cast<unsigned>(bitsPerPixel));
  AppendU32(b, 0);
  AppendU32(b, imageSize);
  AppendU32(b, 2835);
  AppendU32(b, 2835);
  AppendU32(b, static_cast<std::uint32_t>(colours));
  AppendU32(b, 0);
  for (int i = 0; i < colours; ++i) {
    const std::uint32_t c = p.palette[static_cast<std::size_t>(i) % p.palette.size()];
    b.push_back(static_cast<char>(c & 0xFF));
    b.push_back(static_cast<char>((c >> 8) & 0xFF));
    b.push_back(static_cast<char>(c >> 16));
    b.push_back(0);
  }
  for (int y = p.h - 1; y >= 0; --y) {
    Bytes row;
    for (int x = 0; x < p.w; ++x) {
      const std::uint8_t v = p.px[static_cast<std::size_t>(y * p.w + x)];
      if (bitsPerPixel == 24) {
        const std::uint32_t c = p.palette[v % p.palette.size()];
        row.push_back(static_cast<char>(c & 0xFF));
        row.push_back(static_cast<char>((c >> 8) & 0xFF));
        row.push_back(static_cast<char>(c >> 16));
      } else if (bitsPerPixel == 8) {
        row.push_back(static_cast<char>(v));
      } else if (x % 2 == 0) {
        row.push_back(static_cast<char>((v & 15) << 4));
      } else {
        row.back() = static_cast<char>(row.back() | (v & 15));
      }
    }
    row.resize(static_cast<std::size_t>(rowBytes), '\0');
    b += row;
  }
  return b;
}

// 8-bit unsigned mono samples of a few tones.
Bytes Tone(int rate, int ms, int seed) {
  Bytes s;
  const int n = rate * ms / 1000;
  std::uint32_t phase = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t step = static_cast<std::uint32_t>(440 + 220 * ((i * 4 / n + seed) % 3)) * 65536u /
                               static_cast<std::uint32_t>(rate);
    phase += step;
    const int tri = static_cast<int>((phase >> 8) & 0xFF);
    const int v = tri < 128 ? tri * 2 : (255 - tri) * 2;
    const int fade = 255 - i * 255 / n;
    s.push_back(static_cast<char>(128 + (v - 128) * fade / 512));
  }
  return s;
}

Bytes Wav(const Bytes& samples, int rate) {
  Bytes b = "RIFF";
  AppendU32(b, static_cast<std::uint32_t>(36 + samples.size()));
  b += "WAVEfmt ";
  AppendU32(b, 16);
  AppendU16(b, 1);
  AppendU16(b, 1);
  AppendU32(b, static_cast<std::uint32_t>(rate));
  AppendU32(b, static_cast<std::uint32_t>(rate));
  AppendU16(b, 1);
  AppendU16(b, 8);
  b += "data";
  AppendU32(b, static_cast<std::uint32_t>(samples.size()));
  return b + samples;
}

// Creative Voice File 1.10 with one 8-bit sound data block.
Bytes Voc(const Bytes& samples, int rate) {
  Bytes b = "Creative Voice File\x1A";
  AppendU16(b, 0x1A);
  AppendU16(b, 0x010A);
  AppendU16(b, 0x1129);
  b.push_back(1);
  const auto len = static_cast<std::uint32_t>(samples.size() + 2);
  b.push_back(static_cast<char>(len & 0xFF));
  b.push_back(static_cast<char>((len >> 8) & 0xFF));
  b.push_back(static_cast<char>((len >> 16) & 0xFF));
  b.push_back(static_cast<char>(256 - 1000000 / rate));
  b.push_back(0);
  b += samples;
  b.push_back(0);
  return b;
}

struct Member {
  std::string name;
  Bytes data;
  std::time_t when;
};

// A ZIP archive in memory, members deflated, with fixed dates.
bool Zip(const fs::path& scratch, const std::vector<Member>& members, Bytes& out) {
  int err = 0;
  zip_t* za = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (za == nullptr) return false;
  for (const auto& m : members) {
    zip_source_t* src = zip_source_buffer(za, m.data.data(), m.data.size(), 0);
    const zip_int64_t i = src == nullptr ? -1 : zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_CP437);
    if (i < 0) {
      if (src != nullptr) zip_source_free(src);
      zip_discard(za);
      return false;
    }
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), m.when, 0);
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    return false;
  }
  std::ifstream in(scratch, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(scratch);
  return true;
}

std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

const std::vector<std::string> kStory = {
    "The first shareware programs were passed from hand to hand on floppy disks.",
    "User groups copied them for their members, bulletin boards offered them for",
    "download, and at the end of the nineteen eighties the first CD-ROM collections",
    "gathered thousands of them on one disc, with an index to find them again.",
};

int Scan(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  std::printf("%s  VirusCheck 2.04, signatures of 1995-06-01\n", name.c_str());
  if (name == "PACMAZE.ZIP") {
    std::printf("  PACMAZE.EXE  infected with the Jerusalem-B virus!\n");
  } else {
    std::printf("  no virus found\n");
  }
  return 0;
}

int Generate(const fs::path& root) {
  const fs::path scratch = root / ".scratch.zip";
  bool ok = true;
  auto write = [&](const std::string& rel, const Bytes& bytes, std::time_t when) {
    ok = quarnex::WriteDatedFile(root / rel, bytes, when) && ok;
  };
  const std::time_t d93 = quarnex::LocalTime(1993, 5, 6, 8, 30), d94 = quarnex::LocalTime(1994, 11, 12, 14, 22),
                    d95 = quarnex::LocalTime(1995, 6, 1, 10, 0);

  write("0CDDIR.GRP",
        Lines({"ATTRIB 23", "GAMES", "  \\GAMES\\ARCADE\\ Arcade", "  \\GAMES\\PUZZLE\\ Puzzles", "GRAPHICS",
               "  \\GRAPHICS\\GIF\\ GIF pictures", "  \\GRAPHICS\\BMP\\ BMP pictures", "SOUND",
               "  \\SOUND\\WAV\\ WAV sounds", "  \\SOUND\\VOC\\ VOC sounds", "TEXT", "  \\TEXT\\ Documents",
               "  \\TEXT\\LINEENDS\\ Line ends", "UTILITIES", "  \\UTILS\\ Disk tools",
               "  \\MEDIA\\ Other media"},
              "\r\n"),
        d95);
  write("README", Lines({"Quarnex demo disc", "", "Every folder holds a few files of one kind."}, "\r\n"), d95);

  // Games: archives, one inside another, one with a virus report.
  Bytes extras, levels, rockets, pacmaze, cubes;
  ok = ok && Zip(scratch, {{"BONUS.TXT", Lines({"Bonus level: fly through the asteroid belt."}, "\r\n"), d94}},
                 extras);
  ok = ok && Zip(scratch,
                 {{"LEVEL01.DAT", Bytes(1200, '\x01'), d94}, {"LEVEL02.DAT", Bytes(1310, '\x02'), d94},
                  {"EXTRAS.ZIP", extras, d94}},
                 levels);
  ok = ok && Zip(scratch,
                 {{"ROCKETS.EXE", "MZ" + Bytes(4000, '\x90'), d94},
                  {"ROCKETS.DOC", Lines({"ROCKETS 2.1", "", "Steer with the arrow keys, fire with space."}, "\r\n"),
                   d94},
                  {"LEVELS.ZIP", levels, d94},
                  {"FILE_ID.DIZ", Lines({"Rockets v2.1 - fast space shooter"}, "\r\n"), d94}},
                 rockets);
  ok = ok && Zip(scratch, {{"PACMAZE.EXE", "MZ" + Bytes(3000, '\x90'), d93}, {"README.TXT", "Eat the dots.\r\n", d93}},
                 pacmaze);
  ok = ok && Zip(scratch, {{"CUBES.EXE", "MZ" + Bytes(2500, '\x90'), d95}, {"CUBES.TXT", "Stack the cubes.\r\n", d95}},
                 cubes);
  write("GAMES/ARCADE/ROCKETS.ZIP", rockets, d94);
  write("GAMES/ARCADE/PACMAZE.ZIP", pacmaze, d93);
  write("GAMES/ARCADE/FILES.BBS",
        Lines({"ROCKETS.ZIP  Rockets v2.1 - a fast arcade space shooter for VGA with thirty levels,",
               "             digitized sound for the Sound Blaster, a two player mode and a",
               "             level editor. Registration brings ninety levels and a manual.",
               "PACMAZE.ZIP  PacMaze - eat the dots, avoid the ghosts",
               "            | Four mazes, three speeds, and a high score table that is kept",
               "            | on disk between games."},
              "\r\n"),
        d94);
  write("GAMES/PUZZLE/CUBES.ZIP", cubes, d95);
  write("GAMES/PUZZLE/JEOPARDY.EXE", "MZ" + Bytes(1000, '\x90'), d93);  // never listed
  write("GAMES/PUZZLE/FILES.BBS",
        Lines({"CUBES.ZIP    Cubes: a falling block puzzle", "JEOPARDY.EXE A quiz game"}, "\r\n"), d95);

  // Pictures.
  write("GRAPHICS/GIF/SUNSET.GIF", Gif(Pattern(96, 64, 256, 1), false), d93);
  write("GRAPHICS/GIF/PUSS.GIF", Gif(Pattern(80, 60, 256, 2), true), d93);
  write("GRAPHICS/GIF/MANDEL.GIF", Gif(Pattern(64, 64, 16, 3), true), d94);
  write("GRAPHICS/GIF/COMICFR.GIF", Gif(Pattern(16, 16, 16, 4), false), d93);  // hidden by its name
  write("GRAPHICS/GIF/DESCRIPT.ION",
        Lines({"SUNSET.GIF Sunset over the bay, 96x64, 256 colours", "PUSS.GIF A cat asleep in the sun, interlaced",
               "MANDEL.GIF Mandelbrot set, 16 colours, interlaced"},
              "\r\n"),
        d94);
  write("GRAPHICS/BMP/LOGO16.BMP", Bmp(Pattern(33, 20, 16, 5), 4), d93);
  write("GRAPHICS/BMP/PARROT.BMP", Bmp(Pattern(64, 48, 256, 6), 8), d94);
  write("GRAPHICS/BMP/PHOTO24.BMP", Bmp(Pattern(31, 17, 64, 7), 24), d95);

  // Sounds.
  write("SOUND/WAV/CHIMES.WAV", Wav(Tone(11025, 600, 0), 11025), d93);
  write("SOUND/WAV/BEEP.WAV", Wav(Tone(22050, 200, 1), 22050), d94);
  write("SOUND/VOC/HELLO.VOC", Voc(Tone(11111, 500, 2), 11111), d93);
  write("SOUND/VOC/LASER.VOC", Voc(Tone(8000, 250, 1), 8000), d94);

  // Texts.
  write("TEXT/HISTORY.TXT", Lines(kStory, "\r\n"), d95);
  write("TEXT/FILES.BBS",
        Lines({"HISTORY.TXT  How shareware began: programmers who sent their disks to anyone who",
               "             asked and hoped for a cheque in return, the user groups and bulletin",
               "             boards that passed them on, and the CD-ROM collections of the nineties."},
              "\r\n"),
        d95);
  write("TEXT/LINEENDS/UNIX.TXT", Lines(kStory, "\n"), d95);
  write("TEXT/LINEENDS/DOS.TXT", Lines(kStory, "\r\n"), d95);
  write("TEXT/LINEENDS/MAC.TXT", Lines(kStory, "\r"), d95);
  write("TEXT/LINEENDS/DESCRIPT.ION",
        Lines({"UNIX.TXT The same text with Unix line ends (LF)", "DOS.TXT The same text with DOS line ends (CR LF)",
               "MAC.TXT The same text with Macintosh line ends (CR)"},
              "\r\n"),
        d95);
  // Kinds that have no internal viewer: small stand-ins with the right names.
  Bytes tools;
  ok = ok && Zip(scratch, {{"DU.EXE", "MZ" + Bytes(900, '\x90'), d94}, {"DF.EXE", "MZ" + Bytes(800, '\x90'), d94}},
                 tools);
  write("UTILS/TOOLS.SDN", tools, d94);
  write("UTILS/UNDEL.EXE", "MZ" + Bytes(2000, '\x90'), d93);
  write("UTILS/TANKS.COM", Bytes("\xB4\x4C\xCD\x21", 4), d93);
  write("UTILS/FILES.BBS",
        Lines({"TOOLS.SDN    Assorted disk tools, SDN distribution archive", "UNDEL.EXE    Undelete files on FAT disks",
               "TANKS.COM    A program that ends at once"},
              "\r\n"),
        d94);
  write("MEDIA/SPACE.MOD", "Space theme" + Bytes(1069, '\0') + "M.K." + Bytes(200, '\0'), d93);
  write("MEDIA/SPIN.FLI", Bytes(128, '\0'), d93);
  write("MEDIA/WALTZ.ROL", Bytes(64, '\0'), d93);
  write("MEDIA/BLUES.CMF", "CTMF" + Bytes(60, '\0'), d93);
  write("MEDIA/DANCE.DL", Bytes(64, '\0'), d93);
  write("MEDIA/SHOW.GL", Bytes(64, '\0'), d93);
  write("MEDIA/MANUAL.PS", Lines({"%!PS", "/Times-Roman findfont 24 scalefont setfont", "72 720 moveto",
                                  "(Quarnex demo) show", "showpage"}, "\n"), d95);
  write("MEDIA/COVER.EPS", Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 100 100", "0 0 moveto",
                                  "100 100 lineto stroke"}, "\n"), d95);
  fs::remove(scratch);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--scan") == 0) return Scan(argv[2]);
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "Usage: mkdemotree DIR    writes the demo disc's files into DIR\n"
                         "       mkdemotree --scan FILE   the demo's stand-in virus report for FILE\n");
    return 2;
  }
  const int rc = Generate(argv[1]);
  if (rc != 0) std::fprintf(stderr, "mkdemotree: cannot write the demo files into %s\n", argv[1]);
  return rc;
}
