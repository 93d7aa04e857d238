// VOC to WAV: the block table, the WAV header, the failures that leave no
// WAV behind, and a cross-check against sox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/voc_to_wav.hpp"
#include "cli/commands_media.hpp"
#include "platform/drive_map.hpp"
#include "support/temp_dir.hpp"
#include "support/child_run.hpp"
#include "support/cli_run.hpp"
#include "support/folder_run.hpp"

namespace quarnex::test {
namespace {
namespace fs = std::filesystem;

std::string VocHeader() {
  std::string h = "Creative Voice File\x1A";
  h += std::string("\x1A\x00\x0A\x01\x29\x11", 6);
  return h;
}

std::string Block(int type, const std::string& data) {
  std::string b(1, static_cast<char>(type));
  const std::size_t n = data.size();
  b += static_cast<char>(n & 0xFF);
  b += static_cast<char>((n >> 8) & 0xFF);
  b += static_cast<char>((n >> 16) & 0xFF);
  return b + data;
}

std::string Sound(int tc, const std::string& samples, int pack = 0) {
  return Block(1, std::string(1, static_cast<char>(tc)) + static_cast<char>(pack) + samples);
}

std::string Samples(std::size_t n, int seed = 0) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + static_cast<std::size_t>(seed)) & 0xFF);
  return s;
}

std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
  return v;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

struct Wav {
  bool ok = false;
  bool exists = false;
  std::string bytes;
  std::uint32_t Rate() const { return U32(bytes, 24); }
  std::uint32_t DataSize() const { return U32(bytes, 40); }
  std::string Data() const { return bytes.substr(44, DataSize()); }
};

// Converts host files through a DOS view of the host of its own.
VocConversion ConvertHostFile(const fs::path& voc, const fs::path& wav) {
  const DosSystem dos;
  return ConvertVocFile(dos, dos.ToDosPath(voc), dos.ToDosPath(wav));
}
bool ConvertHost(const fs::path& voc, const fs::path& wav) { return ConvertHostFile(voc, wav) == VocConversion::Converted; }

Wav ConvertBytes(const std::string& voc) {
  TempDir dir;
  const fs::path in = dir.Write("SOUND.VOC", voc);
  const fs::path out = dir.path() / "SOUND.WAV";
  Wav w;
  w.ok = ConvertHost(in, out);
  w.exists = fs::exists(out);
  w.bytes = ReadHostFile(out);
  return w;
}

TEST(VocToWav, RateFromTimeConstant) {
  struct Case {
    int tc;
    std::uint32_t rate;
  };
  for (const Case c : {Case{166, 11111}, Case{0, 3906}, Case{131, 8000}, Case{255, 1000000}}) {
    const Wav w = ConvertBytes(VocHeader() + Sound(c.tc, Samples(10)) + Block(0, ""));
    ASSERT_TRUE(w.ok) << c.tc;
    EXPECT_EQ(w.Rate(), c.rate) << c.tc;
    EXPECT_EQ(U32(w.bytes, 28), c.rate) << c.tc;  // bytes per second: one byte a sample
  }
}

TEST(VocToWav, TheLaterSoundBlocksRateWins) {
  const Wav w = ConvertBytes(VocHeader() + Sound(131, Samples(6)) + Sound(166, Samples(6, 1)) + std::string(1, '\0'));
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.Rate(), 11111u);
  EXPECT_EQ(w.Data(), Samples(6) + Samples(6, 1));
}

TEST(VocToWav, HeaderAndPadByte) {
  struct Case {
    std::size_t samples, dataSize;
  };
  for (const Case c : {Case{1001, 1002}, Case{1000, 1000}, Case{1, 2}, Case{0, 0}, Case{9000, 9000}}) {
    const Wav w = ConvertBytes(VocHeader() + Sound(131, Samples(c.samples)) + Block(0, ""));
    ASSERT_TRUE(w.ok) << c.samples;
    ASSERT_EQ(w.bytes.size(), 44 + c.dataSize) << c.samples;
    EXPECT_EQ(w.bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(w.bytes, 4), 36 + c.dataSize);
    EXPECT_EQ(w.bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(w.bytes, 16), 16u);
    EXPECT_EQ(U16(w.bytes, 20), 1);   // PCM
    EXPECT_EQ(U16(w.bytes, 22), 1);   // mono
    EXPECT_EQ(U16(w.bytes, 32), 1);   // block align in the final header
    EXPECT_EQ(U16(w.bytes, 34), 8);
    EXPECT_EQ(w.bytes.substr(36, 4), "data");
    EXPECT_EQ(w.DataSize(), c.dataSize);
    EXPECT_EQ(w.bytes.substr(44, c.samples), Samples(c.samples));
  }
}

