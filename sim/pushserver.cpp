/*
 * Runs a TCP listener and its clients on one thread around poll, which other threads wake through
 * a pipe. Run accepts, flushes and reads; the bytes read go through the client's cutter and come
 * out as message calls. Send writes straight to the socket when it can and leaves the rest in the
 * client's queue for Flush. While the thread runs, only it closes a client's descriptor: other
 * paths shut the socket down, which makes poll report it, Read see the end and Drop tidy up. Where
 * both locks are held, m_mutex is taken before a client's sendMutex.
 */
#include "sim/pushserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace sim {

PushServer::~PushServer()
{
    Stop();
}

// host must be a numeric IPv4 address, as inet_pton resolves no names. Also false when the server
// already runs; after a Stop it can be started again.
bool PushServer::Start(const std::string& host, int port, Handlers handlers)
{
    if (m_thread.joinable())
        return false;
    m_handlers = std::move(handlers);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1
        || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // With port 0 the kernel picks the port at bind, so the real number is read back from the
    // socket.
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Neither end may block: the read end so that Run's draining loop ends on an empty pipe, the
    // write end so that Wake does not hang on a full one.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Joins the server's thread, so a handler running on that thread must not call it. The closed
// handler is not called for the connections ended here; the owner has to forget them itself.
void PushServer::Stop()
{
    if (!m_thread.joinable())
        return;
    // The flag goes up before the wake-up, because Run looks at it only after the pipe has woken
    // it.
    m_stopping = true;
    Wake();
    m_thread.join();
    m_stopping = false;
    std::map<int, std::shared_ptr<Client>> clients;
    {
        std::lock_guard lock(m_mutex);
        clients.swap(m_clients);
    }
    for (auto& [id, client] : clients) {
        std::lock_guard sendLock(client->sendMutex);
        ::close(client->fd);
        client->fd = -1;
    }
    ::close(m_listenFd);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
    m_listenFd = m_wakeRead = m_wakeWrite = -1;
}

void PushServer::Run()
{
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<int> ids;
        // These two entries stay first: ids[i] belongs to fds[i + 2], so with ids {4, 7}
        // connection 7 is fds[3].
        fds.push_back({ m_wakeRead, POLLIN, 0 });
        fds.push_back({ m_listenFd, POLLIN, 0 });
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [id, client] : m_clients) {
                std::lock_guard sendLock(client->sendMutex);
                // POLLOUT is asked for only while something is queued; a socket with room to write
                // would otherwise make poll return at once, over and over.
                fds.push_back({ client->fd, static_cast<short>(client->queue.empty() ? POLLIN : POLLIN | POLLOUT), 0 });
                ids.push_back(id);
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents) {
            char drained[64];
            while (::read(m_wakeRead, drained, sizeof drained) > 0) { }
            if (m_stopping)
                return;
        }
        if (fds[1].revents & POLLIN)
            Accept();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (fds[i + 2].revents & POLLOUT)
                Flush(ids[i]);
            // Hang-ups and errors go to Read as well: its recv then returns 0 or fails, and the
            // connection is dropped.
            if (fds[i + 2].revents & ~POLLOUT)
                Read(ids[i]);
        }
    }
}

void PushServer::Accept()
{
    sockaddr_in peer {};
    socklen_t peerLen = sizeof peer;
    const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLen, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    auto client = std::make_shared<Client>();
    client->fd = fd;
    char address[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
    client->peer = std::string(address) + ":" + std::to_string(ntohs(peer.sin_port));
    // Without a start value QuietFor would count from the clock's epoch, and a new connection
    // could look long dead.
    client->lastRead = std::chrono::steady_clock::now().time_since_epoch().count();
    int id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextConnection++;
        m_clients[id] = client;
    }
    // Called with no lock held, so the handler may use Send or Connections, which lock m_mutex
    // themselves.
    if (m_handlers.connected)
        m_handlers.connected(id);
}

void PushServer::Read(int connection)
{
    std::shared_ptr<Client> client = Find(connection);
    if (!client)
        return;
    char buf[16384];
    // Needs no sendMutex: fd changes only in Drop, on this same thread, or in Stop after the join.
    // Bytes beyond the buffer's size make the next poll return at once.
    const ssize_t n = ::recv(client->fd, buf, sizeof buf, 0);
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        Drop(connection);
        return;
    }
    client->lastRead = std::chrono::steady_clock::now().time_since_epoch().count();
    for (const std::string& object : client->cutter.Feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
        if (m_handlers.message)
            m_handlers.message(connection, object);
    }
}

