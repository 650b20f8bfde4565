// SPDX-License-Identifier: GPL-2.0-or-later
// The INI reader and writer: line parsing, case-insensitive group and key look-up through
// per-section indexes; the write-back at close goes through the save strategy of
// ini_write_back.h.
#include "storage/ini_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include "base/ini_line.h"
#include "base/text.h"
#include "storage/bounded_read.h"
#include "storage/ini_write_back.h"

namespace vorlax {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

char FoldLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Cuts one line (without its line end) into what it stands for; false for a blank line.
bool SplitLine(std::string_view line, IniLineView& out) {
  line = TrimLeft(line);
  if (line.empty()) return false;
  out.value = {};
  if (line[0] == ';') {
    out.kind = IniEntry::Kind::kComment;
    size_t start = (line.size() > 1 && line[1] == ' ') ? 2 : 1;
    out.name = line.substr(start);
  } else if (line[0] == '[') {
    out.kind = IniEntry::Kind::kGroup;
    size_t close = line.find(']', 1);
    out.name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  } else {
    out.kind = IniEntry::Kind::kKey;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      out.name = TrimRight(line);
    } else {
      out.name = TrimRight(line.substr(0, eq));
      out.value = TrimLeft(line.substr(eq + 1));
    }
  }
  return true;
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

size_t FoldedNameHash::operator()(const std::string& name) const {
  size_t hash = 14695981039346656037ull;  // FNV-1a over the folded bytes
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(FoldLetter(c))) * 1099511628211ull;
  return hash;
}

bool FoldedNameEqual::operator()(const std::string& a, const std::string& b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  return true;
}

void WalkIniText(std::string_view content, IniEncoding& encoding,
                 const std::function<void(const IniLineView&)>& visit) {
  if (content.size() > 2 && content.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = IniEncoding::kUtf8WithMark;
    content.remove_prefix(3);
  } else {
    encoding = IsUtf8WithNonAscii(content) ? IniEncoding::kUtf8 : IniEncoding::kLatin9;
  }
  const char* p = content.data();
  const char* end = p + content.size();
  // The next line feed and carriage return, each looked for once (memchr) and again only once
  // passed: a file of lines ended by one kind is not searched to its end for the other at
  // every line.
  auto next = [end](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
  };
  const char* next_lf = p;
  const char* next_cr = p;
  IniLineView line;
  while (p < end) {
    while (p < end && (*p == '\n' || *p == '\r')) ++p;  // any run of line ends is one
    if (p == end) break;
    if (next_lf <= p) next_lf = next(p, '\n');
    if (next_cr <= p) next_cr = next(p, '\r');
    const char* start = p;
    p = std::min(next_lf, next_cr);
    if (SplitLine(std::string_view(start, static_cast<size_t>(p - start)), line)) visit(line);
  }
}

IniEntryList ParseIniText(std::string_view content, IniEncoding& encoding) {
  IniEntryList entries;
  WalkIniText(content, encoding, [&entries](const IniLineView& line) {
    entries.push_back(IniEntry{line.kind, std::string(line.name), std::string(line.value)});
  });
  return entries;
}

std::string FormatIniText(const IniEntryList& entries, IniEncoding encoding) {
  const bool mark = encoding == IniEncoding::kUtf8WithMark;
  size_t size = mark ? 4 : 0;
  for (const IniEntry& e : entries) size += e.name.size() + e.value.size() + 4;
  std::string out;
  out.reserve(size);
  if (mark) out += "\xEF\xBB\xBF\n";
  for (const IniEntry& e : entries) {
    switch (e.kind) {
      case IniEntry::Kind::kGroup:
        out += '[';
        out += e.name;
        out += "]\n";
        break;
      case IniEntry::Kind::kComment:
        out += "; ";
        out += e.name;
        out += '\n';
        break;
      case IniEntry::Kind::kKey:
        out += e.name;
        out += " = ";
        out += e.value;
        out += '\n';
        break;
    }
  }
  return out;
}

