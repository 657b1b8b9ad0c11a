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
// noticed: after a minute without traffic the system probes every 10 s and
// gives up after 3 lost probes, and a heartbeat not acknowledged for as long
// gives up too. The socket is then closed with an error, and the next
// heartbeat fails.
constexpr int kKeepIdleSeconds = 60;
constexpr int kKeepProbeSeconds = 10;
constexpr int kKeepProbes = 3;
constexpr unsigned kUnacknowledgedMs = (kKeepIdleSeconds + kKeepProbeSeconds * kKeepProbes) * 1000;

void KeepAlive(qintptr fd)
{
    const int on = 1;
    ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPINTVL, &kKeepProbeSeconds, sizeof kKeepProbeSeconds);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedMs, sizeof kUnacknowledgedMs);
}

} // namespace

CMySocket::CMySocket(QObject* pOwner, std::function<void()> onReceive)
    : QTcpSocket(pOwner)
    , m_onReceive(std::move(onReceive))
{
    connect(this, &QTcpSocket::readyRead, this, &CMySocket::OnReceive);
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
    disconnect(this, &QTcpSocket::readyRead, this, &CMySocket::OnReceive);
    abort();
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