TEST(VocToWav, ContinuationBeforeAnySoundBlockIsDoubled) {
  const std::string data = "\x12\xAB\xF0\x0F";
  const Wav w = ConvertBytes(VocHeader() + Block(2, data) + Sound(131, "\x01\x02") + Block(2, "\x03") + Block(0, ""));
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.Rate(), 8000u);
  // Each byte b as (b & 0x0F) << 4, then b & 0xF0; after the sound block, as is.
  EXPECT_EQ(w.Data(), std::string("\x20\x10\xB0\xA0\x00\xF0\xF0\x00", 8) + "\x01\x02\x03" + std::string(1, '\x80'));
  EXPECT_EQ(w.DataSize(), 12u);
}

TEST(VocToWav, OtherBlocksConsumeTheirBytesAndWriteNothing) {
  const std::string voc = VocHeader() + Block(3, std::string("\x63\x00\x83", 3)) +  // silence
                          Block(4, std::string("\x01\x00", 2)) +                                // marker
                          Block(5, std::string("hi there\0", 9)) +                // text
                          Block(6, std::string("\x02\x00", 2)) +                                // repeat start
                          Sound(131, Samples(8)) + Block(7, "") +                 // repeat end
                          Block(0, "") + Sound(131, Samples(4));                  // after the end
  const Wav w = ConvertBytes(voc);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.Data(), Samples(8));
}

TEST(VocToWav, FileWithoutTerminatorOrShortOfItsSamplesEndsAtTheEnd) {
  for (const std::string& voc : {VocHeader() + Sound(131, Samples(600)),
                                 (VocHeader() + Sound(131, Samples(1000))).substr(0, 26 + 6 + 400)}) {
    const Wav w = ConvertBytes(voc);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.Data(), Samples(w.DataSize()));
    EXPECT_EQ(w.DataSize(), voc.size() - 32);
  }
}

TEST(VocToWav, FailuresLeaveAnExistingWavAsItWas) {
  const std::string sound = Sound(131, Samples(20));
  std::string elf = std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(9, '\0');
  for (int i = 0; i < 400; ++i) elf += static_cast<char>((i * 91 + 7) & 0xFF);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"pack byte 1", VocHeader() + Sound(131, Samples(20), 1)},
      {"pack byte 2 after good data", VocHeader() + sound + Sound(131, Samples(20), 2)},
      {"pack byte 3", VocHeader() + Sound(131, Samples(20), 3)},
      {"16-bit new-style block", VocHeader() + Block(9, std::string(12, '\0') + Samples(8))},
      {"short header", VocHeader().substr(0, 20)},
      {"ends inside the length", VocHeader() + sound + std::string("\x01\x10", 2)},
      {"ends before the time constant", VocHeader() + std::string("\x01\x10\x00\x00", 4)},
      {"ends before the pack byte", VocHeader() + std::string("\x01\x10\x00\x00\x83", 5)},
      {"marker cut short", VocHeader() + sound + std::string("\x04\x02\x00\x00\x01", 5)},
      // Files that are no voice files at all.
      {"a program", elf},
      {"no signature", "Creative Voice Fil\x1A" + std::string(7, '\0') + sound + Block(0, "")},
      {"empty", ""},
      {"signature without any block", VocHeader()},
      {"signature and terminator only", VocHeader() + Block(0, "")},
      {"silence, marker and text only",
       VocHeader() + Block(3, std::string("\x63\x00\x83", 3)) + Block(4, std::string("\x01\x00", 2)) +
           Block(5, std::string("hi\0", 3)) + Block(0, "")},
      {"sound block behind the terminator", VocHeader() + Block(0, "") + sound},
  };
  for (const auto& [name, voc] : cases) {
    TempDir dir;
    dir.Write("SOUND.VOC", voc);
    dir.Write("SOUND.WAV", "an older file");
    const auto before = FolderContents(dir.path());
    EXPECT_EQ(ConvertHostFile(dir.path() / "SOUND.VOC", dir.path() / "SOUND.WAV"),
              VocConversion::NotVoc)
        << name;
    EXPECT_EQ(FolderContents(dir.path()), before) << name;
  }
}

