// SPDX-License-Identifier: GPL-2.0-or-later
// Intel HEX reading and writing for the simulator: the parser used by write, compare and
// firmware update, and the writer used by read.
#include "hex_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "storage/unique_fd.h"

namespace vorlax_sim {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string LineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

void AppendHexByte(std::string& out, unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  out += digits[(value >> 4) & 0xF];
  out += digits[value & 0xF];
}

void AppendRecord(std::string& out, unsigned type, unsigned address, const uint8_t* data,
                  size_t count) {
  unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF) + type;
  out += ':';
  AppendHexByte(out, static_cast<unsigned>(count));
  AppendHexByte(out, address >> 8);
  AppendHexByte(out, address & 0xFF);
  AppendHexByte(out, type);
  for (size_t i = 0; i < count; ++i) {
    AppendHexByte(out, data[i]);
    sum += data[i];
  }
  AppendHexByte(out, (0x100 - (sum & 0xFF)) & 0xFF);
  out += '\n';
}

// Where a file's reading stands between its records.
struct HexReading {
  int line_number = 0;
  uint32_t base = 0;  // from the last extended address record
  bool seen_end = false;
};

// The bytes of one record line, its length, digits and checksum checked.
bool DecodeRecord(const std::string& line, std::vector<uint8_t>& bytes, std::string& error) {
  if (line[0] != ':') {
    error = "record does not start with ':'";
    return false;
  }
  if ((line.size() - 1) % 2 != 0 || line.size() < 11) {
    error = "record is too short or has an odd number of digits";
    return false;
  }
  for (size_t i = 1; i < line.size(); i += 2) {
    int hi = HexDigit(line[i]);
    int lo = HexDigit(line[i + 1]);
    if (hi < 0 || lo < 0) {
      error = "not a hexadecimal digit";
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  if (bytes.size() != bytes[0] + 5u) {
    error = "byte count does not match the record length";
    return false;
  }
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  if ((sum & 0xFF) != 0) {
    error = "bad checksum";
    return false;
  }
  return true;
}

// Takes one decoded record by its type: data, end of file or an extended address.
bool TakeRecord(const std::vector<uint8_t>& bytes, HexReading& reading,
                std::vector<HexRecord>& records, std::string& error) {
  const size_t count = bytes[0];
  const unsigned offset = (bytes[1] << 8) | bytes[2];
  const unsigned type = bytes[3];
  const uint8_t* data = bytes.data() + 4;
  switch (type) {
    case 0x00: {
      HexRecord record;
      record.line = reading.line_number;
      record.address = reading.base + offset;
      record.data.assign(data, data + count);
      records.push_back(std::move(record));
      return true;
    }
    case 0x01:
      if (count != 0) {
        error = "end-of-file record carries data";
        return false;
      }
      reading.seen_end = true;
      return true;
    case 0x02:
    case 0x04:
      if (count != 2) {
        error = "address record must hold two bytes";
        return false;
      }
      reading.base = static_cast<uint32_t>((data[0] << 8) | data[1]) << (type == 0x02 ? 4 : 16);
      return true;
    case 0x03:
    case 0x05:
      return true;  // start addresses mean nothing to a programmer
    default:
      error = "unknown record type " + std::to_string(type);
      return false;
  }
}

}  // namespace

bool ParseIntelHex(const std::string& text, std::vector<HexRecord>& records, std::string& error) {
  records.clear();
  HexReading reading;
  size_t pos = 0;
  while (pos < text.size() && !reading.seen_end) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++reading.line_number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty()) continue;
    std::vector<uint8_t> bytes;
    if (!DecodeRecord(line, bytes, error) || !TakeRecord(bytes, reading, records, error)) {
      error = LineError(reading.line_number, error);
      return false;
    }
  }
  if (!reading.seen_end) {
    error = LineError(reading.line_number, "end-of-file record missing");
    return false;
  }
  return true;
}

bool ReadIntelHexFile(const std::string& path, std::vector<HexRecord>& records,
                      std::string& error) {
  if (path.empty()) {
    error = "no HEX file given";
    return false;
  }
  // A FIFO would block the open and a device could be read without end: only a regular file
  // (after links) is a HEX file.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    error = "HEX file '" + path + "' is not a regular file";
    return false;
  }
  // Non-blocking, and checked again on the open file: a FIFO put there since the check fails
  // instead of waiting for a writer.
  vorlax::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    error = "cannot open HEX file '" + path + "'";
    return false;
  }
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "HEX file '" + path + "' is not a regular file";
    return false;
  }
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = "cannot read HEX file '" + path + "'";
      return false;
    }
    if (count == 0) break;
    content.append(buffer, static_cast<size_t>(count));
  }
  std::string parse_error;
  if (!ParseIntelHex(content, records, parse_error)) {
    error = "HEX file '" + path + "', " + parse_error;
    return false;
  }
  return true;
}

HexImage FlattenRecords(const std::vector<HexRecord>& records) {
  HexImage image;
  for (const HexRecord& record : records)
    for (size_t i = 0; i < record.data.size(); ++i)
      image[record.address + static_cast<uint32_t>(i)] = record.data[i];
  return image;
}

std::string FormatIntelHex(const HexImage& image) {
  std::string out;
  uint32_t upper = 0;
  auto it = image.begin();
  while (it != image.end()) {
    uint32_t start = it->first;
    if ((start >> 16) != upper) {
      upper = start >> 16;
      uint8_t ext[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper & 0xFF)};
      AppendRecord(out, 0x04, 0, ext, 2);
    }
    uint8_t data[16];
    size_t count = 0;
    uint32_t next = start;
    // A record runs over contiguous addresses up to the next 16-byte boundary.
    while (it != image.end() && it->first == next && count < 16 &&
           (count == 0 || (next & 0xF) != 0)) {
      data[count++] = it->second;
      ++next;
      ++it;
    }
    AppendRecord(out, 0x00, start & 0xFFFF, data, count);
  }
  AppendRecord(out, 0x01, 0, nullptr, 0);
  return out;
}

}  // namespace vorlax_sim
