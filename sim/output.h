// SPDX-License-Identifier: GPL-2.0-or-later
// Line output of the simulator with its test knobs: a delay per line, extra detail lines,
// and injected faults (stop midway, no final line feed, everything on standard error).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlax_sim {

enum class Fault { None, StopMidway, NoFinalNewline, StderrOnly };

struct OutputKnobs {
  int delay_ms = 0;           // VORLAX_SIM_DELAY_MS
  int extra_lines = 0;        // VORLAX_SIM_EXTRA_LINES
  Fault fault = Fault::None;  // VORLAX_SIM_FAULT
};

// Thrown by Midway() under the stop-midway fault; the command line ends with status 3 and
// nothing is saved.
struct StoppedMidway {};

// Reads the knobs from the environment; an unknown or malformed value is an error.
bool KnobsFromEnvironment(OutputKnobs& knobs, std::string& error);
void SetOutputKnobs(const OutputKnobs& knobs);

// The widest line printed. The front end's console wraps at 80 characters, in the middle of a
// word, and a line of 80 followed by its line feed leaves an empty console line after it.
constexpr size_t kLineWidth = 79;

// A line split into lines of at most width characters, at blanks where it can be; the lines
// after the first are indented by two blanks, so a message reads as one.
std::vector<std::string> FitToWidth(const std::string& line, size_t width);

// One line of normal output (standard output, or standard error under stderr-only), flushed;
// a line longer than kLineWidth goes out as FitToWidth splits it.
void Say(const std::string& line);
// One line on standard error, flushed.
void Complain(const std::string& line);
// Text that waits for an answer on the same line (standard output, flushed, no line feed).
// Until something ends that line, the next line on either stream ends it first (both streams
// may show in one terminal).
void Prompt(const std::string& text);
// The answer to the prompt was read; `echoed`: the terminal echoed its line feed, which ended
// the prompt's line.
void PromptAnswered(bool echoed);
// The middle of a command's work: prints the extra detail lines, and stops here under the
// stop-midway fault.
void Midway();
// Whether the run is to stop midway (the stop-midway fault): it then saves nothing.
bool StopsMidway();

// Writes all of text to the descriptor; false on an error.
bool WriteAll(int fd, const std::string& text);

}  // namespace vorlax_sim
