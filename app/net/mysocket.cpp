#include "app/net/mysocket.h"

#include "kit/heldcalls.h"

#include <QEventLoop>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <utility>

QPointer<CMySocket> g_pPushSocket;

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kReceiveBufferBytes = 32768;

// A link gone dead without a word (the server's host off, a cable out) is
// noticed: after 20 s without traffic the system probes every 5 s and gives
// up after 4 lost probes (40 s), and a heartbeat (sent at most 30 s after the
// last byte) not acknowledged for 45 s gives up too. The socket then fails,
// and the owner is told at once.
void KeepAlive(qintptr fd)
{
    const int on = 1;
    const int idle = CMySocket::kKeepIdleSeconds;
    const int interval = CMySocket::kKeepProbeSeconds;
    const int probes = CMySocket::kKeepProbes;
    const unsigned unacknowledged = CMySocket::kUnacknowledgedMs;
    ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
}

} // namespace

CMySocket::CMySocket(QObject* pOwner, std::function<void()> onReceive, std::function<void(CMySocket*)> onLost)
    : QTcpSocket(pOwner)
    , m_onReceive(std::move(onReceive))
    , m_onLost(std::move(onLost))
{
    connect(this, &QTcpSocket::readyRead, this, &CMySocket::OnReceive);
    // Queued: the owner hears of it from its event loop, after whatever
    // read or handler is running now.
    connect(this, &QTcpSocket::disconnected, this, &CMySocket::OnLost, Qt::QueuedConnection);
    connect(this, &QTcpSocket::errorOccurred, this, &CMySocket::OnLost, Qt::QueuedConnection);
}

CMySocket::~CMySocket() = default;

bool CMySocket::Connect(const std::string& host, int port)
{
    if (host.empty() || port <= 0 || port > 65535)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(this, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    if (state() != ConnectedState && state() != UnconnectedState) {
        timer.start(kConnectTimeoutMs);
        loop.exec();
    }
    if (state() != ConnectedState) {
        abort();
        return false;
    }
    setSocketOption(ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    KeepAlive(socketDescriptor());
    m_bConnected = true;
    return true;
}

bool CMySocket::Send(const std::string& bytes)
{
    if (state() != ConnectedState)
        return false;
    const qint64 n = write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size()))
        return false;
    flush();
    return true;
}

int CMySocket::Receive(char* buf, int maxLen)
{
    const qint64 n = read(buf, maxLen);
    return static_cast<int>(n);
}

void CMySocket::Close()
{
    m_bClosed = true;
    disconnect(this, &QTcpSocket::readyRead, this, &CMySocket::OnReceive);
    abort();
}

void CMySocket::OnLost()
{
    // Only a socket that was connected and not closed by this side; once.
    if (m_bClosed || !m_bConnected || !m_onLost)
        return;
    m_bClosed = true;
    m_onLost(this);
}

void CMySocket::OnReceive()
{
    // While a post waits, what came stays in the socket and is read after.
    if (kit::HoldTimer(this, 0, [this] {
            if (m_onReceive)
                m_onReceive();
        }))
        return;
    if (m_onReceive)
        m_onReceive();
}

void DeletePushSocket()
{
    if (CMySocket* s = g_pPushSocket.data()) {
        g_pPushSocket = nullptr;
        s->Close();
        s->deleteLater();
    }
}
