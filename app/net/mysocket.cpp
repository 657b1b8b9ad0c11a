#include "app/net/mysocket.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

QPointer<CMySocket> g_pPushSocket;

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kReceiveBufferBytes = 32768;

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
