// Test helper: a cpp-httplib server on 127.0.0.1 at a free port, serving on a thread of its own
// from Start() until Stop() or its end. The test sets its routes on server() before Start().
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace rpl::testing {

class HttpServer {
  public:
    HttpServer() = default;
    ~HttpServer() { Stop(); }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    httplib::Server& server() { return server_; }

    // Returns once the server takes requests (or after 5 s).
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Waits for the requests being served: a handler that holds one must have let it go.
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace rpl::testing