TEST(VocToWav, AProgramIsNoVoiceFile) {
  if (!fs::is_regular_file("/bin/ls")) GTEST_SKIP() << "no /bin/ls on this host";
  TempDir dir;
  EXPECT_EQ(ConvertHostFile("/bin/ls", dir.path() / "LS.WAV"), VocConversion::NotVoc);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(VocToWav, UnwritableWavOrMissingVocFails) {
  TempDir dir;
  const fs::path in = dir.Write("SOUND.VOC", VocHeader() + Sound(131, Samples(20)));
  EXPECT_FALSE(ConvertHost(in, dir.path() / "NO" / "X.WAV"));
  EXPECT_FALSE(ConvertHost(dir.path() / "NONE.VOC", dir.path() / "X.WAV"));
  EXPECT_FALSE(fs::exists(dir.path() / "X.WAV"));
}

bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// Our WAV against sox's for the same VOC: the format fields and the samples.
void ExpectSameAsSox(const fs::path& voc, const fs::path& soxWav) {
  const std::string theirs = ReadHostFile(soxWav);
  const Wav ours = ConvertBytes(ReadHostFile(voc));
  ASSERT_TRUE(ours.ok) << voc;
  ASSERT_GE(theirs.size(), 44u) << soxWav;
  EXPECT_EQ(U16(theirs, 22), 1) << voc;
  EXPECT_EQ(U16(theirs, 34), 8) << voc;
  EXPECT_EQ(ours.Rate(), U32(theirs, 24)) << voc;
  const std::string soxData = theirs.substr(44, U32(theirs, 40));
  EXPECT_EQ(ours.Data().substr(0, soxData.size()), soxData) << voc;
  EXPECT_EQ(ours.DataSize(), soxData.size() + soxData.size() % 2) << voc;
}

TEST(VocToWavSox, SharedSamplesMatchSox) {
  const fs::path root = SharedTestData();
  if (root.empty()) GTEST_SKIP() << "the shared VOC samples (../shared/testdata) are not in this clone";
  std::size_t compared = 0;
  for (const char* name : {"tone8k", "tone11k", "continuation_8k", "two_blocks_8k", "marker_after_sound_8k",
                           "no_terminator_8k", "v120_header_8k", "repeat_8k", "truncated_8k"}) {
    ExpectSameAsSox(root / "voc-sox" / (std::string(name) + ".voc"), root / "voc-sox" / (std::string(name) + ".sox.wav"));
    ++compared;
  }
  EXPECT_EQ(compared, 9u);
  for (const char* name : {"packed1_8k", "packed2_8k", "packed3_8k", "s16_8k"}) {
    const Wav w = ConvertBytes(ReadHostFile(root / "voc-sox" / (std::string(name) + ".voc")));
    EXPECT_FALSE(w.ok) << name;
    EXPECT_FALSE(w.exists) << name;
  }
  // The rest must only end, one way or the other.
  for (const char* name : {"stereo22k", "silence_8k", "text_marker_8k", "two_rates", "bad_magic", "empty"})
    (void)ConvertBytes(ReadHostFile(root / "voc-sox" / (std::string(name) + ".voc")));
}

TEST(VocToWavSox, FreshSoxFilesMatchSox) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed (Debian: sox)";
  TempDir dir;
  struct Case {
    int rate;
    const char* synth;
  };
  for (const Case c : {Case{8000, "0.3 sine 440"}, Case{11025, "0.2 square 300"}, Case{22050, "0.1 sine 1000"},
                       Case{4000, "0.37 sawtooth 100"}}) {
    const fs::path voc = dir.path() / "fresh.voc", wav = dir.path() / "fresh.wav";
    const std::string make = "sox -q -n -r " + std::to_string(c.rate) + " -c 1 -b 8 -e unsigned-integer '" +
                             voc.string() + "' synth " + c.synth + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    ASSERT_EQ(std::system(("sox -q '" + voc.string() + "' '" + wav.string() + "' 2>/dev/null").c_str()), 0);
    ExpectSameAsSox(voc, wav);
  }
}

