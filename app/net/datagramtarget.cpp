#include "app/net/datagramtarget.h"

#include "app/support/logs.h"

#include <QHostInfo>

QHostAddress CDatagramTarget::Address(const std::string& server)
{
    if (m_bKnown && server == m_strServer)
        return m_address;
    QHostAddress address(QString::fromStdString(server));
    if (address.isNull()) {
        const QHostInfo info = QHostInfo::fromName(QString::fromStdString(server));
        for (const QHostAddress& found : info.addresses()) {
            if (found.protocol() == QAbstractSocket::IPv4Protocol) {
                address = found;
                break;
            }
        }
        WriteTraceLog("SendServer " + server + ": "
            + (address.isNull() ? std::string("no address") : address.toString().toStdString()));
    }
    m_bKnown = true;
    m_strServer = server;
    m_address = address;
    return address;
}

void CDatagramTarget::Forget()
{
    m_bKnown = false;
}
