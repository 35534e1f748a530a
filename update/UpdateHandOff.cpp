// The hand-off to the downloaded installer.
#include <windows.h>
#include <shellapi.h>

#include "BuildSettings.h"
#include "common/DroppedError.h"
#include "common/Errors.h"
#include "common/Log.h"
#include "ui/kit/Application.h"
#include "update/InstallerSignature.h"
#include "update/UpdateModule.h"
#include "update/webcopy/WinHandles.h"

namespace quirel::update {
namespace {

constexpr wchar_t kRefusedText[] =
    L"L'aggiornamento scaricato non ha una firma digitale valida e non \u00E8 stato installato.";

// The installer, open for reading while denying writes and deletion (so also renaming) to
// everyone until it is closed: the file checked is the file started.
webcopy::TFileHandle OpenInstaller(const std::wstring& path) {
  webcopy::TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EFOpenError(path, GetLastError());
  return file;
}

// Main thread. The installer is not started: the file goes, the log says why, the user is told;
// the program goes on. Never throws.
void RefuseInstaller(webcopy::TFileHandle installer, const std::wstring& path,
                     const std::wstring& reason, HWND owner) noexcept {
  try {
    installer.Close();
    std::wstring line = L"Installer not started: " + reason + L": " + path;
    const DWORD deleteError = DeleteFileW(path.c_str()) ? ERROR_SUCCESS : GetLastError();
    if (deleteError != ERROR_SUCCESS && deleteError != ERROR_FILE_NOT_FOUND)
      line += L" (not deleted: " + SysErrorMessage(deleteError) + L")";
    AddLogBestEffort(line);
  } catch (...) {
    ReportDroppedError(L"TdmUpdate.WebCopyCopyDone");
  }
  MessageBoxW(owner, kRefusedText, L"Quirel", MB_OK | MB_ICONWARNING);
}

}  // namespace

// Main thread, at the end of the download (the progress window closed).
void TdmUpdate::WebCopyCopyDone() {
  if (FFileName.empty() || WebCopy.Items.Count() == 0 || !WebCopy.Items[0].Success()) return;
  // Held from the signature check until the installer has started.
  webcopy::TFileHandle installer;
  if constexpr (QUIREL_INSTALLER_SIGNATURE_CHECK != 0) {
    TSignatureCheck check;
    try {
      installer = OpenInstaller(FFileName);
      check = VerifyInstallerSignature(installer.Get(), FFileName, QUIREL_INSTALLER_PUBLISHER_W);
    } catch (const std::exception& e) {
      check = {false, ExceptionMessage(e)};
    }
    if (!check.Genuine) {
      RefuseInstaller(std::move(installer), FFileName, check.Reason, frmMain_.Handle());
      return;
    }
  }
  // The program ends at the next turn of its message loop; the installer replaces it.
  if (kit::Application) kit::Application->Terminate();
  ShellExecuteW(nullptr, L"open", FFileName.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace quirel::update
