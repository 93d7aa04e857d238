#pragma once
// Archives of the era for the tests, made by the real tools where they are
// installed (jlha-utils lha, 7-Zip, gcab, arj, Python's tarfile and gzip) and
// written here byte by byte where no tool exists (a stored ARC, a stored
// RAR 4). A maker says why it cannot when its tool is missing, so that the
// test skips with that reason. Header-only and without GoogleTest, so that
// a fuzz target makes its seeds with it too.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quarnex::test {

enum class EraKind { Lzh, SevenZip, Cab, Arj, Tar, Tgz, Gz, Arc, Rar };

inline constexpr std::array<EraKind, 9> kEraKinds = {EraKind::Lzh, EraKind::SevenZip, EraKind::Cab,
                                                     EraKind::Arj, EraKind::Tar,      EraKind::Tgz,
                                                     EraKind::Gz,  EraKind::Arc,      EraKind::Rar};

// The extension an archive of the kind is named with.
inline std::string EraExtension(EraKind kind) {
  switch (kind) {
    case EraKind::Lzh: return ".LZH";
    case EraKind::SevenZip: return ".7Z";
    case EraKind::Cab: return ".CAB";
    case EraKind::Arj: return ".ARJ";
    case EraKind::Tar: return ".TAR";
    case EraKind::Tgz: return ".TGZ";
    case EraKind::Gz: return ".GZ";
    case EraKind::Arc: return ".ARC";
    case EraKind::Rar: return ".RAR";
  }
  return "";
}

