// Reading the stand-in engine's trace file (format: standin/README.md).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json.h"

namespace standin_test {

// A trace file of its own in the temporary folder, removed afterwards.
class TraceFile {
 public:
  TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile();

  const std::wstring& path() const { return path_; }
  // Every line, parsed; a line that is not a well-formed trace line fails
  // the test and is left out.
  std::vector<Json> Read() const;

 private:
  std::wstring path_;
};

std::vector<Json> OfProcess(const std::vector<Json>& lines, long long pid);
std::vector<Json> Named(const std::vector<Json>& lines, const std::string& name);
// Position of the first line with that name, or -1.
int IndexOf(const std::vector<Json>& lines, const std::string& name);
// Names of the lines of one kind ("call", "callback", "event"), in order.
std::vector<std::string> NamesOfKind(const std::vector<Json>& lines, const std::string& kind);

// The engine's count at cef_shutdown (`shutdown.leftover`) in a browser process's lines:
// success when nothing of the program's is still referenced and every engine object it was
// handed was released, but the global request context, which the engine keeps for the
// process's life. Fails without a shutdown in the lines (only a normal end reaches it).
::testing::AssertionResult NothingLeftAtShutdown(const std::vector<Json>& lines);
// The same count, written by each renderer that ended as told (`renderer.ended`), in the lines
// of every process of a run; fails when no renderer ended so.
::testing::AssertionResult NothingLeftInTheRenderers(const std::vector<Json>& lines);

}  // namespace standin_test
