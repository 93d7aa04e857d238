#pragma once
// 8.3 names for names that are not 8.3 names, made as DOS programs have
// long seen them: the plain characters of the name in upper case, the base
// cut short and the extension (after the last dot) cut to 3, and within a
// folder a "~" and a number that makes the alias unique (LONGFI~1.TXT).
// The drive map resolves these aliases back to the real names; the program
// runner names the file it copies beside a DOS program by the same rule.
#include <string>
#include <string_view>
#include <vector>

namespace quarnex {

// Characters that DOS names and DOSBox's shell take as they are: letters,
// digits and _ - ~ ! # $ @ (no quoting, redirection or separator character).
bool IsPlainDosCharacter(char c);

// An 8.3 name of plain characters: base cut to 8, extension to 3, upper case
// ("FILE" when no plain character is left of the base).
std::string ShortName(std::string_view name);

// True when the name is an 8.3 name of plain characters in any letter case.
bool IsShortName(std::string_view name);

// The aliases of a folder's names, in the order given: "" for a name that is
// an 8.3 name already, else BASE~N.EXT unique among the folder's 8.3 names
// and the aliases before it.
std::vector<std::string> FolderAliases(const std::vector<std::string_view>& names);

}  // namespace quarnex
