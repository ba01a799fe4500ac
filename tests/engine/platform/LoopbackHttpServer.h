/*
 * Serves prepared answers to HTTP clients under test and remembers what they asked for. The
 * constructor opens the listener and starts a thread, which accepts a connection, reads the
 * request head, records its first line, asks the handler for a response, sends it and closes. The
 * request list is shared with the test's thread under a mutex, and an atomic flag ends the loop.
 * Destruction waits for the thread, so whatever the handler captures must outlive the server.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread, one request a connection,
// canned responses chosen by path. No outside network is ever touched.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kwimbo_test {

struct CannedResponse {
    CannedResponse(int status_, std::string body_, std::vector<std::string> headers_ = {},
                   bool stall_ = false)
        : status(status_), body(std::move(body_)), headers(std::move(headers_)), stall(stall_) {}
    int status;
    std::string body;
    std::vector<std::string> headers; // extra header lines, without CRLF
    bool stall;                       // never answer (until the server stops)
};

class LoopbackHttpServer {
public:
    using Handler = std::function<CannedResponse(const std::string& path)>;

    explicit LoopbackHttpServer(Handler handler) : _handler(std::move(handler)) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers can run side by side; getsockname
        // then reads back the number chosen.
        addr.sin_port = 0;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        ::listen(_listener, 16);
        // Started last, when the socket is already listening and the members are set up, so a
        // client may connect as soon as the constructor returns.
        _thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer() {
        // The order matters: the flag releases a stalled response, shutdown wakes a blocked
        // accept, and the join comes before the close so the thread never uses a closed
        // descriptor.
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        _thread.join();
        ::close(_listener);
    }

    int port() const { return _port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    /// The request lines received so far ("GET /path HTTP/1.1").
    std::vector<std::string> Requests() const {
        // Returns a copy made under the lock, because the server thread may append while the test
        // looks at the list.
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    void Serve() {
        while (!_stop) {
            const int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[4096];
            // The head can arrive in several pieces, so keep reading until the blank line that
            // ends it. No request body is waited for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string line = request.substr(0, request.find("\r\n"));
            {
                std::lock_guard lock(_mutex);
                // Recorded before the handler runs, so even a request that is never answered shows
                // up in Requests().
                _requests.push_back(line);
            }
            // The path lies between the first and last space. In "GET /a?b=1 HTTP/1.1" these are
            // at 3 and 10, so 6 characters from position 4 give "/a?b=1". A malformed line gives
            // an empty path.
            const size_t p1 = line.find(' '), p2 = line.rfind(' ');
            const std::string path =
                p1 != std::string::npos && p2 > p1 ? line.substr(p1 + 1, p2 - p1 - 1) : "";
            // Runs on the server thread with the mutex released, so a handler may call Requests()
            // without a deadlock.
            const CannedResponse r = _handler(path);
            if (r.stall) {
                // Holds the only serving thread, so later connections go unanswered too until the
                // server is destroyed.
                while (!_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::close(client);
                return;
            }
            std::string out = "HTTP/1.1 " + std::to_string(r.status) + " Canned\r\n";
            out += "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
            for (const auto& h : r.headers)
                out += h + "\r\n";
            out += "\r\n" + r.body;
            size_t sent = 0;
            while (sent < out.size()) {
                // One call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
                // client that hung up into an error return, where SIGPIPE would end the test
                // program.
                const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(client);
        }
    }

    Handler _handler;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _thread;
};

} // namespace kwimbo_test
