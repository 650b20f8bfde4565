// SPDX-License-Identifier: GPL-2.0-or-later
// Memory and speed of the console log: peak resident size of the whole process after a million
// full 80-character lines, and how fast a large tool output goes through AppendText.
#include <chrono>
#include <cstdio>
#include <string>

#include "models/console_log.h"
#include "tests/support/peak_memory.h"

namespace {

using test_support::PeakResidentKb;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  constexpr size_t kLines = 1000000;
  constexpr double kTargetMb = 100.0;

  vorlax::ConsoleLog log;
  std::string chunk(80, ' ');
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kLines; ++i) {
    for (char& c : chunk) c = static_cast<char>('!' + (i + (&c - chunk.data())) % 90);
    log.AppendText(chunk);  // 80 characters: one full line, wrapped
  }
  const double fill_seconds = Seconds(start);
  if (log.LineCount() != kLines + 1 || log.Line(kLines - 1).size() != 80) {
    std::fprintf(stderr, "unexpected log: %zu lines\n", log.LineCount());
    return 1;
  }
  const double peak_mb = PeakResidentKb() / 1024.0;
  std::printf("console lines: %zu of 80 characters in %.2f s\n", kLines, fill_seconds);
  std::printf("peak resident: %.1f MB (target: under %.0f MB) %s\n", peak_mb, kTargetMb,
              peak_mb < kTargetMb ? "OK" : "OVER");

  // Tool output in chunks of 4 KiB, lines of varying length, 50 MB in all.
  vorlax::ConsoleLog output_log;
  std::string output;
  for (int i = 0; output.size() < 4096; ++i) {
    output += std::string(static_cast<size_t>(i * 37 % 150), 'o') + "\n";
  }
  output.resize(4096);
  constexpr size_t kOutputBytes = size_t{50} << 20;
  start = std::chrono::steady_clock::now();
  for (size_t done = 0; done < kOutputBytes; done += output.size()) output_log.AppendText(output);
  const double output_seconds = Seconds(start);
  std::printf("tool output: 50 MB through AppendText in %.2f s (%.0f MB/s), %zu lines\n",
              output_seconds, 50 / output_seconds, output_log.LineCount());
  return peak_mb < kTargetMb ? 0 : 1;
}
