// Whether a downloaded installer is the vendor's: its Authenticode signature, checked by the
// system's own verifier, and the name of its signer.
#pragma once

#include <windows.h>

#include <string>

namespace quirel::update {

struct TSignatureCheck {
  bool Genuine = false;
  // Why the file is refused, or who signed it; for the log.
  std::wstring Reason;
};

// What the system found out about a file's signature.
struct TSignatureFacts {
  LONG TrustStatus = 0;          // WinVerifyTrust's result
  bool HasSigner = false;        // a signer certificate was found
  DWORD ChainPolicyError = 0;    // the Authenticode chain policy's verdict on the signer's chain
  std::wstring SignerName;       // the signer certificate's simple display name
};

// Any thread. The verdict on those facts; with an expectedPublisher, only that signer is genuine
// (exact match). Pure.
TSignatureCheck JudgeSignature(const TSignatureFacts& facts, const std::wstring& expectedPublisher);

// Any thread. A log text for a trust failure code (WinVerifyTrust's or the chain policy's),
// ending with the code in hex. Pure.
std::wstring TrustFailureText(LONG status);

// Any thread; reads the file and the certificate stores, never the network. `file` is an open
// handle of `path` with read access: what is checked is what that handle reads.
TSignatureCheck VerifyInstallerSignature(HANDLE file, const std::wstring& path,
                                         const std::wstring& expectedPublisher);

}  // namespace quirel::update
