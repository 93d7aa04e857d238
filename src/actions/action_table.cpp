#include "actions/action_table.hpp"

#include "common/text.hpp"
#include "platform/archive_reader.hpp"

namespace quarnex {
namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The name as the tests see it: upper case, one blank appended.
std::string Prepared(std::string_view fileName) { return UpperCase(fileName) + " "; }

bool ReadableName(std::string_view prepared) {
  for (std::string_view ext : UnreadableExtensions) {
    if (Contains(prepared, ext)) return false;
  }
  return true;
}

bool PostScriptName(std::string_view prepared) {
  // One more blank, so ".PS" at the very end still shows as ".PS ".
  return Contains(std::string(prepared) + " ", ".PS ") || Contains(prepared, ".EPS");
}

enum class Kind { Gif, Mod, Fli, Voc, Rol, Cmf, PostScript, Archive, Wav, Bmp, Dl, Gl, Readable };

struct KindEntry {
  Kind kind;
  std::string_view name;
  std::string_view code;
};

// In the order in which ActionName tests them.
constexpr std::array<KindEntry, 13> kKinds = {{
    {Kind::Gif, "View", "1"},
    {Kind::Mod, "PlayMod", "4"},
    {Kind::Fli, "PlayFli", "3"},
    {Kind::Voc, "PlayVoc", "2"},
    {Kind::Rol, "PlayRol", "6"},
    {Kind::Cmf, "PlayCmf", "7"},
    {Kind::PostScript, "ViewEps", "8"},
    {Kind::Archive, "ZipView", kArchiveActionCode},
    {Kind::Wav, "PlayWav", "9"},
    {Kind::Bmp, "View", "A"},
    {Kind::Dl, "PlayDL", "B"},
    {Kind::Gl, "PlayGL", "C"},
    {Kind::Readable, "Read", "5"},
}};

// ActionCode's order: the sound and animation kinds come the other way round.
constexpr std::array<Kind, 13> kCodeOrder = {Kind::Gif, Kind::Voc,  Kind::Fli, Kind::Mod, Kind::Rol,
                                             Kind::Cmf, Kind::PostScript, Kind::Archive, Kind::Wav,
                                             Kind::Bmp, Kind::Dl,   Kind::Gl,  Kind::Readable};

// archiveRule decides the archive row, which differs between the two operations.
bool Matches(Kind kind, std::string_view prepared, bool archiveRule) {
  switch (kind) {
    case Kind::Gif: return Contains(prepared, ".GIF");
    case Kind::Mod: return Contains(prepared, ".MOD");
    case Kind::Fli: return Contains(prepared, ".FLI");
    case Kind::Voc: return Contains(prepared, ".VOC");
    case Kind::Rol: return Contains(prepared, ".ROL");
    case Kind::Cmf: return Contains(prepared, ".CMF");
    case Kind::PostScript: return PostScriptName(prepared);
    case Kind::Archive: return archiveRule;
    case Kind::Wav: return Contains(prepared, ".WAV");
    case Kind::Bmp: return Contains(prepared, ".BMP");
    case Kind::Dl: return Contains(prepared, ".DL ");
    case Kind::Gl: return Contains(prepared, ".GL ");
    case Kind::Readable: return ReadableName(prepared);
  }
  return false;
}

const KindEntry& EntryOf(Kind kind) {
  for (const KindEntry& e : kKinds) {
    if (e.kind == kind) return e;
  }
  return kKinds.back();
}

}  // namespace

bool HasExtension(std::string_view fileName) {
  const std::size_t dot = fileName.find('.');
  return dot != std::string_view::npos && dot >= 1 && fileName[dot - 1] != ' ';
}

bool IsReadable(std::string_view fileName) { return ReadableName(Prepared(fileName)); }

bool IsGifName(std::string_view fileName) { return Contains(UpperCase(fileName), ".GIF"); }

bool IsPostScriptName(std::string_view fileName) { return PostScriptName(Prepared(fileName)); }

bool IsEraArchiveName(std::string_view fileName) {
  const ArchiveFamily family = ArchiveFamilyOfName(fileName);
  return family == ArchiveFamily::Libarchive || family == ArchiveFamily::Unar;
}

std::string ActionName(std::string_view fileName, bool allowSdn) {
  if (!HasExtension(fileName)) return "Read";
  const std::string prepared = Prepared(fileName);
  const bool archive =
      Contains(prepared, ".ZIP") || (allowSdn && Contains(prepared, ".SDN")) || IsEraArchiveName(fileName);
  for (const KindEntry& e : kKinds) {
    if (Matches(e.kind, prepared, archive)) return std::string(e.name);
  }
  return std::string(kNoActionName);
}

std::string ActionCode(std::string_view fileName, bool allowArchive) {
  if (!HasExtension(fileName)) return "5";
  const std::string prepared = Prepared(fileName);
  const bool era = IsEraArchiveName(fileName);
  const bool archive = allowArchive && (Contains(prepared, ".ZIP") || Contains(prepared, ".SDN") || era);
  for (Kind kind : kCodeOrder) {
    // Inside an archive listing an archive member is no text, as a ZIP is not.
    if (kind == Kind::Archive && era && !allowArchive) return "";
    if (Matches(kind, prepared, archive)) return std::string(EntryOf(kind).code);
  }
  return "";
}

}  // namespace quarnex
