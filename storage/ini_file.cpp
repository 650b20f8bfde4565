// The INI reader and writer: line parsing, case-insensitive group and key look-up through
// per-section indexes, and a crash-safe write-back (temporary file, fsync, rename).
#include "storage/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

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

// Group and key names compare without regard to the case of ASCII letters.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Each byte is the ISO 8859-1 character of the same number.
std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// Characters beyond U+00FF and malformed sequences become "?".
std::string Utf8ToLatin1Lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += s[i++];
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      out += '?';
      ++i;
      continue;
    }
    bool complete = i + len <= n;
    for (size_t k = 1; complete && k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) complete = false;
      cp = (cp << 6) | (cb & 0x3F);
    }
    if (!complete) {  // a lead byte without its continuation bytes
      out += '?';
      ++i;
      continue;
    }
    static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = cp >= kMinimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out += (valid && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    i += len;
  }
  return out;
}

void ParseLine(std::string_view line, IniEntryList& entries) {
  line = TrimLeft(line);
  if (line.empty()) return;
  IniEntry entry;
  if (line[0] == ';') {
    entry.kind = IniEntry::Kind::kComment;
    size_t start = (line.size() > 1 && line[1] == ' ') ? 2 : 1;
    entry.name.assign(line.substr(start));
  } else if (line[0] == '[') {
    entry.kind = IniEntry::Kind::kGroup;
    size_t close = line.find(']', 1);
    entry.name.assign(line.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                      : close - 1));
  } else {
    entry.kind = IniEntry::Kind::kKey;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      entry.name.assign(TrimRight(line));
    } else {
      entry.name.assign(TrimRight(line.substr(0, eq)));
      entry.value.assign(TrimLeft(line.substr(eq + 1)));
    }
  }
  entries.push_back(std::move(entry));
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// Rewrites the open file itself; used only where no temporary file can be made beside it.
// Space is reserved first so that a full disk fails before the old content is touched.
bool RewriteInPlace(int fd, const std::string& content) {
  if (!content.empty() &&
      ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(content.size())) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done,
                         static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) return false;
  return ::fsync(fd) == 0;
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

void SyncDirectory(const std::string& dir) {
  UniqueFd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.valid()) ::fsync(d.get());
}

}  // namespace

IniEntryList ParseIniText(std::string_view content, bool& utf8_mode) {
  utf8_mode = content.size() > 2 && content.substr(0, 3) == "\xEF\xBB\xBF";
  if (utf8_mode) content.remove_prefix(3);
  IniEntryList entries;
  const char* p = content.data();
  const char* end = p + content.size();
  while (p < end) {
    while (p < end && (*p == '\n' || *p == '\r')) ++p;  // any run of line ends is one
    const char* start = p;
    while (p < end && *p != '\n' && *p != '\r') ++p;
    if (p > start) ParseLine(std::string_view(start, static_cast<size_t>(p - start)), entries);
  }
  return entries;
}

std::string FormatIniText(const IniEntryList& entries, bool utf8_mode) {
  size_t size = utf8_mode ? 4 : 0;
  for (const IniEntry& e : entries) size += e.name.size() + e.value.size() + 4;
  std::string out;
  out.reserve(size);
  if (utf8_mode) out += "\xEF\xBB\xBF\n";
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
  fd_.Close();
  utf8_mode_ = false;
  modified_ = false;
  entries_.clear();
  sections_.clear();
  group_index_.clear();
  current_ = 0;
  has_pending_group_ = false;
  pending_group_.clear();
  walk_on_entry_ = false;
  walk_done_ = false;
  walk_ = entries_.end();
}

void IniFile::IndexEntries() {
  sections_.clear();
  group_index_.clear();
  sections_.push_back(Section{entries_.end(), entries_.end(), {}});
  for (Iter it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->kind == IniEntry::Kind::kGroup) {
      sections_.back().end = it;
      sections_.push_back(Section{it, entries_.end(), {}});
      group_index_.emplace(Fold(it->name), sections_.size() - 1);  // the first one wins
    }
  }
  walk_ = entries_.end();
}

