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

using enum ActionKind;

struct KindEntry {
  ActionKind kind;
  std::string_view name;
  std::string_view code;
};

// The action table, in the order in which ActionName tests the rows; the
// codes are the system's texts, read here once into ActionKind.
constexpr std::array<KindEntry, 13> kKinds = {{
    {ViewGif, "View", "1"},
    {PlayMod, "PlayMod", "4"},
    {PlayFli, "PlayFli", "3"},
    {PlayVoc, "PlayVoc", "2"},
    {PlayRol, "PlayRol", "6"},
    {PlayCmf, "PlayCmf", "7"},
    {ViewEps, "ViewEps", "8"},
    {ZipView, "ZipView", "!!"},
    {PlayWav, "PlayWav", "9"},
    {ViewBmp, "View", "A"},
    {PlayDL, "PlayDL", "B"},
    {PlayGL, "PlayGL", "C"},
    {Read, "Read", "5"},
}};

// ActionCode's order: the sound and animation kinds come the other way round.
constexpr std::array<ActionKind, 13> kCodeOrder = {ViewGif, PlayVoc, PlayFli, PlayMod, PlayRol, PlayCmf, ViewEps,
                                                   ZipView, PlayWav, ViewBmp, PlayDL,  PlayGL,  Read};

// archiveRule decides the archive row, which differs between the two operations.
bool Matches(ActionKind kind, std::string_view prepared, bool archiveRule) {
  switch (kind) {
    case ViewGif: return Contains(prepared, ".GIF");
    case PlayMod: return Contains(prepared, ".MOD");
    case PlayFli: return Contains(prepared, ".FLI");
    case PlayVoc: return Contains(prepared, ".VOC");
    case PlayRol: return Contains(prepared, ".ROL");
    case PlayCmf: return Contains(prepared, ".CMF");
    case ViewEps: return PostScriptName(prepared);
    case ZipView: return archiveRule;
    case PlayWav: return Contains(prepared, ".WAV");
    case ViewBmp: return Contains(prepared, ".BMP");
    case PlayDL: return Contains(prepared, ".DL ");
    case PlayGL: return Contains(prepared, ".GL ");
    case Read: return ReadableName(prepared);
    case None: return false;
  }
  return false;
}

const KindEntry* EntryOf(ActionKind kind) {
  for (const KindEntry& e : kKinds) {
    if (e.kind == kind) return &e;
  }
  return nullptr;
}

}  // namespace

std::string_view ActionCodeText(ActionKind kind) {
  const KindEntry* e = EntryOf(kind);
  return e != nullptr ? e->code : std::string_view();
}

std::string_view ActionCaption(ActionKind kind) {
  const KindEntry* e = EntryOf(kind);
  return e != nullptr ? e->name : kNoActionName;
}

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

ActionKind ActionNameKind(std::string_view fileName, bool allowSdn) {
  if (!HasExtension(fileName)) return Read;
  const std::string prepared = Prepared(fileName);
  const bool archive =
      Contains(prepared, ".ZIP") || (allowSdn && Contains(prepared, ".SDN")) || IsEraArchiveName(fileName);
  for (const KindEntry& e : kKinds) {
    if (Matches(e.kind, prepared, archive)) return e.kind;
  }
  return None;
}

std::string ActionName(std::string_view fileName, bool allowSdn) {
  return std::string(ActionCaption(ActionNameKind(fileName, allowSdn)));
}

ActionKind ActionCode(std::string_view fileName, bool allowArchive) {
  if (!HasExtension(fileName)) return Read;
  const std::string prepared = Prepared(fileName);
  const bool era = IsEraArchiveName(fileName);
  const bool archive = allowArchive && (Contains(prepared, ".ZIP") || Contains(prepared, ".SDN") || era);
  for (ActionKind kind : kCodeOrder) {
    // Inside an archive listing an archive member is no text, as a ZIP is not.
    if (kind == ZipView && era && !allowArchive) return None;
    if (Matches(kind, prepared, archive)) return kind;
  }
  return None;
}

}  // namespace quarnex
