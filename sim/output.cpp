// SPDX-License-Identifier: GPL-2.0-or-later
// Output of the simulator: every line is flushed at once so a reader sees it as it comes;
// the knobs from the environment shape the output for tests and demos.
#include "output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vorlax_sim {
namespace {

OutputKnobs g_knobs;
// Under the no-final-newline fault every line feed is held back until the next line starts,
// so the text itself still appears at once and only the very last line feed is missing.
bool g_pending_newline = false;

bool ReadCount(const char* variable, int& value, std::string& error) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return true;
  char* end = nullptr;
  long number = std::strtol(text, &end, 10);
  if (*end != '\0' || number < 0 || number > 1000000) {
    error = std::string(variable) + " must be a number from 0 to 1000000, not '" + text + "'";
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

void Pause() {
  if (g_knobs.delay_ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(g_knobs.delay_ms));
}

// A prompt waits for its answer on the same line, which stays open until the echo of the
// answer's line feed ends it; without that echo (no terminal, or the input ended), the next
// line on either stream ends it first.
bool g_prompt_open = false;

void EndPromptLine() {
  if (!g_prompt_open) return;
  std::fputc('\n', stdout);
  std::fflush(stdout);
  g_prompt_open = false;
}

// Ends the line still open on standard output before new text starts there.
void EndOpenLine() {
  if (g_pending_newline) std::fputc('\n', stdout);
  g_pending_newline = false;
  EndPromptLine();
}

void WriteLine(std::FILE* stream, const std::string& line) {
  Pause();
  if (stream == stdout)
    EndOpenLine();
  else
    EndPromptLine();
  std::string text;
  for (const std::string& part : FitToWidth(line, kLineWidth)) {
    if (!text.empty()) text += '\n';
    text += part;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  if (stream == stdout && g_knobs.fault == Fault::NoFinalNewline)
    g_pending_newline = true;
  else
    std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

bool KnobsFromEnvironment(OutputKnobs& knobs, std::string& error) {
  knobs = OutputKnobs();
  if (!ReadCount("VORLAX_SIM_DELAY_MS", knobs.delay_ms, error)) return false;
  if (!ReadCount("VORLAX_SIM_EXTRA_LINES", knobs.extra_lines, error)) return false;
  const char* fault = std::getenv("VORLAX_SIM_FAULT");
  std::string name = fault ? fault : "";
  if (name.empty() || name == "none")
    knobs.fault = Fault::None;
  else if (name == "stop-midway")
    knobs.fault = Fault::StopMidway;
  else if (name == "no-final-newline")
    knobs.fault = Fault::NoFinalNewline;
  else if (name == "stderr-only")
    knobs.fault = Fault::StderrOnly;
  else {
    error =
        "VORLAX_SIM_FAULT must be stop-midway, no-final-newline or stderr-only, not '" + name + "'";
    return false;
  }
  return true;
}

void SetOutputKnobs(const OutputKnobs& knobs) {
  g_knobs = knobs;
  g_pending_newline = false;
  g_prompt_open = false;
}

void Say(const std::string& line) {
  WriteLine(g_knobs.fault == Fault::StderrOnly ? stderr : stdout, line);
}

void Complain(const std::string& line) { WriteLine(stderr, line); }

void Prompt(const std::string& text) {
  Pause();
  EndOpenLine();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  g_prompt_open = true;
}

void PromptAnswered(bool echoed) {
  if (echoed) g_prompt_open = false;
}

std::vector<std::string> FitToWidth(const std::string& line, size_t width) {
  const std::string indent = "  ";
  std::vector<std::string> parts;
  std::string rest = line;
  while (rest.size() > width) {
    // Break at the last blank that leaves the line's own indentation in front of it; a word
    // longer than the whole width is cut.
    size_t text_start = std::min(rest.find_first_not_of(' '), rest.size());
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut <= text_start) cut = width;
    size_t head_end = rest.find_last_not_of(' ', cut - 1);
    parts.push_back(rest.substr(0, head_end == std::string::npos ? cut : head_end + 1));
    size_t next = rest.find_first_not_of(' ', cut);
    if (next == std::string::npos) return parts;
    rest = indent + rest.substr(next);
  }
  parts.push_back(rest);
  return parts;
}

void Midway() {
  for (int i = 1; i <= g_knobs.extra_lines; ++i)
    Say("  detail " + std::to_string(i) + "/" + std::to_string(g_knobs.extra_lines) +
        ": programmer status ok");
  if (g_knobs.fault == Fault::StopMidway) throw StoppedMidway();
}

bool StopsMidway() { return g_knobs.fault == Fault::StopMidway; }

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vorlax_sim
