/*
 * Reads a disc description line by line in one pass and adds what each line says to a
 * DiscDescription. The current directory, file and chain of members decide where a line lands, so
 * a dir must come before its files and a file before its members. Sub categories named by path are
 * completed after the last line, since their directory may be declared later. The first bad line
 * ends the parse, and disc keeps what earlier lines added.
 */
#include "writer/description_text.hpp"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "common/dos_datetime.hpp"

namespace quarnex {

namespace {

// CR is stripped only at the end, so lines ended by CR LF read like lines ended by LF alone. The
// result is a view into the same characters, not a copy.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = rest.find_first_of(" \t");
  if (end == std::string_view::npos) end = rest.size();
  std::string_view word = rest.substr(0, end);
  // With the remainder trimmed, callers can test rest.empty() for surplus words. Blanks inside a
  // free text survive: "main A  B" leaves "A  B".
  rest = Trim(rest.substr(end));
  return word;
}

// Succeeds only when the whole text is one number: "12K", an empty text, a leading plus sign and a
// value beyond long long all fail.
bool ParseInt(std::string_view s, long long& v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDate(std::string_view date, std::string_view time, std::int32_t& packed) {
  long long y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The fields are cut at fixed places, so 1993-1-5 already fails on its length of 8.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  if (!ParseInt(date.substr(0, 4), y) || !ParseInt(date.substr(5, 2), mo) || !ParseInt(date.substr(8, 2), d))
    return false;
  // The length must be known before time[2] and time[5] are read. HH:MM leaves the seconds at 0.
  if (time.size() != 5 && time.size() != 8) return false;
  if (time[2] != ':' || !ParseInt(time.substr(0, 2), h) || !ParseInt(time.substr(3, 2), mi)) return false;
  if (time.size() == 8 && (time[5] != ':' || !ParseInt(time.substr(6, 2), s))) return false;
  // The years 1980 to 2107 are what the 7-bit year of a packed DOS date can hold.
  if (y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
  packed = PackDosDateTime(DosDateTime{static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d),
                                       static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s)});
  return true;
}

// Returns false on an unknown or incomplete escape; out then holds only the part decoded so far.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(s[i]);
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      case 'x': {
        // Both hex digits must be present: for "\x41" i is 1 at the x, and i + 2 = 3 still lies
        // inside the 4 characters.
        if (i + 2 >= s.size()) return false;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        // The pointer test rejects "\x4G", where from_chars succeeds but stops after one digit.
        if (ec != std::errc() || p != s.data() + i + 3) return false;
        out.push_back(static_cast<char>(v));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

}  // namespace

Status ParseDescriptionText(std::string_view text, DiscDescription& disc) {
  int lineNo = 0;
  int currentDir = -1;
  FileSpec* file = nullptr;
  std::vector<MemberSpec*> chain;  // chain[d-1]: the last member at depth d
  // Sub categories given by path are resolved at the end, when every dir is known.
  struct PendingSub {
    // Indices rather than pointers, because later main and sub lines grow these vectors and may
    // move their elements.
    std::size_t Main;
    std::size_t Sub;
    std::string Path;
    // Lets a failure found after the loop still name the sub line.
    int Line;
  };
  std::vector<PendingSub> pending;

  // Picks the target of report and words: the last member if there is one, else the file. It needs
  // a non-null file, which the file == nullptr branch ensures before either directive is reached.
  auto item = [&]() -> std::pair<std::string*, std::vector<std::string>*> {
    if (!chain.empty()) return {&chain.back()->Report, &chain.back()->ExtraWords};
    return {&file->Report, &file->ExtraWords};
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    const std::string_view key = NextWord(rest);

    if (key == "attrib") {
      long long v = 0;
      if (rest == "none") {
        disc.Attrib.reset();
      } else if (ParseInt(rest, v)) {
        disc.Attrib = static_cast<int>(v);
      } else {
        return Status::Failed(where + "attrib needs a number or none");
      }
    } else if (key == "main") {
      if (rest.empty()) return Status::Failed(where + "main needs a name");
      disc.AddMainCategory(std::string(rest));
    } else if (key == "sub") {
      if (disc.Categories.empty()) return Status::Failed(where + "sub before any main");
      const std::string_view dir = NextWord(rest);
      long long v = 0;
      if (!dir.empty() && dir.front() == '\\') {
        // Directory 0 is a placeholder until the loop over pending stores the real number.
        disc.AddSubCategory(0, std::string(rest));
        pending.push_back({disc.Categories.size() - 1, disc.Categories.back().Subs.size() - 1, std::string(dir),
                           lineNo});
      } else if (ParseInt(dir, v)) {
        disc.AddSubCategory(static_cast<int>(v), std::string(rest));
      } else {
        return Status::Failed(where + "sub needs a directory number or path");
      }
    } else if (key == "dir") {
      // A single backslash passes both tests, which is how the root is given.
      if (rest.empty() || rest.front() != '\\' || rest.back() != '\\')
        return Status::Failed(where + "dir needs a path with a leading and a trailing backslash");
      currentDir = disc.AddDirectory(std::string(rest));
      // Closes the open file, so a desc or member line after this needs a new file line first.
      file = nullptr;
      chain.clear();
    } else if (key == "file") {
      if (currentDir < 0) return Status::Failed(where + "file before any dir");
      const std::string name(NextWord(rest));
      long long size = 0;
      std::int32_t dt = 0;
      // Every NextWord call shortens rest, so the fields must be taken in this order, in separate
      // statements.
      const std::string_view sizeText = NextWord(rest);
      const std::string_view date = NextWord(rest);
      const std::string_view time = NextWord(rest);
      if (name.empty() || !ParseInt(sizeText, size) || size < 0 || size > 0x7FFFFFFF || !ParseDate(date, time, dt) ||
          !rest.empty())
        return Status::Failed(where + "file needs NAME SIZE YYYY-MM-DD HH:MM[:SS]");
      // This pointer into disc.Files holds until the next AddFile, which is called only here and
      // replaces it at once.
      file = &disc.AddFile(static_cast<std::uint16_t>(currentDir), name, static_cast<std::int32_t>(size), dt);
      chain.clear();
    } else if (key == "stopshare") {
      char* endp = nullptr;
      // strtod needs a terminated string, which a view into the text does not provide.
      const std::string s(rest);
      disc.StopWordShare = std::strtod(s.c_str(), &endp);
      if (s.empty() || *endp != '\0' || disc.StopWordShare < 0 || disc.StopWordShare > 1)
        return Status::Failed(where + "stopshare needs a number from 0 to 1");
    } else if (file == nullptr) {
      // The directives from here on need a file. Known ones get a message about the order, others
      // are reported as unknown.
      for (const char* k : {"short", "desc", "member", "report", "words", "noref", "content"}) {
        if (key == k) return Status::Failed(where + "\"" + std::string(key) + "\" before any file");
      }
      return Status::Failed(where + "unknown directive \"" + std::string(key) + "\"");
    } else if (key == "short") {
      file->ShortDesc = std::string(rest);
    } else if (key == "desc") {
      if (!file->LongDesc.empty()) file->LongDesc += ' ';
      file->LongDesc += rest;
    } else if (key == "member") {
      long long depth = 0, size = 0;
      std::int32_t dt = 0;
      const std::string_view depthText = NextWord(rest);
      const std::string name(NextWord(rest));
      const std::string_view sizeText = NextWord(rest);
      const std::string_view date = NextWord(rest);
      const std::string_view time = NextWord(rest);
      if (!ParseInt(depthText, depth) || depth < 1 || name.empty() || !ParseInt(sizeText, size) || size < 0 ||
          size > 0x7FFFFFFF || !ParseDate(date, time, dt) || !rest.empty())
        return Status::Failed(where + "member needs DEPTH NAME SIZE YYYY-MM-DD HH:MM[:SS]");
      // chain.size() is the depth of the last member, so after a depth 1 member, 2 is accepted and
      // 3 fails.
      if (static_cast<std::size_t>(depth) > chain.size() + 1) return Status::Failed(where + "member deeper than its parent allows");
      // Drops the pointers to the last member of this depth and those below it before push_back
      // can move them. Ancestors lie in other vectors and stay put. With depths 1, 2, 3 in the
      // chain, a new depth 2 member keeps one pointer, whose Members takes the entry.
      chain.resize(static_cast<std::size_t>(depth - 1));
      std::vector<MemberSpec>& siblings = chain.empty() ? file->Members : chain.back()->Members;
      siblings.push_back(MemberSpec{name, static_cast<std::int32_t>(size), dt, "", {}, {}});
      chain.push_back(&siblings.back());
    } else if (key == "report") {
      *item().first += std::string(rest) + "\r";
    } else if (key == "words") {
      while (!rest.empty()) item().second->push_back(std::string(NextWord(rest)));
    } else if (key == "noref") {
      file->WithRef = false;
    } else if (key == "content") {
      std::string bytes;
      // rest has lost its outer blanks, so content that begins or ends with a blank must write it
      // as \x20.
      if (!Unescape(rest, bytes)) return Status::Failed(where + "bad escape in content");
      file->Content = bytes;
    } else {
      return Status::Failed(where + "unknown directive \"" + std::string(key) + "\"");
    }
  }

  for (const auto& p : pending) {
    int found = -1;
    for (std::size_t d = 0; d < disc.Directories.size(); ++d) {
      // The search goes on after a match, so the last of several directories with the same path
      // counts.
      if (disc.Directories[d].Path == p.Path) found = static_cast<int>(d);
    }
    if (found < 0) return Status::Failed("line " + std::to_string(p.Line) + ": no dir " + p.Path);
    disc.Categories[p.Main].Subs[p.Sub].DirNo = found;
  }
  return Status::Done();
}

}  // namespace quarnex
