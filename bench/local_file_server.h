#pragma once
// A web server on 127.0.0.1 that serves the files of one folder, so the house-ad downloads of a
// measured level go through the real network path (worker thread, HTTP, completion on the main
// thread) without leaving the machine.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace bh {

class LocalFileServer {
  public:
    explicit LocalFileServer(std::string folder);
    ~LocalFileServer();
    LocalFileServer(const LocalFileServer&) = delete;
    LocalFileServer& operator=(const LocalFileServer&) = delete;

    bool Bound() const { return port_ > 0; }
    std::string Address() const;  // http://127.0.0.1:PORT
    int Served() const { return served_.load(); }

  private:
    std::string folder_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<int> served_{0};
    int port_ = -1;
};

}  // namespace bh
