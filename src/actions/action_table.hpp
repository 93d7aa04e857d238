#pragma once
// The fixed rules from a file name to what the program does with it: the
// action name shown on an action button and the action code that picks the
// handler. Every test is a substring test on the name with one blank
// appended, so that ".DL " tells a two-letter extension from ".DLL".
//
// Names are compared after a to z are upper-cased: catalog names are upper
// case already, and paths built on this host (an extracted member below a
// lower-case copy path) then behave as their DOS form would.
#include <array>
#include <string>
#include <string_view>

namespace quarnex {

// Names that contain one of these are not offered to the text reader. The
// short entries match every extension that starts with them (".PA" is also
// .PAS and .PAK); "~" matches any name with a tilde.
inline constexpr std::array<std::string_view, 41> UnreadableExtensions = {
    ".DAT", ".OVR", ".OVL", ".EXE", ".COM", ".BIN", ".ZIP", ".ARJ", ".LZH", ".ZOO", ".ARC",
    ".PA",  ".GIF", ".PCX", ".TIF", ".VOC", ".FLI", ".MOD", ".SND", ".TGA", ".BAS", ".CPP",
    ".TPU", ".SYS", ".DRV", ".PS",  ".LIB", ".OBJ", ".INC", ".WAV", ".BMP", ".DIB", ".GL",
    ".DL",  ".INI", ".DLL", ".BBS", "~",    ".ROL", ".ICO", ".RES"};

// The button caption when no rule fits; the trailing blank is part of it.
inline constexpr std::string_view kNoActionName = "<None> ";

// The kinds of file the table tells apart, named by what their action does.
// Each is one action code of the system (ActionCodeText) and one caption
// (ActionCaption); None is the empty code and "<None> ".
enum class ActionKind {
  None,     // ""
  ViewGif,  // "1"
  PlayVoc,  // "2"
  PlayFli,  // "3"
  PlayMod,  // "4"
  Read,     // "5": the text reader
  PlayRol,  // "6"
  PlayCmf,  // "7"
  ViewEps,  // "8"
  PlayWav,  // "9"
  ViewBmp,  // "A"
  PlayDL,   // "B"
  PlayGL,   // "C"
  ZipView,  // "!!": the archive listing
};

std::string_view ActionCodeText(ActionKind kind);
// "View", "PlayMod", ..., "Read", or "<None> ".
std::string_view ActionCaption(ActionKind kind);

// The first dot at position 2 or later (1-based), not preceded by a blank.
bool HasExtension(std::string_view fileName);
bool IsReadable(std::string_view fileName);
bool IsGifName(std::string_view fileName);
// ".PS" as a whole extension, or ".EPS".
bool IsPostScriptName(std::string_view fileName);

// The archives of the era besides ZIP, by their whole extension: .LZH .LHA
// .ARJ .ARC .RAR .7Z .CAB .TAR .TGZ .GZ. They take the archive row as .ZIP
// does: "ZipView" always, "!!" when archives are allowed, and inside an
// archive listing no code at all (not "Read", as some of them would be).
bool IsEraArchiveName(std::string_view fileName);

// The row that names the action button; ".SDN" names count as archives only
// when allowSdn is set. ActionName is its caption.
ActionKind ActionNameKind(std::string_view fileName, bool allowSdn);
std::string ActionName(std::string_view fileName, bool allowSdn);

// The action code that picks the handler. Archives (".ZIP", ".SDN", and the
// era's, IsEraArchiveName) get ZipView only when allowArchive is set;
// otherwise they fall through to the later rules.
ActionKind ActionCode(std::string_view fileName, bool allowArchive);

}  // namespace quarnex
