#pragma once

// The push socket: one TCP connection to the dispatch server. When data
// arrive, the owner's receive path is called (the main window hands in its
// CMainWnd::ProcessPushMessages), which reads them with Receive.

#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <string>

class CMySocket : public QTcpSocket {
    Q_OBJECT
public:
    // The socket belongs to the owner (its Qt parent); onReceive is called
    // each time data arrive.
    CMySocket(QObject* pOwner, std::function<void()> onReceive);
    ~CMySocket() override;

    // Connects to host and port and waits for the outcome, up to 10 s; events
    // go on being handled meanwhile. True when connected.
    bool Connect(const std::string& host, int port);

    // Sends the bytes; false when the socket cannot take them.
    bool Send(const std::string& bytes);

    // Reads at most maxLen bytes that have arrived; 0 when there are none,
    // -1 on an error.
    int Receive(char* buf, int maxLen);

    // Stops notifying the owner and closes the connection.
    void Close();

private:
    void OnReceive();

    std::function<void()> m_onReceive;
};

// The push socket of the session, or null.
extern QPointer<CMySocket> g_pPushSocket;

// Closes the push socket, deletes it (later, never under its own handler) and
// sets g_pPushSocket to null.
void DeletePushSocket();
