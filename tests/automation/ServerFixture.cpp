/*
 * Test helpers that drive the real Quirel.exe. They locate it or copy it to a throw-away folder,
 * run it while recording its windows, and find its processes through a Toolhelp snapshot, ending
 * them first through their windows and then by force. Other helpers read, snapshot and delete the
 * registry keys of its COM registration. ComClient starts the helper client program and works with
 * it through two named manual-reset events: it waits on "ready", sets "release", and then reads
 * the key=value report file the client wrote.
 */
#include "ServerFixture.h"

#include <tlhelp32.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "WindowProbe.h"

namespace quirel::test {

// Braced upper-case strings; they are joined into registry paths and compared with the values a
// registration writes.
const wchar_t kClsid[] = L"{7345FE56-3D5C-49E0-ABFE-AEF8BA1C99A7}";
const wchar_t kLibId[] = L"{163DB8E0-C442-4AA0-BCCB-86AE295A0472}";
const wchar_t kIid[] = L"{E86584C3-3B8A-45D9-A83A-69D3D266F649}";
const wchar_t kProgId[] = L"QuirelCloud.QuirelApplication";

namespace {

std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // n is the character count written; with no backslash, rfind gives npos, npos + 1 wraps to 0,
  // and the folder is empty.
  std::wstring file(path, n);
  return file.substr(0, file.rfind(L'\\') + 1);
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  // The buffer of MAX_PATH + 1 is the largest result GetTempPathW gives; the path it returns ends
  // with a backslash.
  GetTempPathW(MAX_PATH + 1, temp);
  return temp;
}

std::wstring UniqueName(const wchar_t* stem) {
  // Combines the process id with a per-process counter, e.g. "quirel-automation-1234-0" and then
  // "-1", so parallel test processes and repeated calls never share a name.
  static unsigned counter = 0;
  return std::wstring(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++);
}

}  // namespace

std::wstring RunFolder() { return ModuleFolder(); }
std::wstring QuirelExe() { return RunFolder() + L"Quirel.exe"; }

bool EngineFolderPresent(const std::wstring& folder) {
  return GetFileAttributesW((folder + L"plugin\\cef\\libcef.dll").c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

ProgramFolder::ProgramFolder(const std::wstring& name)
    : FFolder(TempFolder() + UniqueName(L"quirel-automation") + L"\\" + name + L"\\") {
  namespace fs = std::filesystem;
  fs::create_directories(FFolder);
  // std::filesystem throws on failure, so a failed copy escapes the constructor; the unique parent
  // folder is new, so the copy has no existing target to meet.
  fs::copy_file(QuirelExe(), Exe());
  fs::copy(RunFolder() + L"plugin", FFolder + L"plugin", fs::copy_options::recursive);
}

ProgramFolder::~ProgramFolder() {
  std::error_code ignored;
  // FFolder ends in a backslash, so the first parent_path only drops that empty element:
  // "T\quirel-automation-1234-0\name\" gives "...\name" and then "T\quirel-automation-1234-0". The
  // whole unique folder is removed, and any error is ignored.
  std::filesystem::remove_all(std::filesystem::path(FFolder).parent_path().parent_path(), ignored);
}

RunResult RunProgram(const std::wstring& exe, const std::vector<std::wstring>& args,
                     DWORD timeoutMs) {
  RunResult result;
  ChildProcess program(exe, args);
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // The assignment records each 50 ms wait. Every poll appends the class name of every visible
  // top-level window, so one window shows up many times. On timeout, Ended stays false.
  while (!(result.Ended = program.WaitForExit(50)) && GetTickCount64() < end)
    for (HWND window : VisibleTopLevelWindows(program.Id()))
      result.WindowsSeen.push_back(ClassName(window));
  result.ExitCode = program.ExitCode();
  return result;
}

std::vector<ProcessEntry> QuirelProcesses() {
  std::vector<ProcessEntry> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // Only the file name is compared, case-insensitively, so copies run from a ProgramFolder match
  // as well.
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, L"Quirel.exe") == 0)
      found.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
  CloseHandle(snapshot);
  return found;
}

std::vector<ProcessEntry> QuirelMainProcesses() {
  const std::vector<ProcessEntry> all = QuirelProcesses();
  std::vector<ProcessEntry> main;
  for (const ProcessEntry& p : all) {
    bool subProcess = false;
    // A process counts as a sub-process when its parent is another listed Quirel.exe. With 100 and
    // its children 200 and 300, only 100 is kept.
    for (const ProcessEntry& q : all) subProcess = subProcess || q.Id == p.ParentId;
    if (!subProcess) main.push_back(p);
  }
  return main;
}

void EndQuirelProcesses() {
  // First pass: each main process is given up to 15 s to close through its windows. A process that
  // can no longer be opened is skipped.
  for (const ProcessEntry& p : QuirelMainProcesses()) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, p.Id);
    if (!process) continue;
    EndThroughWindows(p.Id, process, 15000);
    CloseHandle(process);
  }
  // A fresh snapshot, so processes ended in the first pass are left out. Whatever remains,
  // sub-processes included, is killed with exit code 99 and waited on for up to 5 s.
  for (const ProcessEntry& p : QuirelProcesses()) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p.Id);
    if (!process) continue;
    TerminateProcess(process, 99);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
}

RunningInstance::RunningInstance(const std::wstring& exe, const std::vector<std::wstring>& args)
    : FProcess(exe, args), FMainWindow(WaitForMainWindow(FProcess.Id())) {}

