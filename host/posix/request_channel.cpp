#include "request_channel.h"

#include "request_message.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace scanvo::host {

namespace {

constexpr int ReceiveTimeoutMs = 2000;

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The folder is the user's and nobody else may write to it: else another user could put a
// socket of theirs in the program's place.
bool IsOwnFolder(const std::string& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool PeerIsThisUser(int connection) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

RequestChannel::~RequestChannel() {
    Stop();
}

std::vector<std::string> RequestChannel::PathsBeside(const std::vector<std::string>& lockFiles,
                                                     const std::string& name) {
    std::vector<std::string> paths;
    for (const std::string& lockFile : lockFiles)
        paths.push_back(Folder(lockFile) + "/" + name);
    return paths;
}

bool RequestChannel::Listen(const std::vector<std::string>& paths, std::string& error) {
    Stop();
    error.clear();
    for (const std::string& path : paths) {
        sockaddr_un address;
        if (!FillAddress(path, address) || !IsOwnFolder(Folder(path))) {
            error += (error.empty() ? "" : "; ") + ("no socket can be made at " + path);
            continue;
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::string("cannot make a local socket: ") + std::strerror(errno);
            return false;
        }
        unlink(path.c_str());
        // Owner only from the start: the mode of a socket file is the umask's at bind. The
        // host has no other thread yet, so the process-wide mask is changed for no one else.
        const mode_t mask = umask(S_IRWXG | S_IRWXO);
        const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        umask(mask);
        if (!bound || listen(fd, 8) != 0) {
            error += (error.empty() ? "" : "; ") + ("cannot listen at " + path + ": " + std::strerror(errno));
            close(fd);
            continue;
        }
        m_listeners.push_back({fd, path});
    }
    if (!m_listeners.empty())
        error.clear();
    return !m_listeners.empty();
}

void RequestChannel::Serve(Handler handler) {
    if (m_listeners.empty() || m_thread.joinable())
        return;
    if (pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this, handler = std::move(handler)] { Run(handler); });
}

void RequestChannel::Stop() {
    if (m_thread.joinable()) {
        const char stop = 's';
        while (write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int& fd : m_wake) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    for (const Listener& listener : m_listeners) {
        close(listener.fd);
        unlink(listener.path.c_str());
    }
    m_listeners.clear();
}

void RequestChannel::Run(Handler handler) {
    std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}};
    for (const Listener& listener : m_listeners)
        watched.push_back({listener.fd, POLLIN, 0});
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched.front().revents != 0)
            return;
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if ((watched[i].revents & POLLIN) == 0)
                continue;
            const int connection = accept4(watched[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            Take(connection, handler);
            close(connection);
        }
    }
}

void RequestChannel::Take(int connection, const Handler& handler) {
    if (!PeerIsThisUser(connection))
        return;
    // A sender that never finishes must not hold the next request back for long.
    const timeval timeout{ReceiveTimeoutMs / 1000, (ReceiveTimeoutMs % 1000) * 1000};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string message;
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return; // timed out or broken: no request
        if (n == 0)
            break;
        message.append(buffer, static_cast<std::size_t>(n));
        if (message.size() > MaxRequestBytes)
            return;
    }
    const DecodedRequest request = DecodeRequest(message);
    if (request.valid)
        handler(request.arguments);
}

bool RequestChannel::Send(const std::vector<std::string>& paths, const std::vector<std::string>& arguments,
                          int patienceMs) {
    const std::string message = EncodeRequest(arguments);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    for (;;) {
        for (const std::string& path : paths) {
            sockaddr_un address;
            if (!FillAddress(path, address) || !IsOwnFolder(Folder(path)))
                continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
                close(fd);
                continue;
            }
            // Sent only to a socket of this user's: what the arguments say is nobody else's.
            const bool sent = PeerIsThisUser(fd) && WriteAll(fd, message) && shutdown(fd, SHUT_WR) == 0;
            close(fd);
            if (sent)
                return true;
        }
        // The running copy binds its socket a moment after it takes the lock.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(50 * 1000);
    }
}

} // namespace scanvo::host
