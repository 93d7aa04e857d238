#pragma once
// Runs the virus scanner that --scan-command names on one archive. The
// command is split into words here and started without a shell, so a file
// name can never be read as shell syntax.
#include <string>
#include <vector>

namespace quarnex {

// Splits a command into words at blanks; single and double quotes group.
// false when a quote is not closed.
bool SplitCommand(const std::string& command, std::vector<std::string>& words);

enum class ScanOutcome {
  Done,         // it ran to its end with exit status 0 (nothing found) or 1 (a finding, said in its output)
  CannotStart,  // a bad command, or the program could not be run at all
  TimedOut,     // still running after the time-out; killed with what it started
  Failed,       // ended by a signal, an exit status above 1, exit status 1 without a
                // word, or no pipe or process could be made: no report is kept
};

// What is kept of a scanner's output; more is dropped (a report holds less).
inline constexpr std::size_t kMaxScanOutput = 1u << 20;

// Runs the command with every "{}" replaced by path (path appended when the
// command has no "{}"), collecting stdout and stderr (at most 1 MB). Unless
// Done, error says what went wrong.
ScanOutcome RunScanCommand(const std::string& command, const std::string& path, std::string& output,
                           std::string& error, int timeoutSeconds);

// The scanner's output as a stored report: every line ended by CR, at most
// 65535 bytes (cut at a line end; *cut then says so), "" for no output.
std::string ReportText(const std::string& output, bool* cut = nullptr);

}  // namespace quarnex
