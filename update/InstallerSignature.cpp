#include "update/InstallerSignature.h"

#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>

#include <cstdio>

namespace quirel::update {
namespace {

std::wstring Hex(LONG status) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(status));
  return text;
}

// WinVerifyTrust's state (the signer, its chain) lives until the matching close action.
class TTrustState {
 public:
  TTrustState(WINTRUST_DATA& data, GUID action) : data_(data), action_(action) {}
  ~TTrustState() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TTrustState(const TTrustState&) = delete;
  TTrustState& operator=(const TTrustState&) = delete;

 private:
  WINTRUST_DATA& data_;
  GUID action_;
};

}  // namespace

std::wstring TrustFailureText(LONG status) {
  const wchar_t* what = L"the system does not trust the signature";
  switch (static_cast<HRESULT>(status)) {
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
      what = L"the file is not signed";
      break;
    case TRUST_E_BAD_DIGEST:
      what = L"the file was changed after it was signed";
      break;
    case TRUST_E_CERT_SIGNATURE:
    case TRUST_E_NO_SIGNER_CERT:
    case CRYPT_E_BAD_MSG:
    case CRYPT_E_HASH_VALUE:
      what = L"the signature is damaged";
      break;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
    case CERT_E_UNTRUSTEDTESTROOT:
      what = L"the signer's certificate does not lead to a trusted root";
      break;
    case CERT_E_EXPIRED:
      what = L"the signer's certificate is not valid at the time of signing";
      break;
    case CERT_E_REVOKED:
      what = L"the signer's certificate is revoked";
      break;
    case TRUST_E_EXPLICIT_DISTRUST:
      what = L"the signer is distrusted on this computer";
      break;
    case CERT_E_WRONG_USAGE:
      what = L"the signer's certificate is not for signing programs";
      break;
  }
  return std::wstring(what) + L" (" + Hex(status) + L")";
}

TSignatureCheck JudgeSignature(const TSignatureFacts& facts, const std::wstring& expectedPublisher) {
  if (facts.TrustStatus != 0) return {false, TrustFailureText(facts.TrustStatus)};
  if (!facts.HasSigner) return {false, L"the signature names no signer"};
  if (facts.ChainPolicyError != 0)
    return {false, TrustFailureText(static_cast<LONG>(facts.ChainPolicyError))};
  const std::wstring signer = L"signed by \"" + facts.SignerName + L"\"";
  if (!expectedPublisher.empty() && facts.SignerName != expectedPublisher)
    return {false, signer + L", not by \"" + expectedPublisher + L"\""};
  return {true, signer};
}

TSignatureCheck VerifyInstallerSignature(HANDLE file, const std::wstring& path,
                                         const std::wstring& expectedPublisher) {
  WINTRUST_FILE_INFO fileInfo{};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = path.c_str();
  fileInfo.hFile = file;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  // No revocation check, and no certificate or list fetched: this runs on the main thread, which
  // never waits on the network, and a check that needs a revocation server would refuse every
  // update on a computer that cannot reach one. A certificate the computer already distrusts
  // (its Disallowed store) is still refused.
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;

  TSignatureFacts facts;
  facts.TrustStatus = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  TTrustState state(data, action);
  if (facts.TrustStatus == 0) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer =
        provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (certificate && certificate->pCert && signer->pChainContext) {
      facts.HasSigner = true;
      wchar_t name[512] = {};
      CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
      facts.SignerName = name;
      // WinVerifyTrust has applied this policy already on Windows; Wine's accepts a chain that
      // ends in a root the computer does not trust, so the chain it built is judged here again.
      CERT_CHAIN_POLICY_PARA policy{};
      policy.cbSize = sizeof policy;
      CERT_CHAIN_POLICY_STATUS status{};
      status.cbSize = sizeof status;
      if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, signer->pChainContext,
                                            &policy, &status)) {
        const DWORD error = GetLastError();
        status.dwError = static_cast<DWORD>(error ? HRESULT_FROM_WIN32(error) : E_FAIL);
      }
      facts.ChainPolicyError = status.dwError;
    }
  }
  return JudgeSignature(facts, expectedPublisher);
}

}  // namespace quirel::update
