#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace scanvo::host {

// The way a later start of the program reaches the running copy on Linux: a local socket
// beside the single-instance lock, in the user's own folder, with the file and every peer
// checked to be the user's. The running copy binds it while it starts (Listen) and takes the
// requests on a thread of its own once its window exists (Serve); a later start sends its
// arguments (Send) and ends.
class RequestChannel {
public:
    using Handler = std::function<void(const std::vector<std::string>& arguments)>;

    RequestChannel() = default;
    RequestChannel(const RequestChannel&) = delete;
    RequestChannel& operator=(const RequestChannel&) = delete;
    ~RequestChannel();

    // Binds every one of `paths` that can be bound (as the lock is taken in every place it
    // can be), removing what a copy that ended left there: the caller holds the lock, so no
    // running copy owns it. False, with `error`, when none can.
    bool Listen(const std::vector<std::string>& paths, std::string& error);
    // Hands every request to `handler`, on the channel's thread, until Stop.
    void Serve(Handler handler);
    // Ends the thread and removes the socket.
    void Stop();

    // Sends `arguments` to the copy listening on one of `paths`, trying for at most
    // `patienceMs` while that copy is still starting. False when none took them.
    static bool Send(const std::vector<std::string>& paths, const std::vector<std::string>& arguments,
                     int patienceMs);

    // The socket beside each lock file: the same folder, the name `name`.
    static std::vector<std::string> PathsBeside(const std::vector<std::string>& lockFiles,
                                                const std::string& name);

private:
    void Run(Handler handler);
    void Take(int connection, const Handler& handler);

    struct Listener {
        int fd;
        std::string path;
    };
    std::vector<Listener> m_listeners;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace scanvo::host
