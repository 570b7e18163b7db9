#include "support/tls_test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace kv::test {
namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

// The caller owns the key and frees it with EVP_PKEY_free.
EVP_PKEY* new_key() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key generation");
    return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are set so that "hash" and "keyid:always" take their key identifiers from
    // the right certificates. For a self-signed certificate both are cert.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    check(X509_add_ext(cert, ext, -1) == 1, "add extension");
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `common_name`, valid from an hour ago for a
// day. A null issuer makes it self-signed.
X509* new_cert(EVP_PKEY* key, const std::string& common_name, X509* issuer, EVP_PKEY* issuer_key,
               long serial) {
    X509* cert = X509_new();
    check(cert != nullptr, "new certificate");
    // The value is zero-based, so 2 means an X.509 v3 certificate, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                               0);
    // A self-signed certificate is its own signer, so its issuer name equals its subject name.
    X509* signer = issuer != nullptr ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    // The authority gets CA:TRUE and a subject key identifier, which the server certificate's
    // authority key identifier refers to. The server certificate gets CA:FALSE, server
    // authentication, and the subject alternative names that clients check.
    if (issuer == nullptr) {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        add_extension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert, signer, NID_key_usage, "critical,digitalSignature");
        add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
        add_extension(cert, signer, NID_subject_alt_name,
                      "IP:127.0.0.1,DNS:localhost,DNS:remote.test");
        add_extension(cert, signer, NID_subject_key_identifier, "hash");
        add_extension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signed with the issuer's key, or with its own key when self-signed.
    check(X509_sign(cert, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "sign");
    return cert;
}

}  // namespace

TestCa::TestCa(const std::string& name) {
    key_ = new_key();
    // Serial 1 for the authority. Every server identity gets serial 2.
    cert_ = new_cert(key_, name, nullptr, nullptr, 1);

    // mkdtemp replaces XXXXXX in place, so pattern then holds the created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-test-ca-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "temporary folder");
    dir_ = pattern;
    ca_file_ = (dir_ / "ca.pem").string();
    std::FILE* file = std::fopen(ca_file_.c_str(), "w");
    check(file != nullptr, "open ca.pem");
    // The file is closed before the check, so it is closed on failure too.
    const int written = PEM_write_X509(file, cert_);
    std::fclose(file);
    check(written == 1, "write ca.pem");
}

TestCa::~TestCa() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

TestCa::ServerIdentity TestCa::issue_server_identity() const {
    ServerIdentity identity;
    identity.key = new_key();
    // Named 127.0.0.1. The caller owns the returned key and certificate; TlsTestServer frees them
    // in its destructor.
    identity.cert = new_cert(identity.key, "127.0.0.1", cert_, key_, 2);
    return identity;
}

// The predicate makes a wait that starts after open() return at once and covers spurious wakeups.
void Gate::wait() {
    std::unique_lock lock(mutex_);
    opened_cv_.wait(lock, [this] { return opened_; });
}

void Gate::open() {
    {
        std::lock_guard lock(mutex_);
        opened_ = true;
    }
    opened_cv_.notify_all();
}

// identity_ is issued in the initializer list, before the server is built from it.
TlsTestServer::TlsTestServer(const TestCa& ca) : identity_(ca.issue_server_identity()) {
    // A client that gives up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The server takes its own references to the certificate and the key.
    server_ = std::make_unique<httplib::SSLServer>(identity_.cert, identity_.key);
    check(server_->is_valid(), "TLS server set-up");
}

// The gate opens first so that handlers blocked in wait() return and join can finish. stop and
// join run only when start made a thread.
TlsTestServer::~TlsTestServer() {
    gate.open();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
    server_.reset();
    X509_free(identity_.cert);
    EVP_PKEY_free(identity_.key);
}

void TlsTestServer::start() {
    // A port not above 0 means the bind failed, and check throws.
    port_ = server_->bind_to_any_port("127.0.0.1");
    check(port_ > 0, "bind 127.0.0.1");
    // The socket listens from here on; connections wait in its backlog until
    // the thread accepts them.
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // stopped_ is set when listen returns, for example on an error, so the wait below ends
        // even if the server never ran.
        stopped_ = true;
    });
    // stop() only ends a server that is already running: wait for it to run,
    // so that a test which sends nothing can still shut it down.
    while (!server_->is_running() && !stopped_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string TlsTestServer::base_url() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

}  // namespace kv::test