int32_t ParseIniInteger(std::string_view value) {
  size_t i = 0;
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < value.size() && is_space(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    // Once past the 32-bit range the exact value no longer matters: it is clamped.
    if (magnitude <= INT64_C(1) << 40) magnitude = magnitude * 10 + (value[i] - '0');
  }
  int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX) return INT32_MAX;
  if (result < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(result);
}

IniFile::~IniFile() { CloseIni(); }

void IniFile::Reset() {
  state_ = State::kClosed;
  path_.clear();
  open_error_.clear();
  truncated_ = false;
  fd_.Close();
  creation_.Abandon();
  encoding_ = IniEncoding::kLatin9;
  modified_ = false;
  entries_.clear();
  sections_.clear();
  group_index_.clear();
  current_ = 0;
  has_pending_group_ = false;
  pending_group_.clear();
}

void IniFile::IndexEntries() {
  sections_.clear();
  group_index_.clear();
  // Growing one section at a time would move every section built so far, again and again, in a
  // database with a group per family.
  size_t groups = 0;
  for (const IniEntry& entry : entries_) groups += entry.kind == IniEntry::Kind::kGroup ? 1 : 0;
  sections_.reserve(groups + 1);
  group_index_.reserve(groups);
  sections_.push_back(Section{entries_.end(), entries_.end(), {}});
  for (Iter it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->kind == IniEntry::Kind::kGroup) {
      sections_.back().end = it;
      sections_.push_back(Section{it, entries_.end(), {}});
      group_index_.emplace(it->name, sections_.size() - 1);  // the first one wins
    }
  }
}

NameIndex<IniFile::Iter>& IniFile::CurrentKeys() {
  Section& section = sections_[current_];
  if (!section.keys_indexed) {
    section.keys_indexed = true;
    Iter first = section.header == entries_.end() ? entries_.begin() : std::next(section.header);
    for (Iter it = first; it != section.end; ++it)
      if (it->kind == IniEntry::Kind::kKey) section.keys.emplace(it->name, it);  // first wins
  }
  return section.keys;
}

// Reads an open INI file up to the bound. A larger file is cut after its last line end within
// the bound (`truncated`); a read error leaves no content and says why in `error`.
static bool ReadIniContent(int fd, std::string& content, bool& truncated, std::string& error) {
  bool complete = false;
  truncated = false;
  if (!ReadUpTo(fd, kIniReadLimit, content, complete)) {
    error = ErrorText(errno);
    content.clear();
    return false;
  }
  if (!complete) {
    const size_t last_end = content.find_last_of("\r\n");
    content.resize(last_end == std::string::npos ? 0 : last_end + 1);
    truncated = true;
  }
  return true;
}

bool WalkIniFileKeys(const std::string& path, const IniKeyVisitor& visit,
                     IniEncoding* encoding_out) {
  IniEncoding encoding = IniEncoding::kLatin9;
  if (encoding_out) *encoding_out = encoding;
  std::string error;
  bool missing = false;
  UniqueFd fd = OpenRegularFile(path, O_RDONLY, error, missing);
  if (!fd.valid()) return true;
  std::string content;
  bool truncated = false;
  ReadIniContent(fd.get(), content, truncated, error);
  fd.Close();
  bool in_group = false;  // keys before the first group belong to none
  // ISO-8859-15 names and values are converted into these; UTF-8 and ASCII ones are passed on
  // as they are.
  std::string group_text;
  std::string_view group;
  std::string key_text;
  std::string value_text;
  auto as_text = [&encoding](std::string_view stored, std::string& converted) {
    if (encoding != IniEncoding::kLatin9 || IsAscii(stored)) return stored;
    converted = Latin9ToUtf8(stored);
    return std::string_view(converted);
  };
  WalkIniText(content, encoding, [&](const IniLineView& line) {
    if (line.kind == IniEntry::Kind::kGroup) {
      in_group = true;
      group = as_text(line.name, group_text);
    } else if (line.kind == IniEntry::Kind::kKey && in_group) {
      visit(group, as_text(line.name, key_text), as_text(Trim(line.value), value_text));
    }
  });
  if (encoding_out) *encoding_out = encoding;
  return !truncated;
}

