#pragma once

// The push socket: one TCP connection to the dispatch server. Data that
// arrive are handed to the owner's receive path (CMainWnd::ProcessPushMessages).

#include <QPointer>
#include <QTcpSocket>

#include <string>

class CMainWnd;

class CMySocket : public QTcpSocket {
    Q_OBJECT
public:
    // The socket belongs to the owner window (its Qt parent).
    explicit CMySocket(CMainWnd* pOwner);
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

    CMainWnd* m_pOwner;
};

// The push socket of the session, or null.
extern QPointer<CMySocket> g_pPushSocket;

// Closes the push socket, deletes it (later, never under its own handler) and
// sets g_pPushSocket to null.
void DeletePushSocket();
