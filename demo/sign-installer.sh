#!/usr/bin/env bash
# Signs the demo installer as a vendor would, with a code-signing certificate made for the demo
# (a root the run command and the tests make the Wine prefix trust, and a publisher certificate
# under it), and writes beside it the installers the program must refuse:
#   <name>-unsigned.exe   no signature
#   <name>-tampered.exe   the signed file with one byte changed after signing
#   <name>-foreign.exe    signed under the same trusted root by another publisher
#   <name>-untrusted.exe  signed in the publisher's name under a root nobody trusts
# and the root certificate as DemoCodeSigningRoot.pem.
#
#   sign-installer.sh <installer.exe> <key folder> <publisher>
set -euo pipefail
exe=$1
keys=$2
publisher=$3
dir=$(dirname "$exe")
stem=$(basename "$exe" .exe)
mkdir -p "$keys"

ca() {  # name, subject
  [ -f "$keys/$1.pem" ] && return
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/$1-key.pem" -out "$keys/$1.pem" \
    -days 3650 -subj "$2" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
signer() {  # name, subject, issuing ca
  [ -f "$keys/$1.pem" ] && return
  openssl req -newkey rsa:2048 -nodes -keyout "$keys/$1-key.pem" -out "$keys/$1.csr" \
    -subj "$2" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >"$keys/$1.ext"
  openssl x509 -req -in "$keys/$1.csr" -CA "$keys/$3.pem" -CAkey "$keys/$3-key.pem" \
    -CAcreateserial -days 3650 -extfile "$keys/$1.ext" -out "$keys/$1.pem" 2>/dev/null
}
ca root "/CN=Quirel Demo Code Signing Root"
ca stranger-root "/CN=Unknown Code Signing Root"
signer publisher "/CN=$publisher/O=$publisher" root
signer foreign "/CN=Altro Editore/O=Altro Editore" root
signer stranger "/CN=$publisher/O=$publisher" stranger-root

sign() {  # signer, issuing ca, input, output
  rm -f "$4"
  osslsigncode sign -certs "$keys/$1.pem" -ac "$keys/$2.pem" -key "$keys/$1-key.pem" \
    -n "Quirel" -h sha256 -in "$3" -out "$4" >/dev/null
}
unsigned=$dir/$stem-unsigned.exe
cp "$exe" "$unsigned"
sign publisher root "$unsigned" "$exe.signed"
sign foreign root "$unsigned" "$dir/$stem-foreign.exe"
sign stranger stranger-root "$unsigned" "$dir/$stem-untrusted.exe"
# One byte of the DOS stub's text: covered by the signature, harmless to the program.
python3 - "$exe.signed" "$dir/$stem-tampered.exe" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"This program cannot be run in DOS mode")
data[at] ^= 0x20
open(sys.argv[2], "wb").write(data)
EOF
mv -f "$exe.signed" "$exe"
chmod +x "$exe" "$dir/$stem"-*.exe
cp "$keys/root.pem" "$dir/DemoCodeSigningRoot.pem"