bool IniFile::OpenIni(const std::string& path) {
  CloseIni();
  path_ = path;
  bool missing = false;
  fd_ = OpenRegularFile(path, O_RDWR, open_error_, missing);
  state_ = State::kWritable;
  if (!fd_.valid() && !missing && open_error_ != "not a regular file") {
    fd_ = OpenRegularFile(path, O_RDONLY, open_error_, missing);
    state_ = State::kReadOnly;
  }
  if (!fd_.valid()) {
    state_ = missing ? State::kMissing : State::kReadOnly;
    IndexEntries();
    return false;
  }
  std::string content;
  std::string read_error;
  if (!ReadIniContent(fd_.get(), content, truncated_, read_error)) {
    open_error_ = read_error;
    state_ = State::kReadOnly;
  }
  if (truncated_) {
    // Only the lines within the bound are taken, and the file is never written back: a
    // rewrite would drop the rest.
    open_error_ = "larger than " + std::to_string(kIniReadLimit >> 20) + " MiB, left as it is";
    state_ = State::kReadOnly;
  }
  entries_ = ParseIniText(content, encoding_);
  IndexEntries();
  return true;
}

bool IniFile::OpenedFile(struct stat& st) const {
  return fd_.valid() && !creation_.active() && ::fstat(fd_.get(), &st) == 0;
}

bool IniFile::CreateIni(const std::string& path, IniEncoding encoding) {
  CloseIni();
  path_ = path;
  // An existing file is not emptied here but replaced as a whole at CloseIni, and a missing one
  // comes into being only there, with its content: a write that fails (a full disk) leaves the
  // old content, or no file, instead of an empty file.
  bool missing = false;
  fd_ = OpenRegularFile(path, O_RDWR, open_error_, missing);
  if (!fd_.valid() && missing) creation_.Begin(path, open_error_);
  if (!fd_.valid() && !creation_.active()) {
    // Like a closed file: writes are ignored. LastWriteError says why.
    write_error_ = open_error_;
    Reset();
    return false;
  }
  state_ = State::kWritable;
  encoding_ = encoding;
  IndexEntries();
  modified_ = true;  // the file's content is this (empty) list from now on
  return true;
}

bool IniFile::LookUpForm(const std::string& text, std::string& stored) const {
  if (encoding_ != IniEncoding::kLatin9 || IsAscii(text)) {
    stored = text;
    return true;
  }
  return Utf8ToLatin9(text, stored);
}

void IniFile::MakeRoomFor(const std::string& text) {
  if (encoding_ == IniEncoding::kUtf8WithMark || IsAscii(text)) return;
  if (!IsUtf8(text)) {
    // Only the mark makes a file that holds bytes that are no UTF-8 read back as UTF-8.
    ConvertToUtf8(IniEncoding::kUtf8WithMark);
    return;
  }
  std::string stored;
  if (!LookUpForm(text, stored)) ConvertToUtf8(IniEncoding::kUtf8);
}

std::string IniFile::StoredForm(const std::string& text) const {
  std::string stored;
  LookUpForm(text, stored);
  return stored;
}

std::string IniFile::FromStored(std::string_view stored) const {
  return encoding_ == IniEncoding::kLatin9 ? Latin9ToUtf8(stored) : std::string(stored);
}

void IniFile::ConvertToUtf8(IniEncoding encoding) {
  if (encoding_ == IniEncoding::kLatin9) {
    for (IniEntry& entry : entries_) {
      entry.name = Latin9ToUtf8(entry.name);
      entry.value = Latin9ToUtf8(entry.value);
    }
  }
  const bool names_changed = encoding_ == IniEncoding::kLatin9;
  encoding_ = encoding;
  if (!names_changed) return;
  // The names' bytes changed: the indexes are built anew (the sections stay where they were).
  IndexEntries();
  // Nothing is written for this alone: the texts read from the file stay what they were.
}

