#pragma once

// The client under measurement: the main window with its pages, and a push
// connection whose server side the benchmark writes to directly (loopback
// TCP, no simulated server in between), so that every read goes through the
// socket and CMainWnd::ProcessPushMessages as in the program.

#include "sim/fixture.h"
#include "sim/simserver.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <string_view>

class CMainWnd;

namespace bench {

class Client {
public:
    Client();
    ~Client();

    CMainWnd& Main() { return *m_pMain; }

    // Writes bytes to the push connection and waits until the client has read
    // and handled them.
    void Push(std::string_view bytes);

    // The plant's vehicle groups and vehicles pushed ("1009", "1011"), as the
    // server does after the socket login.
    void PushGroupsAndVehicles(const sim::Fixture& plant);

    // The full load (CMainWnd::LoadAllData) with this "alldata" reply, served
    // over HTTP by the simulated server as it is; false when the load failed.
    // The reply is the caller's and outlives the client.
    bool Load(const std::string& reply);
    // The reload (CMainWnd::ReloadAllData) with this reply, over the records
    // of a load before; false when no request reached the server.
    bool Reload(const std::string& reply);

    // What follows the login reply up to the board on the screen: the full
    // load with this reply, the login's close (the monitor page opened), the
    // board opened and painted with its cards. The main window is shown for
    // it (ShowWindow first); false when the load failed.
    void ShowWindow();
    bool LoginToBoard(const std::string& reply);
    // Back to the monitor page, as before a login.
    void LeaveBoard();

private:
    std::unique_ptr<CMainWnd> m_pMain;
    std::unique_ptr<sim::SimServer> m_pSim;
    // The reply the server is scripted with, known by its address: the
    // benchmarks keep each reply once (a copy here would be 20 MB more of the
    // memory measured).
    const std::string* m_pReply = nullptr;
    QTcpServer m_server;
    QTcpSocket* m_pPeer = nullptr; // the server's side, a child of m_server
};

// The process's peak resident memory so far, in MiB.
double PeakRssMb();

} // namespace bench