void PushServer::Drop(int connection)
{
    std::shared_ptr<Client> client;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_clients.find(connection);
        if (it == m_clients.end())
            return;
        client = it->second;
        m_clients.erase(it);
    }
    {
        // A sender may have found the client before it left the map. Closing under sendMutex and
        // setting fd to -1 keeps it from writing to a descriptor number the system has since given
        // to something else.
        std::lock_guard sendLock(client->sendMutex);
        ::close(client->fd);
        client->fd = -1;
    }
    if (m_handlers.closed)
        m_handlers.closed(connection);
}

std::shared_ptr<PushServer::Client> PushServer::Find(int connection) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_clients.find(connection);
    return it == m_clients.end() ? nullptr : it->second;
}

bool PushServer::Send(int connection, const std::string& bytes)
{
    std::shared_ptr<Client> client = Find(connection);
    if (!client)
        return false;
    std::lock_guard sendLock(client->sendMutex);
    if (client->fd < 0 || client->stuck)
        return false;
    // Writes directly only while the queue is empty, so that new bytes cannot overtake older ones.
    // If the socket takes 6000 of 10000 bytes, the last 4000 are queued below.
    std::size_t sent = 0;
    while (client->queue.empty() && sent < bytes.size()) {
        const ssize_t n = ::send(client->fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0) {
            // The reading thread notices the shut connection and drops it.
            ::shutdown(client->fd, SHUT_RDWR);
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    if (sent == bytes.size())
        return true;
    // The limit is 4194304 bytes: with 4194000 queued, 500 more are refused and the connection is
    // shut.
    if (client->queue.size() + bytes.size() - sent > kQueueLimit) {
        // A peer that reads nothing holds up no one else; it is said once.
        ::shutdown(client->fd, SHUT_RDWR);
        client->stuck = true;
        if (m_handlers.log)
            m_handlers.log("push connection " + std::to_string(connection) + " (" + client->peer
                + ") dropped: it reads nothing, its queue holds " + std::to_string(client->queue.size()) + " bytes and "
                + std::to_string(bytes.size() - sent) + " more were to go");
        return false;
    }
    const bool wasEmpty = client->queue.empty();
    client->queue.append(bytes, sent);
    if (wasEmpty)
        Wake(); // the server's thread now waits for the socket to take more
    return true;
}

void PushServer::Flush(int connection)
{
    std::shared_ptr<Client> client = Find(connection);
    if (!client)
        return;
    std::lock_guard sendLock(client->sendMutex);
    while (client->fd >= 0 && !client->queue.empty()) {
        const ssize_t n = ::send(client->fd, client->queue.data(), client->queue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                ::shutdown(client->fd, SHUT_RDWR);
            // After EAGAIN the rest stays queued and Run asks for POLLOUT again.
            return;
        }
        client->queue.erase(0, static_cast<std::size_t>(n));
    }
}

void PushServer::Wake()
{
    const char wake = 'w';
    // A write that fails on a full pipe can be ignored, as the bytes already in it wake the
    // thread.
    [[maybe_unused]] const auto written = ::write(m_wakeWrite, &wake, 1);
}

// Returns before the connection is gone: Connections may still list it until the server's thread
// has dropped it and called the closed handler.
void PushServer::Close(int connection)
{
    std::shared_ptr<Client> client = Find(connection);
    if (!client)
        return;
    std::lock_guard sendLock(client->sendMutex);
    if (client->fd >= 0)
        ::shutdown(client->fd, SHUT_RDWR);
}

std::chrono::milliseconds PushServer::QuietFor(int connection) const
{
    std::shared_ptr<Client> client = Find(connection);
    if (!client)
        return std::chrono::milliseconds(0);
    // lastRead holds bare steady_clock ticks, which fit an atomic, so any thread may read it while
    // Read updates it.
    const std::chrono::steady_clock::duration since
        = std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(client->lastRead);
    return std::chrono::duration_cast<std::chrono::milliseconds>(since);
}

std::vector<int> PushServer::Connections() const
{
    std::lock_guard lock(m_mutex);
    std::vector<int> ids;
    for (const auto& [id, client] : m_clients)
        ids.push_back(id);
    return ids;
}

} // namespace sim
