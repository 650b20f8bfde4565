// SPDX-License-Identifier: GPL-2.0-or-later
// Reader and writer of the program's INI files (settings and device database): the whole file is
// held as an ordered entry list, looked up through per-group indexes and written back at close.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "storage/ini_write_back.h"
#include "storage/unique_fd.h"

namespace vorlax {

// One remembered line of an INI file.
struct IniEntry {
  enum class Kind { kGroup, kComment, kKey };
  Kind kind = Kind::kKey;
  std::string name;   // group name, comment text or key name
  std::string value;  // key value (untrimmed at the end); empty for the other kinds

  bool operator==(const IniEntry& other) const {
    return kind == other.kind && name == other.name && value == other.value;
  }
};

using IniEntryList = std::list<IniEntry>;

// Group and key names compare without regard to the case of ASCII letters: an index of names
// hashes and compares them so, and needs no folded copy of a name to look it up.
struct FoldedNameHash {
  size_t operator()(const std::string& name) const;
};
struct FoldedNameEqual {
  bool operator()(const std::string& a, const std::string& b) const;
};
template <typename Value>
using NameIndex = std::unordered_map<std::string, Value, FoldedNameHash, FoldedNameEqual>;

// How a file's bytes stand for the program's UTF-8 text.
enum class IniEncoding {
  kLatin9,        // ISO-8859-15, one byte a character
  kUtf8WithMark,  // UTF-8 after a byte-order mark, which a rewrite keeps; bytes that are no
                  // UTF-8 (a file name's) are kept as they are
  kUtf8,          // valid UTF-8 with non-ASCII characters and no mark (an editor's file)
};

// INI files are read up to this many bytes; a larger file is loaded up to its last line within
// the bound and never written back.
constexpr size_t kIniReadLimit = size_t{4} << 20;

// One line of INI text as the reader sees it, pointing into the text.
struct IniLineView {
  IniEntry::Kind kind = IniEntry::Kind::kKey;
  std::string_view name;   // group name, comment text or key name
  std::string_view value;  // key value (untrimmed at the end); empty for the other kinds
};

// Calls `visit` for every group, comment and key line of `content`, in order, without keeping
// any of them. A leading byte-order mark (EF BB BF, on content longer than two bytes) is
// dropped; `encoding` tells what the content was.
void WalkIniText(std::string_view content, IniEncoding& encoding,
                 const std::function<void(const IniLineView&)>& visit);

// Walks the keys of the INI file `path` group by group in file order (a group that occurs twice
// is walked twice; keys before the first group belong to none and are left out; comments are
// skipped), without holding the file's entries: `visit` gets each key's group name, key name
// and value (trimmed at both ends), as the program's text (views valid during the call);
// `encoding`, when given, tells what the file was. A missing or unreadable file has no keys.
// Returns false when the file was larger than the bound and read only in part.
using IniKeyVisitor =
    std::function<void(std::string_view group, std::string_view key, std::string_view value)>;
bool WalkIniFileKeys(const std::string& path, const IniKeyVisitor& visit,
                     IniEncoding* encoding = nullptr);

// Cuts file content into entries. A leading byte-order mark (EF BB BF, on content longer than
// two bytes) is dropped; `encoding` tells what the content was.
IniEntryList ParseIniText(std::string_view content, IniEncoding& encoding);

// The file content written back for `entries`: the mark and a line feed first when the file
// had one, then one line per entry, each ended by a line feed.
std::string FormatIniText(const IniEntryList& entries, IniEncoding encoding);

// Decimal reading of a stored value as ReadInteger does it; out-of-range values are clamped.
int32_t ParseIniInteger(std::string_view value);

// One INI file at a time: open or create it, read and write keys group by group, close it (writing
// it back if anything was written). Destruction closes as well. Names and values are the program's
// text (UTF-8; a file name's bytes as they are): a file in ISO-8859-15 is converted on the way in
// and out, and becomes UTF-8 as a whole when a name or value written needs it: with a byte-order
// mark when that value is no UTF-8 (only the mark makes such a file read back as UTF-8), else
// without.
class IniFile {
 public:
  IniFile() = default;
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  bool OpenIni(const std::string& path);
  // A created file starts in `encoding` (a database written back in the encoding it was read in).
  bool CreateIni(const std::string& path, IniEncoding encoding = IniEncoding::kLatin9);
  // How the open file's bytes stand for the program's text.
  IniEncoding Encoding() const { return encoding_; }
  bool SelectGroup(const std::string& name);
  int32_t ReadInteger(const std::string& key, int32_t default_value);
  std::string ReadText(const std::string& key, const std::string& default_value);
  // A key, value or group name that holds a line break (StartsNoNewLine) is not written: the
  // file keeps what it held.
  void WriteInteger(const std::string& key, int64_t value);
  void WriteText(const std::string& key, const std::string& value);
  // False when something was written but could not be saved; LastWriteError says why.
  bool CloseIni();
  const std::string& LastWriteError() const { return write_error_; }
  // What the open file is (fstat of the descriptor it was read from); false when no file
  // was read.
  bool OpenedFile(struct stat& st) const;
  // The open file was larger than kIniReadLimit: only its first lines were read.
  bool Truncated() const { return truncated_; }

 private:
  enum class State { kClosed, kWritable, kReadOnly, kMissing };
  using Iter = IniEntryList::iterator;

  // The run of entries after a header (or from the list start) up to the next header.
  struct Section {
    Iter header;                // entries_.end() for the section before the first group
    Iter end;                   // the next header, or entries_.end()
    NameIndex<Iter> keys;       // name -> first key of that name
    bool keys_indexed = false;  // `keys` is built at the first look-up
  };

  // The key index of the current section, built when first needed.
  NameIndex<Iter>& CurrentKeys();

  void Reset();
  void IndexEntries();
  // The stored form of a name to look up; false when the file cannot hold it (so has no such
  // name).
  bool LookUpForm(const std::string& text, std::string& stored) const;
  // Makes the file UTF-8 where it cannot hold `text`, which is to be written.
  void MakeRoomFor(const std::string& text);
  // The stored form of a text that the file can hold.
  std::string StoredForm(const std::string& text) const;
  std::string FromStored(std::string_view stored) const;
  void ConvertToUtf8(IniEncoding encoding);
  Iter FindKey(const std::string& stored_key);
  void StoreValue(const std::string& key, const std::string& value);
  bool WriteBack();

  State state_ = State::kClosed;
  std::string path_;
  UniqueFd fd_;
  IniFileCreation creation_;  // CreateIni of a missing file: it appears at CloseIni
  IniEncoding encoding_ = IniEncoding::kLatin9;
  std::string open_error_;   // why the file could not be opened for writing
  std::string write_error_;  // why the last CloseIni could not save
  bool truncated_ = false;
  bool modified_ = false;
  IniEntryList entries_;
  std::vector<Section> sections_;  // [0] is the section before any group
  NameIndex<size_t> group_index_;  // name -> first section of that name
  size_t current_ = 0;
  bool has_pending_group_ = false;
  std::string pending_group_;
};

}  // namespace vorlax