TEST(Voc2WavCommand, ExitCodesAndMessage) {
  TempDir dir;
  const fs::path good = dir.Write("GOOD.VOC", VocHeader() + Sound(131, Samples(30)) + Block(0, ""));
  const fs::path packed = dir.Write("PACKED.VOC", VocHeader() + Sound(131, Samples(30), 1));
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunVoc2Wav(DosMachine{}, {good.string(), (dir.path() / "good.wav").string()}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ReadHostFile(dir.path() / "good.wav").size(), 44u + 30);

  EXPECT_EQ(cli::RunVoc2Wav(DosMachine{}, {packed.string(), (dir.path() / "packed.wav").string()}, out, err), 1);
  EXPECT_EQ(err.str(), "Sorry, Quarnex is only capable of playing 8-bit soundblaster .VOC files.\n");
  EXPECT_FALSE(fs::exists(dir.path() / "packed.wav"));

  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {good.string()}, {"a", "b", "c"}}) {
    std::ostringstream e;
    EXPECT_EQ(cli::RunVoc2Wav(DosMachine{}, args, out, e), 2);
    EXPECT_FALSE(e.str().empty());
  }
}

TEST(Voc2WavCommand, NeverDestroysAFile) {
  const std::string good = VocHeader() + Sound(131, Samples(30)) + Block(0, "");
  const std::string packed = VocHeader() + Sound(131, Samples(30), 1);
  // The WAV that the good VOC gives.
  const std::string wav = [&] {
    TempDir dir;
    dir.Write("G.VOC", good);
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunVoc2Wav(DosMachine{}, {(dir.path() / "G.VOC").string(), (dir.path() / "G.WAV").string()}, out, err), 0);
    return ReadHostFile(dir.path() / "G.WAV");
  }();
  ASSERT_EQ(wav.size(), 44u + 30);
  const auto [asIs, unprivileged, smallDisk] = FolderRunLimits{};

  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> setUp;
    std::vector<std::string> args;  // relative to the folder
    ChildLimits limits;
    int code;
    Contents changes;  // what the folder holds afterwards, beyond what it held
    bool writeFails = false;  // the WAV could not be written: no word about the VOC's format
  };
  const std::vector<Case> cases = {
      {"output is the input", [&](const fs::path& d) { WriteHostFile(d / "A.VOC", good); }, {"A.VOC", "A.VOC"},
       asIs, 1, {}, true},
      {"output is the input under another case", [&](const fs::path& d) { WriteHostFile(d / "a.voc", good); },
       {"a.voc", "A.VOC"}, asIs, 1, {}, true},
      {"output is a link to the input",
       [&](const fs::path& d) {
         WriteHostFile(d / "A.VOC", good);
         fs::create_symlink("A.VOC", d / "L.WAV");
       },
       {"A.VOC", "L.WAV"}, asIs, 1, {}, true},
      {"output is a hard link to the input",
       [&](const fs::path& d) {
         WriteHostFile(d / "A.VOC", good);
         fs::create_hard_link(d / "A.VOC", d / "H.WAV");
       },
       {"A.VOC", "H.WAV"}, asIs, 1, {}, true},
      {"output is the input through its folder's link",
       [&](const fs::path& d) {
         WriteHostFile(d / "sub" / "A.VOC", good);
         fs::create_directory_symlink("sub", d / "same");
       },
       {"sub/A.VOC", "same/A.VOC"}, asIs, 1, {}, true},
      {"failed conversion over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "BAD.VOC", packed);
         WriteHostFile(d / "BAD.WAV", "the user's own sound");
       },
       {"BAD.VOC", "BAD.WAV"}, asIs, 1, {}},
      {"no voice file over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "LS.VOC", std::string("\x7F" "ELF", 4) + Samples(300));
         WriteHostFile(d / "LS.WAV", "keep me");
       },
       {"LS.VOC", "LS.WAV"}, asIs, 1, {}},
      {"missing input over an existing output", [&](const fs::path& d) { WriteHostFile(d / "X.WAV", "keep"); },
       {"NONE.VOC", "X.WAV"}, asIs, 1, {}},
      {"unwritable output folder",
       [&](const fs::path& d) {
         OpenToAll(d);
         WriteHostFile(d / "A.VOC", good);
         LockedOutput(d, "A.WAV");
       },
       {"A.VOC", "locked/A.WAV"}, unprivileged, 1, {}, true},
      {"full disk while writing over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "A.VOC", VocHeader() + Sound(131, Samples(60000)) + Block(0, ""));
         WriteHostFile(d / "A.WAV", "older");
       },
       {"A.VOC", "A.WAV"}, smallDisk, 1, {}, true},
      {"output folder missing", [&](const fs::path& d) { WriteHostFile(d / "A.VOC", good); }, {"A.VOC", "NO/A.WAV"},
       asIs, 1, {}, true},
      {"output is a folder",
       [&](const fs::path& d) {
         WriteHostFile(d / "A.VOC", good);
         fs::create_directory(d / "A.WAV");
       },
       {"A.VOC", "A.WAV"}, asIs, 1, {}, true},
      {"conversion over an existing output",
       [&](const fs::path& d) {
         WriteHostFile(d / "A.VOC", good);
         WriteHostFile(d / "A.WAV", "older");
       },
       {"A.VOC", "A.WAV"}, asIs, 0, {{"A.WAV", "file:" + wav}}},
      {"conversion through a link replaces the file it names",
       [&](const fs::path& d) {
         WriteHostFile(d / "A.VOC", good);
         WriteHostFile(d / "real" / "OUT.WAV", "older");
         fs::create_symlink("real/OUT.WAV", d / "LINK.WAV");
       },
       {"A.VOC", "LINK.WAV"}, asIs, 0, {{"real/OUT.WAV", "file:" + wav}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run =
        RunInFreshFolder(c.setUp, c.args, c.limits, c.changes, [](const std::vector<std::string>& args, std::string& text) {
          std::ostringstream out, err;
          const int code = cli::RunVoc2Wav(DosMachine{}, args, out, err);
          text = out.str();
          text += '|';
          text += err.str();
          return code;
        });
    EXPECT_EQ(run.code, c.code);
    std::string expected = "|";
    if (c.code != 0) expected.append(c.writeFails ? cli::kCannotWriteWav : kVocFormatMessage).append("\n");
    EXPECT_EQ(run.text, expected);
  }
}

