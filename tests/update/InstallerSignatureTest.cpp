// The installer's signature check: the verdict on what the system found, and the system's
// verifier on the demo installer as the build signs it and on the variants it must refuse.
#include <gtest/gtest.h>

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "common/Globals.h"
#include "update/InstallerSignature.h"
#include "update/webcopy/WinHandles.h"

namespace quirel::update {
namespace {

// The expected signer name, compared character for character.
const std::wstring kPublisher = L"Quirel Demo";

// In each case, the facts are given as: the system's verdict code, whether a signer was found, a
// chain error code and the signer's name. An empty expected publisher accepts any signer the
// system trusts. A nonzero verdict decides even when the name matches, as in the revoked case.
TEST(JudgeSignature, OnlyATrustedChainOfTheExpectedSignerIsGenuine) {
  const struct {
    TSignatureFacts facts;
    std::wstring expected;
    bool genuine;
    std::wstring reason;
  } cases[] = {
      {{0, true, 0, L"Quirel Demo"}, kPublisher, true, L"signed by \"Quirel Demo\""},
      {{0, true, 0, L"Altro Editore"}, L"", true, L"signed by \"Altro Editore\""},
      {{0, true, 0, L"Altro Editore"}, kPublisher, false,
       L"signed by \"Altro Editore\", not by \"Quirel Demo\""},
      // Names match exactly: no case folding, no prefixes.
      {{0, true, 0, L"quirel demo"}, kPublisher, false,
       L"signed by \"quirel demo\", not by \"Quirel Demo\""},
      {{0, true, 0, L"Quirel Demo Ltd"}, kPublisher, false,
       L"signed by \"Quirel Demo Ltd\", not by \"Quirel Demo\""},
      {{0, true, 0, L""}, kPublisher, false, L"signed by \"\", not by \"Quirel Demo\""},
      {{TRUST_E_NOSIGNATURE, false, 0, L""}, kPublisher, false,
       L"the file is not signed (0x800B0100)"},
      {{TRUST_E_BAD_DIGEST, false, 0, L""}, L"", false,
       L"the file was changed after it was signed (0x80096010)"},
      // The system's verdict counts even when a signer with the right name was found.
      {{CERT_E_REVOKED, true, 0, L"Quirel Demo"}, kPublisher, false,
       L"the signer's certificate is revoked (0x800B010C)"},
      {{0, false, 0, L""}, L"", false, L"the signature names no signer"},
      {{0, true, static_cast<DWORD>(CERT_E_UNTRUSTEDROOT), L"Quirel Demo"}, kPublisher, false,
       L"the signer's certificate does not lead to a trusted root (0x800B0109)"},
      {{0, true, static_cast<DWORD>(E_FAIL), L"Quirel Demo"}, kPublisher, false,
       L"the system does not trust the signature (0x80004005)"},
  };
  // SCOPED_TRACE prints the case's reason text, so a failure shows which row of the table broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reason));
    const TSignatureCheck check = JudgeSignature(c.facts, c.expected);
    EXPECT_EQ(check.Genuine, c.genuine);
    EXPECT_EQ(check.Reason, c.reason);
  }
}

// Each status becomes a fixed sentence plus the code as eight uppercase hex digits. A status with
// no sentence of its own gets the general text, as 0x12345678 does.
TEST(TrustFailureText, NamesWhatIsWrongAndTheCode) {
  const struct {
    LONG status;
    std::wstring text;
  } cases[] = {
      {TRUST_E_SUBJECT_FORM_UNKNOWN, L"the file is not signed (0x800B0003)"},
      {TRUST_E_CERT_SIGNATURE, L"the signature is damaged (0x80096004)"},
      {CERT_E_CHAINING, L"the signer's certificate does not lead to a trusted root (0x800B010A)"},
      {CERT_E_EXPIRED, L"the signer's certificate is not valid at the time of signing (0x800B0101)"},
      {TRUST_E_EXPLICIT_DISTRUST, L"the signer is distrusted on this computer (0x800B0111)"},
      {CERT_E_WRONG_USAGE, L"the signer's certificate is not for signing programs (0x800B0110)"},
      {0x12345678, L"the system does not trust the signature (0x12345678)"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrustFailureText(c.status), c.text);
}

// --- The system's verifier on the files the build signs (demo/sign-installer.sh). ---

std::wstring RunFolder() { return ExtractFilePath(ExecutableFullPath()); }

// The demo signing root is trusted once per suite by a helper that must exit with 0. Without it,
// the demo installer would fail on its chain rather than pass.
class SignedInstallerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The demo's code-signing root, as the run command and the program's tests trust it.
    quirel::test::ChildProcess trust(RunFolder() + L"TrustCertificate.exe",
                                     {RunFolder() + L"DemoCodeSigningRoot.pem"});
    ASSERT_TRUE(trust.WaitForExit(60000));
    ASSERT_EQ(trust.ExitCode(), 0u);
  }

  // The file is opened read-only and shared only for reading. A failed open is reported together
  // with whether the path exists, and the handle and path both go to the verifier.
  static TSignatureCheck Verify(const std::wstring& name, const std::wstring& publisher) {
    const std::wstring path = RunFolder() + name;
    webcopy::TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(file.Valid()) << quirel::test::Exists(path);
    return VerifyInstallerSignature(file.Get(), path, publisher);
  }
};

// Each file is one variant built by the signing step. The .pem file is not a signable format at
// all, so the verifier answers with the subject-form code rather than "no signature".
TEST_F(SignedInstallerTest, TheVendorsInstallerIsGenuineAndEveryOtherIsRefusedWithItsReason) {
  const struct {
    std::wstring file;
    std::wstring publisher;
    bool genuine;
    std::wstring reason;
  } cases[] = {
      {L"DemoInstaller.exe", kPublisher, true, L"signed by \"Quirel Demo\""},
      {L"DemoInstaller.exe", L"", true, L"signed by \"Quirel Demo\""},
      {L"DemoInstaller-tampered.exe", kPublisher, false,
       L"the file was changed after it was signed (0x80096010)"},
      {L"DemoInstaller-unsigned.exe", kPublisher, false, L"the file is not signed (0x800B0100)"},
      {L"DemoInstaller-foreign.exe", kPublisher, false,
       L"signed by \"Altro Editore\", not by \"Quirel Demo\""},
      // Any publisher the system trusts, when the build names none.
      {L"DemoInstaller-foreign.exe", L"", true, L"signed by \"Altro Editore\""},
      {L"DemoInstaller-untrusted.exe", kPublisher, false,
       L"the signer's certificate does not lead to a trusted root (0x800B0109)"},
      {L"DemoCodeSigningRoot.pem", kPublisher, false, L"the file is not signed (0x800B0003)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.file + L" / " + c.publisher));
    const TSignatureCheck check = Verify(c.file, c.publisher);
    EXPECT_EQ(check.Genuine, c.genuine);
    EXPECT_EQ(check.Reason, c.reason);
  }
}

// While the verified handle is held with FILE_SHARE_READ only, opening the file for writing fails
// with a sharing violation and it cannot be moved. The checked bytes therefore cannot change
// before they are used.
TEST_F(SignedInstallerTest, TheFileStaysProtectedFromWritesWhileHeld) {
  const std::wstring path = RunFolder() + L"DemoInstaller.exe";
  webcopy::TFileHandle held(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.Valid());
  EXPECT_TRUE(VerifyInstallerSignature(held.Get(), path, kPublisher).Genuine);
  webcopy::TFileHandle writer(CreateFileW(path.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(writer.Valid());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileW(path.c_str(), (path + L".moved").c_str()));
}

}  // namespace
}  // namespace quirel::update