inline std::string EraReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void EraWriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder for the members a tool packs, removed afterwards.
class EraScratch {
 public:
  EraScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarnex-era-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~EraScratch() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  EraScratch(const EraScratch&) = delete;
  EraScratch& operator=(const EraScratch&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct EraMember {
  std::string name;
  std::string bytes;
};

// Runs a program with an argument vector in a folder, output to /dev/null.
inline int RunInFolder(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveProgram(const std::string& name) {
  return RunInFolder({"sh", "-c", "command -v " + name}, "/") == 0;
}

// Bytes that no compressor shrinks much, the same on every run.
inline std::string NoiseBytes(std::size_t n, std::uint32_t seed = 1) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

inline std::uint32_t TestCrc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : data) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

inline std::uint16_t TestCrc16(std::string_view data) {
  std::uint16_t crc = 0;
  for (const char ch : data) {
    crc = static_cast<std::uint16_t>(crc ^ static_cast<unsigned char>(ch));
    for (int k = 0; k < 8; ++k) crc = static_cast<std::uint16_t>((crc & 1) ? 0xA001u ^ (crc >> 1) : crc >> 1);
  }
  return crc;
}

inline void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// ARC, every member stored (method 2), dated 1995-06-15 10:20:30.
inline std::string StoredArc(const std::vector<EraMember>& members) {
  std::string out;
  const std::uint32_t date = ((1995 - 1980) << 9) | (6 << 5) | 15;
  const std::uint32_t time = (10 << 11) | (20 << 5) | 15;
  for (const auto& m : members) {
    out += "\x1A\x02";
    std::string name = m.name.substr(0, 12);
    name.resize(13, '\0');
    out += name;
    PutLe(out, static_cast<std::uint32_t>(m.bytes.size()), 4);
    PutLe(out, date, 2);
    PutLe(out, time, 2);
    PutLe(out, TestCrc16(m.bytes), 2);
    PutLe(out, static_cast<std::uint32_t>(m.bytes.size()), 4);
    out += m.bytes;
  }
  out += std::string("\x1A\x00", 2);
  return out;
}

// RAR 4, every member stored (method 0x30), as rar -m0 writes it.
inline std::string StoredRar(const std::vector<EraMember>& members) {
  auto block = [](std::string body) {  // body from HEAD_TYPE on
    std::string b;
    PutLe(b, TestCrc32(body) & 0xFFFF, 2);
    return b + body;
  };
  std::string out("Rar!\x1A\x07\x00", 7);
  std::string main;
  main.push_back('\x73');
  PutLe(main, 0, 2);   // flags
  PutLe(main, 13, 2);  // header size
  PutLe(main, 0, 2);
  PutLe(main, 0, 4);
  out += block(main);
  const std::uint32_t dosTime = (((1995 - 1980) << 9 | 6 << 5 | 15) << 16) | (10 << 11 | 20 << 5 | 15);
  for (const auto& m : members) {
    std::string h;
    h.push_back('\x74');
    PutLe(h, 0x8000, 2);  // a long block: the data follows
    PutLe(h, static_cast<std::uint32_t>(32 + m.name.size()), 2);
    PutLe(h, static_cast<std::uint32_t>(m.bytes.size()), 4);  // packed
    PutLe(h, static_cast<std::uint32_t>(m.bytes.size()), 4);  // unpacked
    h.push_back('\0');                                        // MS-DOS
    PutLe(h, TestCrc32(m.bytes), 4);
    PutLe(h, dosTime, 4);
    h.push_back('\x14');  // version 2.0
    h.push_back('\x30');  // stored
    PutLe(h, static_cast<std::uint32_t>(m.name.size()), 2);
    PutLe(h, 0x20, 4);
    h += m.name;
    out += block(h) + m.bytes;
  }
  std::string end;
  end.push_back('\x7B');
  PutLe(end, 0x4000, 2);
  PutLe(end, 7, 2);
  out += block(end);
  return out;
}

// Makes an archive of the kind at out; "" when done, else why not (a tool
// is missing or failed).
inline std::string MakeEraArchive(EraKind kind, const std::filesystem::path& out, const std::vector<EraMember>& members) {
  std::error_code ec;
  std::filesystem::create_directories(out.parent_path(), ec);
  if (kind == EraKind::Arc) {
    EraWriteFile(out, StoredArc(members));
    return {};
  }
  if (kind == EraKind::Rar) {
    EraWriteFile(out, StoredRar(members));
    return {};
  }
  EraScratch scratch;
  if (scratch.path().empty()) return "no scratch folder";
  std::vector<std::string> names;
  for (const auto& m : members) {
    EraWriteFile(scratch.path() / m.name, m.bytes);
    names.push_back(m.name);
  }
  const std::string target = std::filesystem::absolute(out).string();
  std::vector<std::string> argv;
  std::string tool;
  switch (kind) {
    case EraKind::Lzh: tool = "lha"; argv = {"lha", "a", target}; break;
    case EraKind::SevenZip:
      for (const char* t : {"7z", "7zz", "7za"}) {
        if (tool.empty() && HaveProgram(t)) tool = t;
      }
      if (tool.empty()) return "7-Zip (7z, 7zz or 7za) is not installed";
      argv = {tool, "a", "-bd", target};
      break;
    case EraKind::Cab: tool = "gcab"; argv = {"gcab", "-c", "-z", target}; break;
    case EraKind::Arj: tool = "arj"; argv = {"arj", "a", "-y", target}; break;
    case EraKind::Tar:
    case EraKind::Tgz:
      tool = "python3";
      argv = {"python3", "-c",
              "import sys, tarfile\n"
              "with tarfile.open(sys.argv[1], sys.argv[2], format=tarfile.USTAR_FORMAT) as t:\n"
              "  for n in sys.argv[3:]: t.add(n)\n",
              target, kind == EraKind::Tar ? "w" : "w:gz"};
      break;
    case EraKind::Gz:
      if (members.size() != 1) return "a gzip stream holds one member";
      tool = "python3";
      argv = {"python3", "-c",
              "import sys, gzip\n"
              "data = open(sys.argv[2], 'rb').read()\n"
              "with open(sys.argv[1], 'wb') as f:\n"
              "  with gzip.GzipFile(filename=sys.argv[2], mode='wb', fileobj=f, mtime=800000000) as g: g.write(data)\n",
              target};
      break;
    case EraKind::Arc:
    case EraKind::Rar: break;
  }
  if (!HaveProgram(tool)) return tool + " is not installed";
  argv.insert(argv.end(), names.begin(), names.end());
  if (RunInFolder(argv, scratch.path()) != 0 || !std::filesystem::exists(out)) return tool + " failed";
  return {};
}

}  // namespace quarnex::test
