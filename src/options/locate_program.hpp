#pragma once
// Finding an external program the way a command shell does: the current
// directory, then each directory of PATH, with the extensions .EXE, .COM
// and .BAT. The program part is a DOS name and matches without regard to
// case; the argument part is kept as typed, since Linux programs tell
// upper- from lower-case options.
#include <string>
#include <string_view>

namespace quarnex {

class DosSystem;

// Whether programPath (no arguments) names a file, and which extension made
// it one: "" when the name already had a dot and exists, else ".EXE", ".COM"
// or ".BAT", the first that exists.
bool TryProgramExtensions(const DosSystem& dos, std::string_view programPath, std::string& extension);

// Checks the program that `text` names and rewrites the text into its full
// form: directory, program, extension, one blank, the arguments. `dosPath`
// is the DOS form of PATH (';' between entries). False when no directory has
// the program; the text is then not changed.
bool LocateProgram(const DosSystem& dos, std::string_view dosPath, std::string& text);

}  // namespace quarnex
