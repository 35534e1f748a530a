// The real program's hand-off to the installer it downloaded from the demo service: the vendor's
// signed installer is started and the program ends; a tampered, unsigned, foreign-signed or
// untrusted one is refused with a message, a log line and no file, and the program goes on.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

#include "DialogDriver.h"
#include "ProgramDriver.h"
#include "Trace.h"
#include "WindowProbe.h"
#include "update/webcopy/WinHandles.h"

namespace quirel::test {
namespace {

const std::wstring kPromptTitle = L"Aggiornamento Programma";
const std::wstring kUpdateNow = L"Aggiorna subito (consigliata)";
const std::wstring kRefused =
    L"L'aggiornamento scaricato non ha una firma digitale valida e non \u00E8 stato installato.";

// The body of a GET on the demo service's plain port; empty when it cannot be had.
std::string Fetch(const std::wstring& path) {
  using webcopy::TInternetHandle;
  TInternetHandle session(
      InternetOpenW(L"UpdateHandOffTest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) return {};
  const std::wstring url = L"http://localhost:47080" + path;
  TInternetHandle request(InternetOpenUrlW(session.get(), url.c_str(), nullptr, 0,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  if (!request) return {};
  std::string body;
  char buffer[4096];
  DWORD read = 0;
  while (InternetReadFile(request.get(), buffer, sizeof buffer, &read) && read > 0)
    body.append(buffer, read);
  return body;
}

std::wstring InstallerPath() {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE);
  return std::wstring(path) + L"\\Quirel\\QuirelSetup-2.2.0.0.exe";
}
std::wstring LogPath() { return BinFolder() + L"QuirelLog.txt"; }
std::string Log() { return Exists(LogPath()) ? ReadBytes(LogPath()) : std::string(); }

void Trust(const std::wstring& certificate) {
  ChildProcess trust(BinFolder() + L"TrustCertificate.exe", {certificate});
  ASSERT_TRUE(trust.WaitForExit(60000));
  ASSERT_EQ(trust.ExitCode(), 0u) << Narrow(certificate);
}

// A visible top-level window of the process with that title; a dialog (message box) only when
// `dialog` is set.
HWND WindowTitled(DWORD pid, const std::wstring& title, bool dialog = false) {
  for (HWND window : VisibleTopLevelWindows(pid)) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (text == title && (!dialog || ClassName(window) == L"#32770")) return window;
  }
  return nullptr;
}

class UpdateHandOffTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The download's HTTPS client checks the service's certificate; the hand-off, the
    // installer's signer up to the demo's code-signing root.
    const char* cert = std::getenv("QUIREL_DEMO_CERT");
    ASSERT_NE(cert, nullptr) << "run beside the demo service (with-demo-service.sh)";
    Trust(Wide(cert));
    Trust(BinFolder() + L"DemoCodeSigningRoot.pem");
  }

  void SetUp() override {
    DeleteFileW(InstallerPath().c_str());
    DeleteFileW(LogPath().c_str());
    DeleteFileW(RecordPath().c_str());
  }
  void TearDown() override {
    run_.reset();
    Fetch(L"/control?offer=&fault=");
    DeleteFileW(InstallerPath().c_str());
  }

  // Starts the program with the service offering 2.2.0.0 with that installer, and accepts the
  // offer as a user would.
  void StartAndAccept(const std::string& installer) {
    ASSERT_EQ(Fetch(L"/control?offer=2.2.0.0&fault=&installer=" + Wide(installer)), "ok\n");
    run_.emplace(std::vector<std::wstring>{L"QUIREL_INSTALLER_RECORD=" + RecordPath()});
    main_ = run_->MainWindow();
    ASSERT_NE(main_, nullptr);
    HWND prompt = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (prompt = WindowTitled(run_->Pid(), kPromptTitle)); },
                          60000))
        << "no update prompt";
    HWND button = FindButton(prompt, kUpdateNow);
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);
  }

  std::wstring RecordPath() const { return record_ / L"installer-started.txt"; }
  bool InstallerStarted() const { return Exists(RecordPath()); }

  ScratchDir record_;
  std::optional<QuirelRun> run_;
  HWND main_ = nullptr;
};

TEST_F(UpdateHandOffTest, TheVendorsSignedInstallerIsStartedAndTheProgramEnds) {
  StartAndAccept("");
  ASSERT_TRUE(run_->WaitForExit(60000)) << "the program hands over and ends";
  EXPECT_EQ(run_->ExitCode(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return InstallerStarted(); }, 30000)) << "the installer started";
  EXPECT_TRUE(Exists(InstallerPath())) << "the installer stays in the download folder";
  EXPECT_EQ(Log().find("Installer not started"), std::string::npos) << Log();
  EXPECT_TRUE(standin_test::NothingLeftAtShutdown(run_->Trace()))
      << "the browser is closed before the engine shuts down";
}

struct RefusedInstaller {
  const char* installer;  // what the service hands out (server.py INSTALLERS)
  const char* reason;     // what the log says of it
};

void PrintTo(const RefusedInstaller& installer, std::ostream* out) { *out << installer.installer; }

class RefusedInstallerTest : public UpdateHandOffTest,
                             public ::testing::WithParamInterface<RefusedInstaller> {};

TEST_P(RefusedInstallerTest, IsNotStartedAndDeletedWithAMessageAndALogLine) {
  StartAndAccept(GetParam().installer);
  HWND box = nullptr;
  // An installer started instead ends the program: no need to wait any longer then.
  WaitUntil([&] { return (box = WindowTitled(run_->Pid(), L"Quirel", true)) || run_->WaitForExit(0); },
            60000);
  ASSERT_NE(box, nullptr)
      << "no message; the program " << (run_->WaitForExit(0) ? "ended" : "runs") << "; "
      << (InstallerStarted() ? "the installer started" : "no installer started");
  Screenshot(L"installer-refused-" + Wide(GetParam().installer));
  const MessageBoxInfo message = ReadMessageBox(box);
  EXPECT_EQ(message.Text, kRefused);
  EXPECT_EQ(message.Owner, main_) << "the main window owns the message";
  if (!RunningUnderWine()) {
    EXPECT_EQ(message.Icon, IDI_WARNING);
  }
  EXPECT_FALSE(Exists(InstallerPath())) << "the refused file is deleted";
  const std::string logged = std::string("Installer not started: ") + GetParam().reason + ": ";
  EXPECT_NE(Log().find(logged), std::string::npos) << Log();
  ASSERT_TRUE(PressButton(box));

  EXPECT_FALSE(run_->WaitForExit(2000)) << "the program goes on";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != 0; }, 5000))
      << "the main window is enabled again";
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result));
  EXPECT_FALSE(InstallerStarted()) << "nothing was started";
  PostMessageW(main_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run_->WaitForExit(15000)) << "the program ends when closed";
  EXPECT_EQ(run_->ExitCode(), 0u);
  EXPECT_TRUE(standin_test::NothingLeftAtShutdown(run_->Trace()));
}

INSTANTIATE_TEST_SUITE_P(
    Installers, RefusedInstallerTest,
    ::testing::Values(
        RefusedInstaller{"tampered", "the file was changed after it was signed (0x80096010)"},
        RefusedInstaller{"unsigned", "the file is not signed (0x800B0100)"},
        RefusedInstaller{"foreign", "signed by \"Altro Editore\", not by \"Quirel Demo\""},
        RefusedInstaller{"untrusted",
                         "the signer's certificate does not lead to a trusted root (0x800B0109)"}),
    [](const auto& info) { return std::string(info.param.installer); });

}  // namespace
}  // namespace quirel::test
