#pragma once
// A real HTTPS server on 127.0.0.1 for the hub client's tests, with a
// certificate made at test time by a throw-away certificate authority that
// only the test client trusts.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using X509 = struct x509_st;
using EVP_PKEY = struct evp_pkey_st;

namespace kv::test {

// A certificate authority that lives for one test: its key, its self-signed
// certificate and that certificate as a PEM file in a fresh temporary folder.
class TestCa {
  public:
    explicit TestCa(const std::string& name);
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // The PEM file a client passes as its extra trust anchor.
    const std::string& ca_file() const { return ca_file_; }

    // A new key and a certificate for 127.0.0.1, localhost and remote.test (a
    // name that only the test proxy resolves, to 127.0.0.1) signed by this CA.
    struct ServerIdentity {
        X509* cert = nullptr;
        EVP_PKEY* key = nullptr;
    };
    ServerIdentity issue_server_identity() const;

  private:
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    std::filesystem::path dir_;
    std::string ca_file_;
};

// Lets a handler wait until the test, or the server's shutdown, opens it.
class Gate {
  public:
    void wait();
    void open();

  private:
    std::mutex mutex_;
    std::condition_variable opened_cv_;
    bool opened_ = false;
};

// An HTTPS server with the certificate that `ca` issues. Add routes through
// server() before start(); the destructor opens `gate` and stops the server.
class TlsTestServer {
  public:
    explicit TlsTestServer(const TestCa& ca);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    httplib::Server& server() { return *server_; }
    // Binds an ephemeral port on 127.0.0.1 and serves on a thread of its own.
    void start();
    // "https://127.0.0.1:{port}"
    std::string base_url() const;
    int port() const { return port_; }

    // Handlers that must stall wait on this gate.
    Gate gate;

  private:
    TestCa::ServerIdentity identity_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::atomic<bool> stopped_{false};
    int port_ = 0;
};

}  // namespace kv::test
