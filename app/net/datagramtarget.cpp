/*
 * Resolves a server name to an address without blocking the caller and hands it to callbacks.
 * WhenKnown answers from the kept result or a literal address, else queues the callback and starts
 * a detached lookup thread. That thread posts its result through m_poster to Answered, which keeps
 * it and runs the callbacks queued for that name.
 */
#include "app/net/datagramtarget.h"

#include "app/support/logs.h"

#include <QHostInfo>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

std::mutex g_lookupMutex;
CDatagramTarget::Lookup g_lookup;

QHostAddress SystemLookup(const std::string& name)
{
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(name));
    for (const QHostAddress& found : info.addresses())
        if (found.protocol() == QAbstractSocket::IPv4Protocol)
            return found;
    return QHostAddress();
}

} // namespace

CDatagramTarget::CDatagramTarget() = default;

CDatagramTarget::~CDatagramTarget() = default;

void CDatagramTarget::SetLookup(Lookup lookup)
{
    const std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_lookup = std::move(lookup);
}

void CDatagramTarget::WhenKnown(const std::string& server, Sender send)
{
    if (m_bKnown && server == m_strServer) {
        send(m_address);
        return;
    }
    const QHostAddress address(QString::fromStdString(server));
    if (!address.isNull()) {
        m_bKnown = true;
        m_strServer = server;
        m_address = address;
        send(address);
        return;
    }
    m_pending.emplace_back(server, std::move(send));
    // One lookup serves every callback queued for the same name.
    if (std::find(m_looking.begin(), m_looking.end(), server) != m_looking.end())
        return;
    m_looking.push_back(server);
    Lookup lookup;
    {
        const std::lock_guard<std::mutex> lock(g_lookupMutex);
        // Copied under the lock, so SetLookup can replace the global while a worker runs its own
        // copy.
        lookup = g_lookup;
    }
    if (!lookup)
        lookup = &SystemLookup;
    // The thread may outlive the target: its answer is then dropped.
    std::thread([link = m_poster.GetLink(), lookup = std::move(lookup), server, this] {
        const QHostAddress found = lookup(server);
        link->Post([this, server, found] { Answered(server, found); });
    }).detach();
}

void CDatagramTarget::Answered(const std::string& server, const QHostAddress& address)
{
    m_looking.erase(std::remove(m_looking.begin(), m_looking.end(), server), m_looking.end());
    WriteTraceLog("SendServer " + server + ": "
        + (address.isNull() ? std::string("no address") : address.toString().toStdString()));
    // A null address is kept too, so a failed name is not retried until Forget or another name
    // replaces it.
    m_bKnown = true;
    m_strServer = server;
    m_address = address;
    std::vector<Sender> due;
    // Callbacks leave m_pending before they run, since one may call WhenKnown and change the list.
    // With a, b, a queued, an answer for a leaves only b.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->first == server) {
            due.push_back(std::move(it->second));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const Sender& send : due)
        send(address);
}

void CDatagramTarget::Forget()
{
    m_bKnown = false;
}
