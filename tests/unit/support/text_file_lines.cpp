// SPDX-License-Identifier: GPL-2.0-or-later
// A text file's lines, read and cut by the line reader's rules.
#include "text_file_lines.h"

namespace vorlax::testing {

ReadResult ReadTextFileLines(const std::string& path, size_t limit, std::vector<std::string>& lines,
                             std::string& error) {
  lines.clear();
  std::string content;
  bool complete = true;
  const ReadResult result = ReadTextFile(path, limit, content, complete, error);
  if (result != ReadResult::kRead) return result;
  lines = SplitTextLines(content);
  CutLongLines(lines);
  if (!complete) lines.push_back(TruncationNotice(limit));
  return ReadResult::kRead;
}

}  // namespace vorlax::testing
