#pragma once
// The texts of quarnex-cli --help and of COMMAND --help.

namespace quarnex::cli {

inline constexpr const char* kGeneralHelp =
    "Usage: quarnex-cli [--disc DIR] [--index DIR] [--letter L] COMMAND [ARGS...]\n"
    "       quarnex-cli [--letter L] --shelf find|descsearch|hyper ARGS...\n"
    "       quarnex-cli shelf list|add|remove [DISC...]\n"
    "       quarnex-cli COMMAND --help\n"
    "       quarnex-cli --version\n"
    "\n"
    "Browse and search the catalog of a shareware CD-ROM from the command line.\n"
    "\n"
    "Options:\n"
    "  --disc DIR    host folder that holds the disc (the folder with 00INDEX/ in it),\n"
    "                or an image file of the disc (ISO 9660 .iso, BIN/CUE or .nrg;\n"
    "                read in place)\n"
    "  --index DIR   the disc's index kept apart from it (mkindex IMAGE --out DIR):\n"
    "                DIR/00INDEX is read as the disc's 00INDEX, the rest from the disc\n"
    "  --letter L    CD-ROM drive letter the disc gets for this run (C to Z, default D)\n"
    "  --shelf       search every disc of the shelf (find, descsearch, hyper): each\n"
    "                line of the answer begins with the disc's label and \": \"\n"
    "  --help        show this text; COMMAND --help shows one command's\n"
    "  --version     show the version\n"
    "\n"
    "Commands:\n"
    "  info                     counts, feature switches and HyperCache of the disc\n"
    "  categories               main categories and their sub categories with directory numbers\n"
    "  path RECNO               full DOS path of a catalog file\n"
    "  list DIRNO [--sort 1|2|3] [--descending]\n"
    "                           listing of a directory in a stored order:\n"
    "                           --sort 1 by name (default), 2 by size, 3 by date\n"
    "  find PATTERN             File Find: files whose names match a DOS wildcard\n"
    "  descsearch TEXT          Description Search: files whose name or description holds TEXT\n"
    "  hyper QUERY [--first50]  HyperSearch (AND, OR, parentheses): listing of the files found\n"
    "  hyper QUERY --refs       reference numbers a HyperSearch finds (AND, OR, parentheses)\n"
    "                           listings also take --columns BITS (1 size, 2 date, 4 path),\n"
    "                           --chars N (width, default 80) and --recnos (record numbers only)\n"
    "  voc2wav VOCFILE WAVFILE  convert an 8-bit Sound Blaster VOC file into a WAV file\n"
    "  bmpinfo BMPFILE [--ppm OUT]  size and depth of a BMP picture; --ppm writes it as PPM\n"
    "  zipview RECNO [--hits R1,R2,...]\n"
    "                           contents list of an archive, hits (RefRecord numbers) starred\n"
    "  virus RECNO              virus information of an archive and the archives inside it\n"
    "  check                    verify the whole catalog: one line for each problem found\n"
    "  shelf list|add|remove    the discs one search runs over (quarnex-cli shelf --help)\n"
    "\n"
    "Searching:\n"
    "  Wildcards follow DOS rules: a name is matched as NAME.EXT, each part on its own.\n"
    "  D* is read as D*. and matches only names without an extension; D*.* matches every\n"
    "  name that begins with D.\n"
    "  HyperSearch compares the first 12 letters of a word. AND and OR have the same rank\n"
    "  and are taken from left to right: A OR B AND C means (A OR B) AND C; parentheses\n"
    "  group the other way, A OR (B AND C). Words side by side are joined by AND.\n"
    "  Search texts are converted from the terminal's character set to the disc's (code\n"
    "  page 437) before searching; a character that the disc's cannot hold is refused.\n"
    "\n"
    "Local copies of index files are taken from the program directory ($QUARNEX_HOME, else\n"
    "$XDG_CONFIG_HOME/quarnex, else ~/.config/quarnex), never from the current directory;\n"
    "each one used is named on stderr.\n"
    "\n"
    "Exit codes: 0 success, 1 failure (message on stderr), 2 bad usage.\n";

// What every listing command takes.
#define QUARNEX_LISTING_OPTIONS                                                              \
  "  --columns BITS  the columns between name and description, added up: 1 size, 2 date,\n"  \
  "                  4 path (default 3, size and date)\n"                                    \
  "  --chars N       the width of the listing in characters (default 80); descriptions\n"    \
  "                  are wrapped to it\n"                                                    \
  "  --recnos        print the FileRecord number of each listed file instead of the lines\n" \
  "\n"                                                                                       \
  "A listing holds at most 2000 lines; when files are left out, stderr says how many.\n"

inline constexpr const char* kInfoHelp =
    "Prints five lines: the number of directories, of files (records in the file table),\n"
    "of words in the HyperSearch index, the feature switches that are on (VirusInfo\n"
    "HyperSearch Zipview Read Descriptions, or none) and whether a HyperCache was loaded.\n"
    "An index file whose size is not a whole number of its records is warned about on\n"
    "stderr; 'quarnex-cli check' verifies the whole catalog.\n";

inline constexpr const char* kCategoriesHelp =
    "Prints each main category, and below it each of its sub categories: two blanks, the\n"
    "directory number (for 'list') and the sub category's name.\n";

inline constexpr const char* kPathHelp =
    "Prints the full DOS path of FileRecord RECNO: the drive letter, the directory's path\n"
    "and the file's name, as D:\\GAMES\\PLAY.ZIP.\n";

inline constexpr const char* kListHelp =
    "The listing of directory DIRNO (see 'categories') as a browse window shows it: a line\n"
    "for each file with its name, the chosen columns and the start of its description, and\n"
    "continuation lines with the rest of the description.\n"
    "\n"
    "  --sort 1|2|3    the stored order: 1 by name (the default), 2 by size, 3 by date\n"
    "  --descending    that order reversed\n" QUARNEX_LISTING_OPTIONS;

inline constexpr const char* kFindHelp =
    "File Find: every file of the disc whose name matches PATTERN, in the order of the\n"
    "file table, listed as a browse window lists it.\n"
    "\n"
    "Wildcards follow DOS rules. A name is matched as NAME.EXT, the name part and the\n"
    "extension each on their own: ? matches one character, * the rest of its part. A\n"
    "pattern without a dot has an empty extension: D* matches only names without an\n"
    "extension, such as DOOM; D*.* matches every name that begins with D, *.* every name.\n"
    "Letters are compared in upper case. PATTERN has at most 255 characters. At most\n"
    "512 files are kept; when more match, stderr says how many.\n"
    "\n" QUARNEX_LISTING_OPTIONS;

inline constexpr const char* kDescSearchHelp =
    "Description Search: every file whose name or description holds TEXT, in the order of\n"
    "the file table. The letters a to z are compared without regard to case. Descriptions\n"
    "are compared line by line at a width of 224 characters, so a text that a line break\n"
    "splits is not found. TEXT is typed in the terminal's character set and searched for\n"
    "in the disc's (code page 437); a character the disc cannot hold is refused. TEXT has\n"
    "at most 255 characters. At most 512 files are kept; when more match, stderr says how\n"
    "many.\n"
    "\n" QUARNEX_LISTING_OPTIONS;

inline constexpr const char* kHyperHelp =
    "HyperSearch: the word search over the disc's index of the words in file names,\n"
    "descriptions and archive contents. Lists the files that the matching references\n"
    "belong to, in reference order, or with --refs the reference numbers themselves.\n"
    "\n"
    "  Words have 4 or more letters, digits and hyphens, in any case. HyperSearch compares\n"
    "  the first 12 letters of a word: COMMUNICATIONS is looked up as COMMUNICATIO.\n"
    "  AND and OR have the same rank and are taken from left to right:\n"
    "  A OR B AND C means (A OR B) AND C, and A AND B OR C means (A AND B) OR C. Use\n"
    "  parentheses for the other grouping: A OR (B AND C). Words side by side are joined\n"
    "  by AND (GAMES DOOM is GAMES AND DOOM), but a word next to a parenthesis is not:\n"
    "  write GAMES AND (DOOM OR QUAKE). At most 32 different words; QUERY has at most\n"
    "  254 characters (the HyperSearch field).\n"
    "\n"
    "  --refs          print the matching reference numbers (files and archive members)\n"
    "  --first50       list only the files of the first 50 references (the \"First-50\"\n"
    "                  button); without it all of them (\"All-n\")\n" QUARNEX_LISTING_OPTIONS
    "HyperSearch keeps at most 2048 references; when references may be left out, stderr\n"
    "says so.\n";

inline constexpr const char* kZipviewHelp =
    "The archive contents list of FileRecord RECNO: a header and a line for each member,\n"
    "each nested archive again as a block of its own. --hits gives the RefRecord numbers\n"
    "to star (0 allowed, as a browse window hands them over). The list holds at most 512\n"
    "member lines; when members are left out, stderr says how many.\n";

inline constexpr const char* kVirusHelp =
    "The lines of the virus information window for FileRecord RECNO: the report of the\n"
    "archive and of every archive inside it.\n";

inline constexpr const char* kCheckHelp =
    "Verifies the whole catalog and prints a line for each problem: the index file, the\n"
    "record (or line) and what is wrong. It checks each index file's size against its\n"
    "record size, every offset, count and number against the file it points into, the\n"
    "RefRecord trees of the archives (loops, members of another file or archive), that a\n"
    "FileRecord and its RefRecord name each other (FileNo and ParentRef), the description\n"
    "offsets, the word table's order, the HyperCache's sample, and that the group file's\n"
    "lines name directories that exist. Exit 0 when nothing is wrong, 1 otherwise.\n";

inline constexpr const char* kVoc2WavHelp =
    "Converts an 8-bit Sound Blaster VOC file into a WAV file, as the internal player\n"
    "does before it plays one.\n";

inline constexpr const char* kBmpInfoHelp =
    "Reads a BMP picture as the internal bitmap viewer does and prints WIDTH HEIGHT BITS;\n"
    "--ppm OUT also writes the decoded picture as a binary PPM file.\n";

#undef QUARNEX_LISTING_OPTIONS

}  // namespace quarnex::cli
