/*
 * Receives UDP datagrams on a background thread and keeps them in memory for other threads to
 * read. Start binds a socket to a port the system picks and launches Run, which appends each
 * datagram to a list under the mutex. Received and Texts hand out copies of that list, raw or
 * converted to UTF-8, so callers never hold the lock. Stop raises a flag, joins the thread and
 * then closes the socket.
 */
#include "sim/datagramreceiver.h"

#include "kit/gbk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

DatagramReceiver::DatagramReceiver() = default;

DatagramReceiver::~DatagramReceiver()
{
    Stop();
}

bool DatagramReceiver::Start(const std::string& host)
{
    // Assigning to m_thread while it is still joinable would terminate the program, so a running
    // receiver ends first.
    Stop();
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return false;
    }
    socklen_t length = sizeof address;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        return false;
    }
    m_socket = s;
    m_port = ntohs(address.sin_port);
    m_stop = false;
    m_thread = std::thread(&DatagramReceiver::Run, this);
    return true;
}

void DatagramReceiver::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_port = 0;
}

void DatagramReceiver::Run()
{
    // Larger than the biggest UDP payload, so no datagram is cut short.
    std::string buffer(65536, '\0');
    while (!m_stop) {
        pollfd p { m_socket, POLLIN, 0 };
        // The 50 ms timeout bounds how long Stop waits for the loop to see the flag.
        if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::recv(m_socket, buffer.data(), buffer.size(), 0);
        if (n < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_datagrams.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
}

std::vector<std::string> DatagramReceiver::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_datagrams;
}

std::vector<std::string> DatagramReceiver::Texts() const
{
    std::vector<std::string> texts;
    for (const std::string& d : Received())
        texts.push_back(kit::GbkToUtf8(d));
    return texts;
}

void DatagramReceiver::Clear()
{
    std::lock_guard lock(m_mutex);
    m_datagrams.clear();
}

} // namespace sim
