// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target of the backup beside an INI file, a file that anyone may have planted: any
// bytes are refused or read, what is read is exactly what writing it back gives, and the check
// of a cut-short rewrite holds for the two contents themselves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/ini_write_back.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "ini_backup_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  vorlax::IniBackup backup;
  if (vorlax::ParseIniBackup(input, backup)) {
    if (vorlax::FormatIniBackup(backup) != input) Fail("a backup read back differs");
  }
  // The input cut in three: two contents and a state of the file.
  const size_t first = size / 3, second = 2 * size / 3;
  backup.old_content = input.substr(0, first);
  backup.new_content = input.substr(first, second - first);
  const std::string current = input.substr(second);
  if (!vorlax::IsInterruptedRewrite(backup.old_content, backup.old_content, backup.new_content) ||
      !vorlax::IsInterruptedRewrite(backup.new_content, backup.old_content, backup.new_content)) {
    Fail("the old or the new content is not a state of the rewrite");
  }
  vorlax::IsInterruptedRewrite(current, backup.old_content, backup.new_content);
  vorlax::IniBackup again;
  if (!vorlax::ParseIniBackup(vorlax::FormatIniBackup(backup), again) ||
      again.old_content != backup.old_content || again.new_content != backup.new_content) {
    Fail("a written backup does not read back");
  }
  return 0;
}
