/*
 * Runs the main window and both ends of its push connection on one thread, so each step here has
 * to let the client side work before it goes on. The constructor makes the window and the
 * connection; Push then feeds that socket, while Load starts a simulated HTTP server at its first
 * call and scripts it with the reply. The records, the push socket and the session strings are
 * globals, so only one Client may live at a time.
 */
#include "client.h"

#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "app/model/records.h"
#include "app/net/httppost.h"
#include "app/net/mysocket.h"
#include "app/net/session.h"
#include "dispatch/dispatchboardwnd.h"
#include "kit/gbk.h"
#include "sim/documents.h"

#include <QCoreApplication>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// std::exit does not unwind the stack, so the destructor of a Client local to a benchmark does not
// run.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench: %s\n", what);
    std::exit(2);
}

} // namespace

Client::Client()
{
    FreeAllRecords();
    // Posts wait in the guarded loop, as in the program.
    SetPostWaitHandler(&WaitForPost);
    m_pMain = std::make_unique<CMainWnd>();
    if (!m_pMain->CreateTopLevel("Quorlen_web"))
        Fail("the main window cannot be created");
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        Fail("no loopback port");
    auto* pSocket = NewPushSocket(*m_pMain);
    if (!pSocket->Connect("127.0.0.1", m_server.serverPort()))
        Fail("the push connection cannot be made");
    g_pPushSocket = pSocket;
    // A connection already pending needs no wait; waiting for another could use up the 5 seconds
    // and fail.
    if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(5000))
        Fail("the push connection is not accepted");
    m_pPeer = m_server.nextPendingConnection();
    if (!m_pPeer)
        Fail("the push connection is not accepted");
}

// The socket goes before the window it was made with, then the events still posted are handled,
// and the records are freed last, once the window is gone.
Client::~Client()
{
    if (m_pSim)
        m_pSim->Stop();
    DeletePushSocket();
    m_pMain.reset();
    QCoreApplication::processEvents();
    FreeAllRecords();
}

void Client::Push(std::string_view bytes)
{
    const int fd = static_cast<int>(m_pPeer->socketDescriptor());
    while (!bytes.empty()) {
        // Written to the descriptor itself, past Qt's write buffer. A full socket gives EAGAIN and
        // a short write leaves a rest; both go round again after the client has read. MSG_NOSIGNAL
        // turns a closed connection into an error instead of a signal that ends the process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            Fail("the push connection is broken");
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        // What has arrived is read and handled before more is written.
        if (!g_pPushSocket || !g_pPushSocket->waitForReadyRead(5000))
            Fail("the client does not read");
    }
    // The event loop turns once between reads, as in the program: what the
    // handlers left for it (layouts, deletions) is done.
    QCoreApplication::processEvents();
    // Whatever the client wrote back (acknowledgements) is not used.
    m_pPeer->readAll();
}

void Client::PushGroupsAndVehicles(const sim::Fixture& plant)
{
    std::string bytes;
    for (const sim::Group& g : plant.groups)
        bytes += kit::Utf8ToGbk(sim::FastWrite(sim::GroupMessage(g)));
    for (const sim::Vehicle& v : plant.vehicles) {
        bytes += kit::Utf8ToGbk(sim::FastWrite(sim::VehicleMessage(v)));
        if (bytes.size() > 16384) {
            Push(bytes);
            bytes.clear();
        }
    }
    Push(bytes);
}

bool Client::Load(const std::string& reply)
{
    if (!m_pSim) {
        sim::SimServer::Options options;
        options.pushOnReady = false;
        m_pSim = std::make_unique<sim::SimServer>(sim::Fixture::SmallPlant(), options);
        if (!m_pSim->Start())
            Fail("the simulated server does not start");
        g_strClientUrl
            = "http://127.0.0.1:" + std::to_string(m_pSim->HttpPort()) + "/Tarnel/ClientManagerAction.action";
        g_strKey = m_pSim->OpenSession();
        g_strUserId = "7";
    }
    // The address stands for the content: a string changed in place would still be served in its
    // old form.
    if (&reply != m_pReply) {
        m_pSim->ClearScripts();
        m_pSim->ScriptHttp("alldata", "", sim::HttpReply { 200, reply }, false);
        m_pReply = &reply;
    }
    const bool ok = m_pMain->LoadAllData();
    // Emptied so that the check in Reload sees only the request of its own call.
    m_pSim->ClearRequests();
    return ok;
}

bool Client::Reload(const std::string& reply)
{
    if (!m_pSim || &reply != m_pReply)
        return false;
    m_pMain->ReloadAllData();
    const bool posted = !m_pSim->HttpRequests("alldata").empty();
    m_pSim->ClearRequests();
    return posted;
}

void Client::ShowWindow()
{
    m_pMain->resize(1600, 900);
    m_pMain->show();
    QCoreApplication::processEvents();
}

bool Client::LoginToBoard(const std::string& reply)
{
    if (!Load(reply))
        return false;
    m_pMain->OnLoginSucceeded();
    m_pMain->OpenDispatchPage();
    // The first paint of the board, its cards and their icons, now.
    m_pMain->m_pDispatchBoard->repaint();
    return true;
}

void Client::LeaveBoard()
{
    m_pMain->OpenMonitorPage();
    QCoreApplication::processEvents();
}

// Linux gives ru_maxrss in KiB, so 204,800 becomes 200. The peak never falls, so a benchmark run
// later in the same process includes those before it.
double PeakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace bench
