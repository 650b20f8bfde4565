// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target of the INI reader and writer: any bytes parse, the written form parses back
// to the same entries, the walk of a real file's keys shows them, and IniFile over that file
// writes and rereads consistently.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../support/files.h"
#include "base/text.h"
#include "storage/ini_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "ini_fuzz: %s\n", what);
  std::abort();
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

const std::string& ScratchFile() {
  static const std::string path = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/ini_fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) Fail("no scratch directory");
    return dir + "/fuzz.ini";
  }();
  return path;
}

void WriteScratch(const std::string& content) {
  FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (!f) Fail("cannot write scratch file");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // Parse, write, parse again: the same entries and the same mode.
  vorlax::IniEncoding encoding = vorlax::IniEncoding::kLatin9;
  const vorlax::IniEntryList entries = vorlax::ParseIniText(input, encoding);
  const std::string written = vorlax::FormatIniText(entries, encoding);
  const bool utf8 = encoding != vorlax::IniEncoding::kLatin9;
  const bool marked = encoding == vorlax::IniEncoding::kUtf8WithMark;
  // Content whose first entry itself begins with the bytes of a byte-order mark (after blanks
  // or line ends that the rewrite drops) is read as UTF-8 after the rewrite: the format cannot
  // tell the two apart, so the round trip is not checked for it.
  const bool mark_ambiguity = !marked && written.compare(0, 3, "\xEF\xBB\xBF") == 0;
  vorlax::IniEncoding again_encoding = encoding;
  if (!mark_ambiguity) {
    vorlax::IniEncoding encoding_again = vorlax::IniEncoding::kLatin9;
    const vorlax::IniEntryList again = vorlax::ParseIniText(written, encoding_again);
    // Without a mark the encoding is guessed from the bytes, and a rewrite that drops bytes
    // (text after "]", line ends) may change the guess; the mark itself must stay or stay away.
    if ((encoding_again == vorlax::IniEncoding::kUtf8WithMark) != marked)
      Fail("byte-order mark changed by a rewrite");
    if (!(again == entries)) Fail("entries changed by a rewrite");
    if (vorlax::FormatIniText(again, encoding_again) != written) Fail("rewrite not stable");
    again_encoding = encoding_again;
  }

  // The same content on disk: the walk of its keys shows exactly the parsed keys of its groups.
  WriteScratch(input);
  std::vector<std::string> group_names;
  std::vector<std::string> expected_keys;
  std::string current_group;
  bool in_group = false;
  for (const vorlax::IniEntry& entry : entries) {
    // A file in ISO-8859-15 gives its names as UTF-8.
    const std::string name = utf8 ? entry.name : vorlax::Latin9ToUtf8(entry.name);
    if (entry.kind == vorlax::IniEntry::Kind::kGroup) {
      group_names.push_back(name);
      current_group = name;
      in_group = true;
    } else if (entry.kind == vorlax::IniEntry::Kind::kKey && in_group) {
      const std::string value = Trimmed(entry.value);
      expected_keys.push_back(current_group + "/" + name + "=" +
                              (utf8 ? value : vorlax::Latin9ToUtf8(value)));
    }
  }
  std::vector<std::string> walked_keys;
  vorlax::WalkIniFileKeys(ScratchFile(), [&](std::string_view group, std::string_view key,
                                             std::string_view value) {
    walked_keys.push_back(std::string(group) + "/" + std::string(key) + "=" + std::string(value));
  });
  if (walked_keys.size() != expected_keys.size()) Fail("walk shows other keys than were parsed");
  // Names and values of a file in UTF-8 are compared only in number: bytes that are no UTF-8
  // stay as they are in the file.
  if (!utf8 && walked_keys != expected_keys) Fail("wrong key in walk");
  vorlax::IniFile ini;
  if (!ini.OpenIni(ScratchFile())) Fail("scratch file does not open");

  // A write into one of the groups (chosen by the input) survives the rewrite and a reread.
  const std::string group =
      group_names.empty() || utf8 ? "" : group_names[size % group_names.size()];
  ini.SelectGroup(group);
  ini.WriteText("fuzz key", "fuzz value");
  if (ini.ReadText("FUZZ KEY", "") != "fuzz value") Fail("written value not read back");
  ini.CloseIni();
  if (!ini.OpenIni(ScratchFile())) Fail("rewritten file does not open");
  // A file without a mark that was no valid UTF-8 only through bytes the rewrite dropped or
  // replaced (text after "]", the value just written) is read as UTF-8 afterwards; group names
  // outside ASCII then read differently. The guess is taken from the file as written.
  vorlax::IniEncoding encoding_on_disk = vorlax::IniEncoding::kLatin9;
  vorlax::ParseIniText(test_support::ReadFile(ScratchFile()), encoding_on_disk);
  const bool guess_changed = !utf8 && (again_encoding != vorlax::IniEncoding::kLatin9 ||
                                       encoding_on_disk != vorlax::IniEncoding::kLatin9);
  if (!mark_ambiguity && !guess_changed) {
    ini.SelectGroup(group);
    if (ini.ReadText("fuzz key", "") != "fuzz value") Fail("written value lost in the file");
  }
  ini.CloseIni();

  // A value that only UTF-8 can hold, written into the same group, is read back as it was
  // written, and the values read before stay what they were (a file held as ISO-8859-15 becomes
  // UTF-8 for it); so after a reread.
  const std::string omega = "\xCE\xA9";
  if (!ini.OpenIni(ScratchFile())) Fail("rewritten file does not open");
  ini.SelectGroup(group);
  const std::string before = ini.ReadText("fuzz key", "");
  ini.WriteText("held key", omega);
  if (ini.ReadText("held key", "") != omega) Fail("held value not read back");
  if (ini.ReadText("fuzz key", "") != before) Fail("a value changed when the file became UTF-8");
  ini.CloseIni();
  if (!mark_ambiguity && !guess_changed) {
    if (!ini.OpenIni(ScratchFile())) Fail("file with the held value does not open");
    ini.SelectGroup(group);
    if (ini.ReadText("held key", "") != omega) Fail("held value lost in the file");
    ini.CloseIni();
  }
  return 0;
}
