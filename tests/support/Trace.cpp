/*
 * Reads the JSON-lines trace into parsed lines and filters them by process id, by name or by kind,
 * or finds the first position of a name. TraceFile gives each instance its own path in the
 * temporary folder and deletes the file at creation and destruction. The two shutdown checks look
 * for `shutdown.leftover` lines and judge their program and engine counts through LeftIn, which
 * both checks share.
 */
#include "Trace.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace standin_test {

// The name joins the process id with a process-wide atomic counter, for example
// standin-trace-4120-1.jsonl and then -2, so fixtures created concurrently get distinct files.
// Deleting first drops any stale file left by an earlier process with the same id.
TraceFile::TraceFile() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"standin-trace-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter) + L".jsonl";
  DeleteFileW(path_.c_str());
}

TraceFile::~TraceFile() { DeleteFileW(path_.c_str()); }

std::vector<Json> TraceFile::Read() const {
  std::vector<Json> lines;
  // When the file does not exist, the stream fails, the loop never runs and an empty vector is
  // returned without any test failure.
  std::ifstream in(std::filesystem::path(path_), std::ios::binary);
  std::string text;
  while (std::getline(in, text)) {
    auto line = ParseJson(text);
    // A line counts only if it parses and has all eight fields with the listed types. A malformed
    // line fails the current test, but reading goes on.
    const bool well_formed =
        line && (*line)["seq"].type == Json::Type::kNumber &&
        (*line)["pid"].type == Json::Type::kNumber && (*line)["tid"].type == Json::Type::kNumber &&
        (*line)["thread"].type == Json::Type::kString &&
        (*line)["process"].type == Json::Type::kString &&
        (*line)["kind"].type == Json::Type::kString &&
        (*line)["name"].type == Json::Type::kString && (*line)["args"].type == Json::Type::kObject;
    EXPECT_TRUE(well_formed) << "trace line: " << text;
    if (well_formed) lines.push_back(std::move(*line));
  }
  return lines;
}

// Like Named and NamesOfKind, this keeps the order of the input and copies the matching lines.
std::vector<Json> OfProcess(const std::vector<Json>& lines, long long pid) {
  std::vector<Json> result;
  for (const Json& line : lines) {
    if (line["pid"].Int() == pid) result.push_back(line);
  }
  return result;
}

std::vector<Json> Named(const std::vector<Json>& lines, const std::string& name) {
  std::vector<Json> result;
  for (const Json& line : lines) {
    if (line["name"].string == name) result.push_back(line);
  }
  return result;
}

int IndexOf(const std::vector<Json>& lines, const std::string& name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]["name"].string == name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> NamesOfKind(const std::vector<Json>& lines, const std::string& kind) {
  std::vector<std::string> names;
  for (const Json& line : lines) {
    if (line["kind"].string == kind) names.push_back(line["name"].string);
  }
  return names;
}

namespace {

// What one process's `shutdown.leftover` line counts beyond what may stay, or empty.
std::string LeftIn(const Json& leftover) {
  // Each count above its allowance is listed as "side.kind=count ". The only allowance is
  // engine.request_context, which may be 1. For example, {program:{browser:0},
  // engine:{request_context:1}} gives "". An empty program object is itself reported, so a count
  // of nothing cannot pass.
  const Json& args = leftover["args"];
  std::string left;
  for (const char* side : {"program", "engine"}) {
    for (const auto& [kind, count] : args[side].members) {
      const long long allowed = std::string(side) == "engine" && kind == "request_context" ? 1 : 0;
      if (count.Int() > allowed) left += std::string(side) + "." + kind + "=" + std::to_string(count.Int()) + " ";
    }
  }
  if (args["program"].members.empty()) left += "no program object was counted";
  return left;
}

}  // namespace

::testing::AssertionResult NothingLeftAtShutdown(const std::vector<Json>& lines) {
  const std::vector<Json> found = Named(lines, "shutdown.leftover");
  // Exactly one leftover line is required: none means the shutdown was never reached, and two
  // means the lines mix processes.
  if (found.size() != 1)
    return ::testing::AssertionFailure() << found.size() << " shutdown.leftover lines";
  const std::string left = LeftIn(found.front());
  if (!left.empty()) return ::testing::AssertionFailure() << "left at shutdown: " << left;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NothingLeftInTheRenderers(const std::vector<Json>& lines) {
  const std::vector<Json> ended = Named(lines, "renderer.ended");
  if (ended.empty()) return ::testing::AssertionFailure() << "no renderer ended";
  std::string failures;
  // Each renderer that ended is judged on its own pid's lines. Failures are collected rather than
  // returned early, so the message names every renderer that still held objects.
  for (const Json& end : ended) {
    const long long pid = end["pid"].Int();
    const std::vector<Json> found = Named(OfProcess(lines, pid), "shutdown.leftover");
    const std::string left =
        found.size() == 1 ? LeftIn(found.front()) : std::to_string(found.size()) + " counts";
    if (!left.empty()) failures += "renderer " + std::to_string(pid) + ": " + left + "; ";
  }
  if (!failures.empty()) return ::testing::AssertionFailure() << "left at its end: " << failures;
  return ::testing::AssertionSuccess();
}

}  // namespace standin_test
