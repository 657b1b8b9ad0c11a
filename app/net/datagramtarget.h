#pragma once

// The address of the plant-arrival datagram's receiver. Its host name is
// looked up on the window's thread, so it is looked up once and kept: again
// only when the name changes or after Forget (each login).

#include <QHostAddress>

#include <string>

class CDatagramTarget {
public:
    // The IPv4 address of server (a name or an address); null when it has
    // none. A lookup is traced with what it found.
    QHostAddress Address(const std::string& server);

    // The next Address looks the name up again.
    void Forget();

private:
    bool m_bKnown = false;
    std::string m_strServer;
    QHostAddress m_address;
};
