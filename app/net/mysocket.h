#pragma once

// The push socket: one TCP connection to the dispatch server. When data
// arrive, the owner's receive path is called (the main window hands in its
// CMainWnd::ProcessPushMessages), which reads them with Receive. When the
// connection is closed by the peer or fails, the owner is told once, through
// its event loop (never inside a read or a post).

#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <string>

class CMySocket : public QTcpSocket {
    Q_OBJECT
public:
    // The socket belongs to the owner (its Qt parent); onReceive is called
    // each time data arrive, onLost once when the connected socket is closed
    // by the peer or fails.
    CMySocket(QObject* pOwner, std::function<void()> onReceive, std::function<void(CMySocket*)> onLost = {});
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

    // The keepalive settings of a connected socket: with the heartbeat's
    // 30 s, a link gone dead is found within 90 s of its last byte.
    static constexpr int kKeepIdleSeconds = 20;
    static constexpr int kKeepProbeSeconds = 5;
    static constexpr int kKeepProbes = 4;
    static constexpr unsigned kUnacknowledgedMs = 45000;

private:
    void OnReceive();
    void OnLost();

    std::function<void()> m_onReceive;
    std::function<void(CMySocket*)> m_onLost;
    bool m_bClosed = false;
    bool m_bConnected = false;
};

// The push socket of the session, or null.
extern QPointer<CMySocket> g_pPushSocket;

// Closes the push socket, deletes it (later, never under its own handler) and
// sets g_pPushSocket to null.
void DeletePushSocket();
