#pragma once

// The address of the plant-arrival datagram's receiver. Its host name is
// looked up on a worker thread, so that a silent name server never stops the
// windows, and kept: looked up again only when the name changes or after
// Forget (each login). A datagram due before the answer is sent when it
// comes.

#include "kit/heldcalls.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDatagramTarget {
public:
    CDatagramTarget();
    ~CDatagramTarget();
    CDatagramTarget(const CDatagramTarget&) = delete;
    CDatagramTarget& operator=(const CDatagramTarget&) = delete;

    // Calls send with the IPv4 address of server (a name or an address; null
    // when it has none): at once when it is known, else from the event loop
    // once its lookup has answered, the calls due meanwhile in their order.
    // A lookup is traced with what it found.
    using Sender = std::function<void(const QHostAddress& address)>;
    void WhenKnown(const std::string& server, Sender send);

    // The next WhenKnown looks the name up again.
    void Forget();

    // Lookups asked for and not yet answered.
    int PendingLookups() const { return static_cast<int>(m_looking.size()); }

    // How a name is looked up, on a worker thread (tests replace it); the
    // system's resolver unless set.
    using Lookup = std::function<QHostAddress(const std::string& name)>;
    static void SetLookup(Lookup lookup);

private:
    void Answered(const std::string& server, const QHostAddress& address);

    bool m_bKnown = false;
    std::string m_strServer;
    QHostAddress m_address;
    std::vector<std::string> m_looking; // names asked for now
    std::vector<std::pair<std::string, Sender>> m_pending; // in their order
    QObject m_receiver; // the answers come to it
    kit::UiThreadPoster m_poster { &m_receiver };
};