bool IniFile::SelectGroup(const std::string& name) {
  if (state_ == State::kClosed) return false;
  has_pending_group_ = false;
  pending_group_.clear();
  if (name.empty()) {
    current_ = 0;
    return true;
  }
  std::string stored;
  if (LookUpForm(name, stored)) {
    auto found = group_index_.find(stored);
    if (found != group_index_.end()) {
      current_ = found->second;
      return true;
    }
  }
  // Kept as the text: its stored form is taken when a key is written into it.
  has_pending_group_ = true;
  pending_group_ = name;
  return false;
}

IniFile::Iter IniFile::FindKey(const std::string& stored_key) {
  auto& keys = CurrentKeys();
  auto found = keys.find(stored_key);
  return found == keys.end() ? entries_.end() : found->second;
}

int32_t IniFile::ReadInteger(const std::string& key, int32_t default_value) {
  if (state_ == State::kClosed || has_pending_group_) return default_value;
  std::string stored;
  if (!LookUpForm(key, stored)) return default_value;
  Iter it = FindKey(stored);
  return it == entries_.end() ? default_value : ParseIniInteger(it->value);
}

std::string IniFile::ReadText(const std::string& key, const std::string& default_value) {
  if (state_ == State::kClosed || has_pending_group_) return default_value;
  std::string stored;
  if (!LookUpForm(key, stored)) return default_value;
  Iter it = FindKey(stored);
  return it == entries_.end() ? default_value : FromStored(Trim(it->value));
}

void IniFile::StoreValue(const std::string& key_text, const std::string& value_text) {
  if (state_ == State::kClosed) return;
  // Nothing written may start a line of its own (a group or key the next start would read):
  // such a write is refused, and the file keeps what it held.
  if (!StartsNoNewLine(key_text) || !StartsNoNewLine(value_text) ||
      (has_pending_group_ && !StartsNoNewLine(pending_group_)))
    return;
  // The file takes its encoding for all three first: a conversion changes every stored form.
  if (has_pending_group_) MakeRoomFor(pending_group_);
  MakeRoomFor(key_text);
  MakeRoomFor(value_text);
  const std::string key = StoredForm(key_text);
  const std::string value = StoredForm(value_text);
  if (has_pending_group_) {
    Iter header = entries_.insert(entries_.end(),
                                  IniEntry{IniEntry::Kind::kGroup, StoredForm(pending_group_), {}});
    sections_.back().end = header;
    sections_.push_back(Section{header, entries_.end(), {}});
    current_ = sections_.size() - 1;
    group_index_.emplace(header->name, current_);
    has_pending_group_ = false;
    pending_group_.clear();
  }
  Section& section = sections_[current_];
  // One look-up serves both cases: an existing key is updated, a new one gets its entry.
  auto [slot, is_new] = CurrentKeys().try_emplace(key, entries_.end());
  if (!is_new) {
    slot->second->name = key;  // the key takes the letter case given now
    slot->second->value = value;
  } else {
    slot->second = entries_.insert(section.end, IniEntry{IniEntry::Kind::kKey, key, value});
  }
  modified_ = true;
}

void IniFile::WriteInteger(const std::string& key, int64_t value) {
  StoreValue(key, std::to_string(value));
}

void IniFile::WriteText(const std::string& key, const std::string& value) {
  StoreValue(key, value);
}

bool IniFile::CloseIni() {
  bool ok = true;
  if (state_ != State::kClosed && modified_) {
    write_error_.clear();
    ok = WriteBack();
    if (!ok && write_error_.empty())
      write_error_ = open_error_.empty() ? "not writable" : open_error_;
  }
  Reset();
  return ok;
}

bool IniFile::WriteBack() {
  if (state_ == State::kReadOnly) return false;
  if (creation_.active()) return creation_.Commit(FormatIniText(entries_, encoding_), write_error_);
  if (state_ == State::kMissing) {
    // Written only if the file has appeared meanwhile; never created here.
    bool missing = false;
    fd_ = OpenRegularFile(path_, O_RDWR, write_error_, missing);
    if (!fd_.valid()) return false;
  }
  return SaveIniContent(fd_.get(), path_, FormatIniText(entries_, encoding_), write_error_);
}

}  // namespace vorlax