// A valid VOC on a full disk: the first line says the WAV could not be
// written (not that the VOC is of the wrong kind), the second line why.
TEST(Voc2WavCommand, AFullDiskIsNamedAsTheCause) {
  const std::string voc = VocHeader() + Sound(131, Samples(60000)) + Block(0, "");
  TempDir dir;
  const fs::path in = dir.Write("A.VOC", voc);
  fs::create_directory(dir.path() / "disk");
  ChildLimits asIs;
  asIs.dropRights = false;
  ChildLimits sizeLimit = asIs;
  sizeLimit.largestFile = 8192;
  const struct {
    const char* name;
    SmallDisk disk;  // none when bytes is 0
    ChildLimits limits;
    std::string cause;
  } cases[] = {
      {"a full disk", SmallDisk{16384, (dir.path() / "disk").string()}, asIs, "no space left on the disk"},
      {"the largest file size", SmallDisk{}, sizeLimit, "file too large (over the largest file size allowed here)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = (dir.path() / "disk" / "A.WAV").string();
    const ChildRun run = RunInChildOnSmallDisk(
        [&](std::string& text) {
          const CliRun r = RunCliArgs({"voc2wav", in.string(), wav});
          text = r.out + "|" + r.err;
          return r.code;
        },
        c.disk, c.limits);
    if (run.code == kChildCannotLimit) {
      std::cout << "skipped: the child cannot take on " << c.name << " here\n";
      continue;
    }
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.text, "|" + std::string(cli::kCannotWriteWav) + "\nquarnex-cli: " + wav + ": " + c.cause + "\n");
  }
}

}  // namespace
}  // namespace quarnex::test
