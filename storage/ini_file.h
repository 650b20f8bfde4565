// Reader and writer of the program's INI files (settings and device database): the whole file is
// held as an ordered entry list, looked up through per-group indexes and written back at close.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Cuts file content into entries. A leading byte-order mark (EF BB BF, on content longer than
// two bytes) is dropped and reported through `utf8_mode`.
IniEntryList ParseIniText(std::string_view content, bool& utf8_mode);

// The file content written back for `entries`: the mark and a line feed first in UTF-8 mode,
// then one line per entry, each ended by a line feed.
std::string FormatIniText(const IniEntryList& entries, bool utf8_mode);

// Decimal reading of a stored value as ReadInteger does it; out-of-range values are clamped.
int32_t ParseIniInteger(std::string_view value);

// One INI file at a time: open or create it, read and write keys group by group, walk groups
// and keys, close it (writing it back if anything was written). Destruction closes as well.
class IniFile {
 public:
  IniFile() = default;
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  bool OpenIni(const std::string& path);
  bool CreateIni(const std::string& path);
  bool SelectGroup(const std::string& name);
  int32_t ReadInteger(const std::string& key, int32_t default_value);
  std::string ReadText(const std::string& key, const std::string& default_value);
  void WriteInteger(const std::string& key, int64_t value);
  void WriteText(const std::string& key, const std::string& value);
  void CloseIni();

  bool BeginGroups();
  bool NextGroup();
  std::string GroupName() const;
  bool BeginKeys();
  bool NextKey();
  std::string KeyName() const;
  std::string KeyValue() const;

 private:
  enum class State { kClosed, kWritable, kReadOnly, kMissing };
  using Iter = IniEntryList::iterator;

  // The run of entries after a header (or from the list start) up to the next header.
  struct Section {
    Iter header;  // entries_.end() for the section before the first group
    Iter end;     // the next header, or entries_.end()
    std::unordered_map<std::string, Iter> keys;  // case-folded name -> first key of that name
    bool keys_indexed = false;  // `keys` is built at the first look-up: a walk needs none
  };

  // The key index of the current section, built when first needed.
  std::unordered_map<std::string, Iter>& CurrentKeys();

  void Reset();
  void IndexEntries();
  std::string ToStored(const std::string& text) const;
  std::string FromStored(const std::string& text) const;
  Iter FindKey(const std::string& stored_key);
  void StoreValue(const std::string& key, const std::string& value);
  bool WriteBack();

  State state_ = State::kClosed;
  std::string path_;
  UniqueFd fd_;
  bool utf8_mode_ = false;
  bool modified_ = false;
  IniEntryList entries_;
  std::vector<Section> sections_;                      // [0] is the section before any group
  std::unordered_map<std::string, size_t> group_index_;  // case-folded name -> first section
  size_t current_ = 0;
  bool has_pending_group_ = false;
  std::string pending_group_;
  bool walk_on_entry_ = false;  // false: the walk position is none (before the list start)
  bool walk_done_ = false;      // NextKey reached the end of the section
  Iter walk_;
};

}  // namespace vorlax