std::unordered_map<std::string, IniFile::Iter>& IniFile::CurrentKeys() {
  Section& section = sections_[current_];
  if (!section.keys_indexed) {
    section.keys_indexed = true;
    Iter first = section.header == entries_.end() ? entries_.begin() : std::next(section.header);
    for (Iter it = first; it != section.end; ++it)
      if (it->kind == IniEntry::Kind::kKey) section.keys.emplace(Fold(it->name), it);  // first wins
  }
  return section.keys;
}

bool IniFile::OpenIni(const std::string& path) {
  CloseIni();
  path_ = path;
  fd_ = UniqueFd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  state_ = State::kWritable;
  if (!fd_.valid()) {
    fd_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    state_ = State::kReadOnly;
  }
  if (!fd_.valid()) {
    state_ = State::kMissing;
    IndexEntries();
    return false;
  }
  std::string content;
  bool read_ok = ReadAll(fd_.get(), content);
  if (!read_ok) {
    // Something that opens but cannot be read (a directory) is never written over.
    state_ = State::kReadOnly;
    content.clear();
  }
  entries_ = ParseIniText(content, utf8_mode_);
  IndexEntries();
  return read_ok;
}

bool IniFile::CreateIni(const std::string& path) {
  CloseIni();
  // An existing file is not emptied here but replaced as a whole at CloseIni, so that a write
  // that fails there (a full disk) leaves the old content instead of an empty file.
  fd_ = UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd_.valid()) return false;
  path_ = path;
  state_ = State::kWritable;
  IndexEntries();
  modified_ = true;  // the file's content is this (empty) list from now on
  return true;
}

std::string IniFile::ToStored(const std::string& text) const {
  return utf8_mode_ ? Latin1ToUtf8(text) : text;
}

std::string IniFile::FromStored(const std::string& text) const {
  return utf8_mode_ ? Utf8ToLatin1Lossy(text) : text;
}

bool IniFile::SelectGroup(const std::string& name) {
  if (state_ == State::kClosed) return false;
  has_pending_group_ = false;
  pending_group_.clear();
  if (name.empty()) {
    current_ = 0;
    return true;
  }
  std::string stored = ToStored(name);
  auto found = group_index_.find(Fold(stored));
  if (found != group_index_.end()) {
    current_ = found->second;
    return true;
  }
  has_pending_group_ = true;
  pending_group_ = std::move(stored);
  return false;
}

IniFile::Iter IniFile::FindKey(const std::string& stored_key) {
  auto& keys = CurrentKeys();
  auto found = keys.find(Fold(stored_key));
  return found == keys.end() ? entries_.end() : found->second;
}

int32_t IniFile::ReadInteger(const std::string& key, int32_t default_value) {
  if (state_ == State::kClosed || has_pending_group_) return default_value;
  Iter it = FindKey(ToStored(key));
  return it == entries_.end() ? default_value : ParseIniInteger(it->value);
}

std::string IniFile::ReadText(const std::string& key, const std::string& default_value) {
  if (state_ == State::kClosed || has_pending_group_) return default_value;
  Iter it = FindKey(ToStored(key));
  return it == entries_.end() ? default_value : FromStored(std::string(Trim(it->value)));
}

void IniFile::StoreValue(const std::string& key, const std::string& value) {
  if (state_ == State::kClosed) return;
  if (has_pending_group_) {
    Iter header = entries_.insert(entries_.end(), IniEntry{IniEntry::Kind::kGroup,
                                                           std::move(pending_group_), {}});
    sections_.back().end = header;
    sections_.push_back(Section{header, entries_.end(), {}});
    current_ = sections_.size() - 1;
    group_index_.emplace(Fold(header->name), current_);
    has_pending_group_ = false;
    pending_group_.clear();
  }
  Section& section = sections_[current_];
  // One look-up serves both cases: an existing key is updated, a new one gets its entry.
  auto [slot, is_new] = CurrentKeys().try_emplace(Fold(key), entries_.end());
  if (!is_new) {
    slot->second->name = key;  // the key takes the letter case given now
    slot->second->value = value;
  } else {
    slot->second = entries_.insert(section.end, IniEntry{IniEntry::Kind::kKey, key, value});
  }
  modified_ = true;
}

