// Profile strings: ini files read and written line by line, as the platform does.
//
// A section starts at a line "[name]"; its keys are the lines "key=value" up to
// the next section. Names match whatever their case and the first match wins.
// A value loses the blanks around it and one pair of quotes around it. A line
// without '=' is a key without a value: its lookup gives the default (a hand-edited
// "Width" alone is not an empty width). Numbers are read as the system reads them:
// an optional sign and the decimal digits up to the first other character, kept
// in 32 bits as they come (a value past 32 bits wraps around). Writing
// keeps every other line of the file as it was, replaces the first matching key,
// adds a missing key at the end of its section and a missing section at the end
// of the file, and creates the file when there is none. The file is replaced
// whole: a write that does not complete (a full disk, a size limit) leaves the old
// file as it was and answers FALSE.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace plat::win {

namespace {

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

std::string profileHostPath(LPCSTR fileName) {
  std::string name = fileName ? fileName : "win.ini";
  bool hasFolder = name.find('\\') != std::string::npos || name.find('/') != std::string::npos ||
                   (name.size() >= 2 && name[1] == ':');
  if (hasFolder) return HostPath(name.c_str());
  char dir[512];
  GetWindowsDirectoryA(dir, sizeof dir);
  return HostPath((std::string(dir) + "\\" + name).c_str());
}

struct Lines {
  std::vector<std::string> lines;  // without line ends
  bool crlf = true;
  bool existed = false;
};

Lines readLines(const std::string& host) {
  Lines l;
  std::string text;
  if (!detail::readHostFile(host, &text)) return l;
  l.existed = true;
  l.crlf = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    l.lines.push_back(line);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return l;
}

// The section name of a "[name]" line, or false.
bool sectionOf(const std::string& line, std::string* name) {
  std::string t = trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  *name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// The key and value of a key line, or false for blank and comment lines. A line
// without '=' is a key without a value (`hasValue` false).
bool keyOf(const std::string& line, std::string* key, std::string* value, bool* hasValue = nullptr) {
  std::string t = trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (hasValue) *hasValue = eq != std::string::npos;
  if (eq == std::string::npos) {
    *key = t;
    *value = "";
  } else {
    *key = trim(t.substr(0, eq));
    *value = trim(t.substr(eq + 1));
  }
  return true;
}

// The number at the start of a value: blanks, an optional sign, then decimal digits
// up to the first other character, accumulated modulo 2^32; no digits are 0.
UINT profileNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<uint32_t>(*text - '0');
  return negative ? 0u - value : value;
}

std::string unquote(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

DWORD copyValue(const std::string& v, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  DWORD n = std::min<DWORD>(static_cast<DWORD>(v.size()), size - 1);
  std::memcpy(buffer, v.data(), n);
  buffer[n] = 0;
  return n;
}

bool writeLines(const std::string& host, const Lines& l) {
  std::string eol = l.crlf ? "\r\n" : "\n";
  std::string text;
  for (const std::string& line : l.lines) text += line + eol;
  return detail::replaceHostFile(host, text);
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  std::string def = defaultValue ? defaultValue : "";
  while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) def.pop_back();
  if (!buffer || size == 0) return 0;
  if (!section || !key) return copyValue(def, buffer, size);
  Lines l = readLines(profileHostPath(fileName));
  bool inSection = false;
  bool sectionSeen = false;
  for (const std::string& line : l.lines) {
    std::string name;
    if (sectionOf(line, &name)) {
      if (sectionSeen && inSection) break;  // only the first matching section counts
      inSection = strcasecmp(name.c_str(), section) == 0;
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    bool hasValue = false;
    if (keyOf(line, &k, &v, &hasValue) && strcasecmp(k.c_str(), key) == 0) {
      return copyValue(hasValue ? unquote(v) : def, buffer, size);
    }
  }
  return copyValue(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  char buf[64];
  DWORD n = GetPrivateProfileStringA(section, key, "", buf, sizeof buf, fileName);
  if (n == 0) return static_cast<UINT>(defaultValue);
  return profileNumber(buf);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section) return FALSE;
  if (plat::shouldFail("WritePrivateProfileStringA")) return FALSE;
  std::string host = profileHostPath(fileName);
  Lines l = readLines(host);
  // Where the first matching section starts and ends (exclusive).
  int start = -1, end = -1;
  for (int i = 0; i < static_cast<int>(l.lines.size()); ++i) {
    std::string name;
    if (!sectionOf(l.lines[i], &name)) continue;
    if (start >= 0) {
      end = i;
      break;
    }
    if (strcasecmp(name.c_str(), section) == 0) start = i;
  }
  if (start >= 0 && end < 0) end = static_cast<int>(l.lines.size());

  if (!key) {
    if (start < 0) return TRUE;
    l.lines.erase(l.lines.begin() + start, l.lines.begin() + end);
    return writeLines(host, l) ? TRUE : FALSE;
  }
  if (start < 0) {
    if (!value) return TRUE;
    if (!l.lines.empty() && !trim(l.lines.back()).empty()) l.lines.push_back("");
    l.lines.push_back(std::string("[") + section + "]");
    l.lines.push_back(std::string(key) + "=" + value);
    return writeLines(host, l) ? TRUE : FALSE;
  }
  int lastKey = start;
  for (int i = start + 1; i < end; ++i) {
    std::string k, v;
    if (!keyOf(l.lines[i], &k, &v)) continue;
    if (strcasecmp(k.c_str(), key) == 0) {
      if (value) {
        l.lines[i] = std::string(key) + "=" + value;
      } else {
        l.lines.erase(l.lines.begin() + i);
      }
      return writeLines(host, l) ? TRUE : FALSE;
    }
    lastKey = i;
  }
  if (!value) return TRUE;
  l.lines.insert(l.lines.begin() + lastKey + 1, std::string(key) + "=" + value);
  return writeLines(host, l) ? TRUE : FALSE;
}

}  // namespace plat::win
