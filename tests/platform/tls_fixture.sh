#!/usr/bin/env bash
# A native HTTPS server on loopback for the Windows HTTPS tests: a throw-away
# certificate authority, a certificate for 127.0.0.1, localhost and
# remote.test (a name that only the test proxy resolves) signed by it, a
# second authority that signed nothing, and `openssl s_server -HTTP` answering
# GET /hello with the whole response kept in DIR/www/hello. The server sends
# the authority's certificate too: Wine builds the chain only from what the
# server sends. The answer has a Content-Length, as Wine does
# not see the end of a TLS stream that the server leaves open. The keys are
# RSA: Wine's crypt32 (8.0) finds an ECDSA signature invalid when its r or s
# is shorter than 32 bytes, which one P-256 signature in about 128 is, and the
# chain then fails the trust check that Windows passes.
#   tls_fixture.sh start DIR   -> DIR/ca.pem, DIR/other-ca.pem, DIR/port
#   tls_fixture.sh stop DIR
set -euo pipefail
action="$1"
dir="$2"

if [ "$action" = stop ]; then
  [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
  rm -rf "$dir"
  exit 0
fi

rm -rf "$dir"
mkdir -p "$dir/www"
cd "$dir"
new_ca() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 \
    -keyout "$1.key" -out "$1.pem" -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
new_ca ca "Korvendale test CA"
new_ca other-ca "Korvendale other test CA"
openssl req -newkey rsa:2048 -nodes \
  -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment" \
  "extendedKeyUsage=serverAuth" \
  "subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:remote.test" >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem 2>/dev/null
printf 'HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 14\r\n\r\nhello over TLS' \
  >www/hello

# A port of its own: the server reports the one it was given.
(cd www && exec setsid openssl s_server -accept 127.0.0.1:0 -cert ../server.pem -cert_chain ../ca.pem \
  -key ../server.key -HTTP >../server.log 2>&1 </dev/null) &
echo $! >pid
for _ in $(seq 100); do
  port="$(sed -n 's/^ACCEPT 127\.0\.0\.1:\([0-9]*\)$/\1/p' server.log)"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "s_server did not start:"; cat server.log; exit 1; }
printf '%s' "$port" >port
echo "HTTPS test server on 127.0.0.1:$port"