void IniFile::WriteInteger(const std::string& key, int64_t value) {
  StoreValue(ToStored(key), std::to_string(value));
}

void IniFile::WriteText(const std::string& key, const std::string& value) {
  StoreValue(ToStored(key), ToStored(value));
}

bool IniFile::BeginGroups() {
  if (state_ == State::kClosed) return false;
  current_ = 0;
  has_pending_group_ = false;
  pending_group_.clear();
  return true;
}

bool IniFile::NextGroup() {
  if (state_ == State::kClosed || current_ + 1 >= sections_.size()) return false;
  ++current_;
  has_pending_group_ = false;
  pending_group_.clear();
  return true;
}

std::string IniFile::GroupName() const {
  if (state_ == State::kClosed || current_ == 0) return "";
  return FromStored(sections_[current_].header->name);
}

bool IniFile::BeginKeys() {
  if (state_ == State::kClosed || has_pending_group_) return false;
  walk_on_entry_ = current_ != 0;
  walk_ = sections_[current_].header;
  walk_done_ = false;
  return true;
}

bool IniFile::NextKey() {
  if (state_ == State::kClosed || walk_done_) return false;
  Iter it = walk_on_entry_ ? std::next(walk_) : entries_.begin();
  while (it != entries_.end() && it->kind == IniEntry::Kind::kComment) ++it;
  walk_ = it;
  walk_on_entry_ = true;
  if (it == entries_.end() || it->kind == IniEntry::Kind::kGroup) {
    walk_done_ = true;
    return false;
  }
  return true;
}

std::string IniFile::KeyName() const {
  if (!walk_on_entry_ || walk_ == entries_.end() || walk_->kind != IniEntry::Kind::kKey) {
    return "";
  }
  return FromStored(walk_->name);
}

std::string IniFile::KeyValue() const {
  if (!walk_on_entry_ || walk_ == entries_.end() || walk_->kind != IniEntry::Kind::kKey) {
    return "";
  }
  return FromStored(std::string(Trim(walk_->value)));
}

void IniFile::CloseIni() {
  if (state_ != State::kClosed && modified_) WriteBack();
  Reset();
}

bool IniFile::WriteBack() {
  if (state_ == State::kReadOnly) return false;
  if (state_ == State::kMissing) {
    // Written only if the file has appeared meanwhile; never created here.
    fd_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!fd_.valid()) return false;
  }
  const std::string content = FormatIniText(entries_, utf8_mode_);
  struct stat old {};
  if (::fstat(fd_.get(), &old) != 0) return false;

  // A file with further hard links is rewritten in place: a new file renamed over this name
  // would leave the other names with the old content.
  if (old.st_nlink > 1) return RewriteInPlace(fd_.get(), content);
  // A symbolic link is written through: the new file goes beside the link's target.
  std::unique_ptr<char, FreeDeleter> resolved(::realpath(path_.c_str(), nullptr));
  if (!resolved) return RewriteInPlace(fd_.get(), content);
  const std::string target = resolved.get();
  const size_t slash = target.rfind('/');
  const std::string dir = slash == 0 ? "/" : target.substr(0, slash);
  std::string temp_name = dir + "/." + target.substr(slash + 1) + ".XXXXXX";
  UniqueFd temp(::mkostemp(temp_name.data(), O_CLOEXEC));
  if (!temp.valid()) return RewriteInPlace(fd_.get(), content);  // directory not writable

  // Owner first: changing it may clear set-id bits that fchmod then restores.
  if (::fchown(temp.get(), old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] int ignored = ::fchown(temp.get(), static_cast<uid_t>(-1), old.st_gid);
  }
  bool ok = ::fchmod(temp.get(), old.st_mode & 07777) == 0 && WriteAll(temp.get(), content) &&
            ::fsync(temp.get()) == 0;
  ok = temp.Close() && ok;
  if (!ok) {
    ::unlink(temp_name.c_str());
    return false;
  }
  if (::rename(temp_name.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp_name.c_str());
    // A file that is itself a mount point (bind-mounted) cannot be replaced, only rewritten.
    return error == EBUSY && RewriteInPlace(fd_.get(), content);
  }
  SyncDirectory(dir);
  return true;
}

}  // namespace vorlax
