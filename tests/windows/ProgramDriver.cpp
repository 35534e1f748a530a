/*
 * Starts Quirel.exe as a child process with the engine's trace sent to trace.jsonl in a scratch
 * folder of its own, and reads that file back as parsed JSON lines, filtered by process id. The
 * waiting helpers poll, every 50 ms, either the trace or the state of a window until a test holds
 * or the time runs out. WaitForLoad and WaitForLink search browser.layout lines to learn which
 * browser shows a page and where a link was drawn, and Click posts mouse messages straight to that
 * window. EndAndExpectNothingLeft closes the main window, waits for the exit and then checks the
 * trace of every process.
 */
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Trace.h"
#include "WindowProbe.h"

namespace quirel::test {
namespace {

constexpr wchar_t kBrowserClass[] = L"QuirelStandinBrowser";

// EnumChildWindows callback: `found` carries the address of the caller's vector, and returning
// TRUE lets the enumeration reach every descendant.
BOOL CALLBACK CollectBrowser(HWND window, LPARAM found) {
  if (ClassName(window) == kBrowserClass) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

}  // namespace

// substr keeps everything up to and including the last backslash, so the result always ends with
// one.
std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file(path);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

// Two calls: the first, with no buffer, returns the count of wide characters, and the second fills
// a string of that size; with an explicit length no terminating NUL is counted, so empty input
// gives an empty string.
std::wstring Wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

// The same two-call pattern as Wide, from UTF-16 to UTF-8.
std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

QuirelRun::QuirelRun(std::vector<std::wstring> extraEnv) {
  // Each run's trace goes to its own scratch folder, so runs never read each other's lines; the
  // variable is added after the caller's entries.
  extraEnv.push_back(L"QUIREL_STANDIN_TRACE=" + dir_.path() + L"trace.jsonl");
  const std::wstring bin = BinFolder();
  // Started with no arguments, with the bin folder as its working directory.
  process_.emplace(bin + L"Quirel.exe", std::vector<std::wstring>{}, extraEnv, bin);
}

HWND QuirelRun::MainWindow() {
  // Cached once found; while the wait returns null, each call waits again.
  if (!main_) main_ = WaitForMainWindow(Pid());
  return main_;
}

std::vector<Json> QuirelRun::Trace() const { return TraceOf(Pid()); }

std::vector<Json> QuirelRun::TraceOfEveryProcess() const { return TraceOf(0); }

// Rereads the whole file on every call, so each poll sees everything written so far; lines that
// fail to parse are dropped, and pid 0 keeps every process's lines.
std::vector<Json> QuirelRun::TraceOf(DWORD pid) const {
  const std::string text = ReadBytes(dir_.path() + L"trace.jsonl");
  std::vector<Json> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    if (std::optional<Json> line = standin_test::ParseJson(text.substr(start, end - start)))
      if (!pid || (*line)["pid"].Int() == static_cast<long long>(pid)) lines.push_back(std::move(*line));
    start = end + 1;
  }
  return lines;
}

bool QuirelRun::WaitForTrace(const std::function<bool(const std::vector<Json>&)>& done,
                             DWORD timeoutMs) const {
  // Each poll rereads and reparses the browser process's trace.
  return WaitUntil([&] { return done(Trace()); }, timeoutMs);
}

// The first browser.layout line in file order whose url ends with the suffix wins; "/Quirel/"
// matches the home page but not ".../Quirel/popup.html". It returns 0 when none appears in time.
long long QuirelRun::WaitForLoad(const std::string& urlSuffix, DWORD timeoutMs) const {
  long long browser = 0;
  // A page is on view once the engine has laid it out in its browser's window.
  WaitForTrace(
      [&](const std::vector<Json>& trace) {
        for (const Json& line : trace) {
          if (line["name"].string != "browser.layout") continue;
          const std::string& url = line["args"]["url"].string;
          if (url.size() >= urlSuffix.size() &&
              url.compare(url.size() - urlSuffix.size(), urlSuffix.size(), urlSuffix) == 0) {
            browser = line["args"]["browser"].Int();
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return browser;
}

std::optional<DrawnLink> QuirelRun::WaitForLink(const std::string& text, long long browser,
                                                DWORD timeoutMs) const {
  std::optional<DrawnLink> found;
  WaitForTrace(
      [&](const std::vector<Json>& trace) {
        // Searched newest first, so a link moved by a later layout is clicked where it is drawn
        // now.
        for (auto line = trace.rbegin(); line != trace.rend(); ++line) {
          if ((*line)["name"].string != "browser.layout") continue;
          const Json& args = (*line)["args"];
          if (browser && args["browser"].Int() != browser) continue;
          for (const Json& link : args["links"].array) {
            // A substring match; the first link in the layout's order that contains `text` is
            // taken.
            if (link["text"].string.find(text) == std::string::npos) continue;
            DrawnLink drawn;
            // The trace stores the window handle as an integer; it becomes a handle again through
            // intptr_t.
            drawn.Window = reinterpret_cast<HWND>(static_cast<intptr_t>(args["window"].Int()));
            drawn.Box = {static_cast<LONG>(link["left"].Int()), static_cast<LONG>(link["top"].Int()),
                         static_cast<LONG>(link["right"].Int()),
                         static_cast<LONG>(link["bottom"].Int())};
            found = drawn;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

std::vector<Json> Lines(const std::vector<Json>& trace, const std::string& name) {
  std::vector<Json> out;
  for (const Json& line : trace)
    if (line["name"].string == name) out.push_back(line);
  return out;
}

// A negative `from` starts at 0; -1 when no line from there on passes.
int IndexWhere(const std::vector<Json>& trace, const std::function<bool(const Json&)>& test,
               int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i)
    if (test(trace[i])) return i;
  return -1;
}

// Three posted messages, queued in order: move, press with the button's MK_ flag added, release
// without it. Click returns before the window has handled any of them.
void Click(HWND window, POINT client, WPARAM keys, Button button) {
  const LPARAM at = MAKELPARAM(client.x, client.y);
  UINT down = WM_LBUTTONDOWN, up = WM_LBUTTONUP;
  WPARAM held = MK_LBUTTON;
  if (button == Button::Right) down = WM_RBUTTONDOWN, up = WM_RBUTTONUP, held = MK_RBUTTON;
  if (button == Button::Middle) down = WM_MBUTTONDOWN, up = WM_MBUTTONUP, held = MK_MBUTTON;
  PostMessageW(window, WM_MOUSEMOVE, keys, at);
  PostMessageW(window, down, keys | held, at);
  PostMessageW(window, up, keys, at);
}

// Descends one level at a time, mapping the point into each child's client coordinates.
HWND VisibleWindowAt(HWND window, POINT client) {
  for (;;) {
    HWND child = ChildWindowFromPointEx(window, client,
                                        CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
    // The call gives the window itself when no child is at the point, and null when the point lies
    // outside the window; either ends the descent.
    if (!child || child == window) return window;
    client = MapPoint(window, child, client);
    window = child;
  }
}

POINT MapPoint(HWND from, HWND to, POINT point) {
  MapWindowPoints(from, to, &point, 1);
  return point;
}

void ClickAt(HWND topLevel, POINT client, WPARAM keys, Button button) {
  HWND target = VisibleWindowAt(topLevel, client);
  Click(target, MapPoint(topLevel, target, client), keys, button);
}

bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs) {
  // The test runs at least once, even with a timeout of 0.
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (test()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

std::vector<HWND> OtherVisibleWindows(DWORD pid, HWND except) {
  std::vector<HWND> windows = VisibleTopLevelWindows(pid);
  windows.erase(std::remove(windows.begin(), windows.end(), except), windows.end());
  return windows;
}

std::vector<HWND> BrowserWindowsIn(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, &CollectBrowser, reinterpret_cast<LPARAM>(&found));
  return found;
}

void Screenshot(const std::wstring& name) {
  wchar_t folder[MAX_PATH];
  if (!GetEnvironmentVariableW(L"QUIREL_WINDOWS_SCREENSHOTS", folder, MAX_PATH)) return;
  Sleep(500);  // let the windows paint
  ChildProcess shot(BinFolder() + L"DesktopScreenshot.exe",
                    {std::wstring(folder) + L"\\" + name + L".bmp"});
  shot.WaitForExit(20000);
}

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  // A client rectangle always starts at 0,0, so right and bottom are the width and height.
  return {r.right, r.bottom};
}

// Each change restarts the stable period: with sizes changing at 0 and 300 ms and stableMs 1000,
// it returns at about 1300 ms. On timeout it returns the last size seen.
SIZE SettledClientSize(HWND window, DWORD stableMs, DWORD timeoutMs) {
  SIZE size = ClientSize(window);
  ULONGLONG since = GetTickCount64();
  WaitUntil(
      [&] {
        const SIZE now = ClientSize(window);
        if (now.cx != size.cx || now.cy != size.cy) size = now, since = GetTickCount64();
        return GetTickCount64() - since >= stableMs;
      },
      timeoutMs);
  return size;
}

void EndAndExpectNothingLeft(QuirelRun& run, HWND mainWindow) {
  // When the window is already gone, as after a test that closed the program itself, only the exit
  // is awaited.
  if (IsWindow(mainWindow)) PostMessageW(mainWindow, WM_CLOSE, 0, 0);
  if (!run.WaitForExit(60000)) {
    ADD_FAILURE() << "the program did not end when its main window was closed";
    // With no exit there is no final trace, so the checks below are skipped.
    return;
  }
  EXPECT_TRUE(standin_test::NothingLeftAtShutdown(run.Trace()));
  EXPECT_TRUE(standin_test::NothingLeftInTheRenderers(run.TraceOfEveryProcess()));
}

}  // namespace quirel::test
