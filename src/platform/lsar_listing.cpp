#include "platform/lsar_listing.hpp"

#include <ctime>
#include <map>
#include <memory>

#include "common/host_file_time.hpp"

namespace quarnex {
namespace {

constexpr int kMaxDepth = 16;

struct JsonValue {
  enum class Kind { Null, Bool, Integer, Real, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::string text;  // UTF-8
  std::vector<JsonValue> items;   // an array's, or an object's values
  std::vector<std::string> keys;  // an object's keys, one for each of items

  const JsonValue* Find(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &items[i];
    }
    return nullptr;
  }
};

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}

  bool ParseDocument(JsonValue& out) {
    if (!Value(out, 0)) return false;
    Blanks();
    return at_ == s_.size();
  }

 private:
  void Blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
  }

  bool Literal(std::string_view word) {
    if (s_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return false;
    Blanks();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::String;
      return String(out.text);
    }
    if (c == 't' || c == 'f') {
      out.kind = JsonValue::Kind::Bool;
      out.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      out.kind = JsonValue::Kind::Null;
      return Literal("null");
    }
    return Number(out);
  }

  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Object;
    ++at_;
    Blanks();
    if (at_ < s_.size() && s_[at_] == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      Blanks();
      std::string key;
      if (at_ >= s_.size() || s_[at_] != '"' || !String(key)) return false;
      Blanks();
      if (at_ >= s_.size() || s_[at_] != ':') return false;
      ++at_;
      JsonValue v;
      if (!Value(v, depth + 1)) return false;
      out.keys.push_back(std::move(key));
      out.items.push_back(std::move(v));
      Blanks();
      if (at_ >= s_.size()) return false;
      if (s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (s_[at_] != '}') return false;
      ++at_;
      return true;
    }
  }

  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Array;
    ++at_;
    Blanks();
    if (at_ < s_.size() && s_[at_] == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      JsonValue v;
      if (!Value(v, depth + 1)) return false;
      out.items.push_back(std::move(v));
      Blanks();
      if (at_ >= s_.size()) return false;
      if (s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (s_[at_] != ']') return false;
      ++at_;
      return true;
    }
  }

  static void PutUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  bool Hex4(std::uint32_t& v) {
    if (at_ + 4 > s_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[at_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool String(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (at_ >= s_.size()) return false;
      const char c = s_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            std::uint32_t low = 0;
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return false;
          }
          PutUtf8(out, cp);
          break;
        }
        default: return false;
      }
    }
  }

  bool Number(JsonValue& out) {
    const std::size_t start = at_;
    bool negative = false;
    if (at_ < s_.size() && s_[at_] == '-') {
      negative = true;
      ++at_;
    }
    std::uint64_t magnitude = 0;
    bool digits = false;
    bool overflow = false;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
      digits = true;
      const auto d = static_cast<std::uint64_t>(s_[at_] - '0');
      if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
      else magnitude = magnitude * 10 + d;
      ++at_;
    }
    if (!digits) return false;
    bool real = false;
    if (at_ < s_.size() && s_[at_] == '.') {
      real = true;
      ++at_;
      if (at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '9') return false;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      real = true;
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '9') return false;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    }
    if (real || overflow || magnitude > static_cast<std::uint64_t>(INT64_MAX)) {
      out.kind = JsonValue::Kind::Real;  // kept, but no field of ours takes it
      return at_ > start;
    }
    out.kind = JsonValue::Kind::Integer;
    out.integer = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

// UTF-8 back to bytes: the listing is in Latin-1, so each character is one
// byte of the stored name; anything beyond is '?'. False on broken UTF-8.
bool Latin1Bytes(const std::string& utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1Fu; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0Fu; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07u; len = 4; }
    else return false;
    if (i + len > utf8.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    i += len;
    if (cp == 0) return false;  // a NUL would cut the name anywhere it goes
    out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
  }
  return true;
}

