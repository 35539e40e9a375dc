/*
 * Answers GET requests with files from one folder, on a loopback port the system picks. The
 * constructor binds first and then runs the accept loop on its own thread, so the port is known
 * once it returns; if binding fails, no thread starts.
 */
#include "local_file_server.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace bh {
namespace {

bool Readable(const std::string& path) {
    return path.find("..") == std::string::npos;  // nothing outside the folder
}

}  // namespace

LocalFileServer::LocalFileServer(std::string folder)
    : folder_(std::move(folder)), server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::ifstream in(folder_ + req.path, std::ios::binary);
        if (!Readable(req.path) || !in) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        std::stringstream all;
        all << in.rdbuf();
        res.set_content(all.str(), req.path.ends_with(".png") ? "image/png" : "application/json");
        // Reached only for files found; a 404 is not counted.
        served_.fetch_add(1);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop asked for before the accept loop runs would be lost: wait for the loop.
    for (int i = 0; port_ > 0 && i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalFileServer::~LocalFileServer() {
    // Stopping comes first, because join would otherwise wait on a loop that never ends.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LocalFileServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace bh