std::optional<std::wstring> DefaultValue(HKEY root, const std::wstring& key, const wchar_t* name) {
  wchar_t text[2048] = {};
  // The last character of the zeroed buffer is kept out of reach, so the text stays terminated. A
  // value too long for the rest gives nullopt, and so does a missing key or value. A null name
  // reads the key's default value.
  DWORD bytes = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(text);
}

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// The result is ignored, so deleting a key that is missing does nothing.
void DeleteTree(HKEY root, const std::wstring& key) { RegDeleteTreeW(root, key.c_str()); }

namespace {

void SnapshotInto(HKEY key, const std::wstring& path, std::map<std::wstring, std::wstring>& out) {
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    // Both lengths are in/out parameters of the enumeration and must be reset before each index.
    DWORD nameLength = 512;
    BYTE data[4096];
    DWORD dataLength = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &dataLength) !=
        ERROR_SUCCESS)
      break;
    // The key is "path\name", with a leading backslash at the top level because path starts empty.
    // REG_SZ data keeps its terminator, so "prima" of type 1 is stored as "1:prima" plus a NUL.
    out[path + L"\\" + name] =
        std::to_wstring(type) + L":" +
        std::wstring(reinterpret_cast<wchar_t*>(data), dataLength / sizeof(wchar_t));
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameLength = 512;
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    HKEY sub = nullptr;
    // A subkey that cannot be opened gets no entry at all; one that opens gets an entry with a
    // trailing backslash, even when it is empty.
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    out[path + L"\\" + name + L"\\"] = L"";
    SnapshotInto(sub, path + L"\\" + name, out);
    RegCloseKey(sub);
  }
}

}  // namespace

std::map<std::wstring, std::wstring> Snapshot(HKEY root, const std::wstring& key) {
  std::map<std::wstring, std::wstring> out;
  HKEY opened = nullptr;
  // A missing key gives an empty map, so two snapshots of a key that is absent both times compare
  // equal.
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return out;
  SnapshotInto(opened, L"", out);
  RegCloseKey(opened);
  return out;
}

std::vector<std::pair<std::wstring, std::wstring>> ExpectedEntries(
    const std::wstring& localServer) {
  const std::wstring classKey = std::wstring(L"CLSID\\") + kClsid;
  // Paths relative to a Classes root, each paired with the default value it should hold;
  // localServer is the expected LocalServer32 text.
  return {
      {classKey, L"QuirelApplication Object"}, {classKey + L"\\LocalServer32", localServer},
      {kProgId, L"QuirelApplication Object"},  {std::wstring(kProgId) + L"\\Clsid", kClsid},
      {classKey + L"\\ProgID", kProgId},       {classKey + L"\\Version", L"1.0"},
      {classKey + L"\\TypeLib", kLibId},
  };
}

void RemoveRegistration() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring classes = L"Software\\Classes\\";
    DeleteTree(root, classes + L"CLSID\\" + kClsid);
    DeleteTree(root, classes + kProgId);
    DeleteTree(root, classes + L"TypeLib\\" + kLibId);
    DeleteTree(root, classes + L"Interface\\" + kIid);
    // The Wow6432Node copy of the interface key is also removed, for the other registry view.
    DeleteTree(root, classes + L"Wow6432Node\\Interface\\" + kIid);
  }
}

ComClient::ComClient(const std::vector<std::wstring>& extraEnv)
    : FReportFile(TempFolder() + UniqueName(L"quirel-client") + L".txt"),
      FReadyName(UniqueName(L"QuirelClientReady")),
      FReleaseName(UniqueName(L"QuirelClientRelease")) {
  // Both events are manual-reset and start unsignaled. They are created before the client starts,
  // so its names refer to existing events. Once set, release stays signaled.
  FReady = CreateEventW(nullptr, TRUE, FALSE, FReadyName.c_str());
  FRelease = CreateEventW(nullptr, TRUE, FALSE, FReleaseName.c_str());
  FProcess.emplace(RunFolder() + L"automation_com_client.exe",
                   std::vector<std::wstring>{FReportFile, FReadyName, FReleaseName}, extraEnv);
}

ComClient::~ComClient() {
  // Release comes first so the client can end within the 20 s wait. The process object is dropped
  // before the event handles it uses are closed.
  Release();
  FProcess->WaitForExit(20000);
  FProcess.reset();
  CloseHandle(FReady);
  CloseHandle(FRelease);
  DeleteFileW(FReportFile.c_str());
}

bool ComClient::WaitUntilHolding(DWORD timeoutMs) {
  HANDLE handles[] = {FReady, FProcess->Handle()};
  // When both handles are signaled, the lowest index is reported. The exit-code check therefore
  // still catches a client that signaled ready and then ended.
  return WaitForMultipleObjects(2, handles, FALSE, timeoutMs) == WAIT_OBJECT_0 &&
         FProcess->ExitCode() == STILL_ACTIVE;
}

void ComClient::Release() { SetEvent(FRelease); }

std::map<std::wstring, std::wstring> ComClient::Report() const {
  std::ifstream in(FReportFile.c_str(), std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // UTF-8 never yields more UTF-16 units than bytes, so the byte count is enough room. An empty or
  // missing file converts to 0 characters and gives an empty map.
  std::wstring text(utf8.size(), L'\0');
  text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                  text.data(), static_cast<int>(text.size())));
  std::map<std::wstring, std::wstring> report;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    const size_t eq = line.find(L'=');
    // The split is at the first '=', so "a=b=c" gives "a" → "b=c". Lines without '=' are skipped,
    // a '\r' before '\n' stays in the value, and a repeated name keeps its last value.
    if (eq != std::wstring::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  return report;
}

}  // namespace quirel::test