bool Flag(const JsonValue& entry, std::string_view key) {
  const JsonValue* v = entry.Find(key);
  if (v == nullptr) return false;
  if (v->kind == JsonValue::Kind::Bool) return v->boolean;
  if (v->kind == JsonValue::Kind::Integer) return v->integer != 0;
  return false;
}

std::optional<std::int64_t> Integer(const JsonValue& entry, std::string_view key) {
  const JsonValue* v = entry.Find(key);
  if (v == nullptr || v->kind != JsonValue::Kind::Integer) return std::nullopt;
  return v->integer;
}

}  // namespace

std::optional<std::int64_t> ParseLsarDate(std::string_view t) {
  // YYYY-MM-DD HH:MM:SS +ZZZZ
  if (t.size() != 25) return std::nullopt;
  auto num = [&t](std::size_t at, std::size_t len, int& v) {
    v = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v = v * 10 + (t[i] - '0');
    }
    return true;
  };
  int year, month, day, hour, minute, second, zh, zm;
  if (!num(0, 4, year) || t[4] != '-' || !num(5, 2, month) || t[7] != '-' || !num(8, 2, day) || t[10] != ' ' ||
      !num(11, 2, hour) || t[13] != ':' || !num(14, 2, minute) || t[16] != ':' || !num(17, 2, second) ||
      t[19] != ' ' || (t[20] != '+' && t[20] != '-') || !num(21, 2, zh) || !num(23, 2, zm))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const std::time_t utc = UtcTime(year, month, day, hour, minute, second);
  const std::int64_t offset = (zh * 3600 + zm * 60) * (t[20] == '-' ? -1 : 1);
  return static_cast<std::int64_t>(utc) - offset;
}

bool ParseLsarListing(std::string_view json, std::vector<LsarEntry>& entries, std::string& problem) {
  entries.clear();
  JsonValue doc;
  if (!JsonParser(json).ParseDocument(doc) || doc.kind != JsonValue::Kind::Object) {
    problem = "lsar gave no listing";
    return false;
  }
  const JsonValue* contents = doc.Find("lsarContents");
  if (contents == nullptr || contents->kind != JsonValue::Kind::Array) {
    problem = doc.Find("lsarError") != nullptr ? "lsar cannot read it" : "lsar gave no listing";
    return false;
  }
  for (const JsonValue& item : contents->items) {
    if (item.kind != JsonValue::Kind::Object) {
      problem = "lsar listed something that is not an entry";
      return false;
    }
    LsarEntry e;
    const auto index = Integer(item, "XADIndex");
    const JsonValue* name = item.Find("XADFileName");
    if (!index || *index < 0 || name == nullptr || name->kind != JsonValue::Kind::String ||
        !Latin1Bytes(name->text, e.name)) {
      problem = "lsar listed an entry without index or name";
      return false;
    }
    e.index = *index;
    if (const auto size = Integer(item, "XADFileSize"); size && *size >= 0) e.size = static_cast<std::uint64_t>(*size);
    if (const JsonValue* date = item.Find("XADLastModificationDate"); date && date->kind == JsonValue::Kind::String)
      e.mtime = ParseLsarDate(date->text);
    e.directory = Flag(item, "XADIsDirectory");
    e.link = Flag(item, "XADIsLink");
    e.encrypted = Flag(item, "XADIsEncrypted");
    // Signed in the listing; the stored checksum's bits either way.
    if (const auto crc = Integer(item, "ARJCRC32"); crc && *crc >= INT32_MIN && *crc <= static_cast<std::int64_t>(UINT32_MAX))
      e.crc32 = static_cast<std::uint32_t>(*crc);
    for (const char* key : {"ARCCRC16", "LHACRC16"}) {
      if (const auto crc = Integer(item, key); crc && *crc >= INT16_MIN && *crc <= static_cast<std::int64_t>(UINT16_MAX))
        e.crc16 = static_cast<std::uint16_t>(*crc);
    }
    entries.push_back(std::move(e));
  }
  return true;
}

}  // namespace quarnex
