#pragma once

// The client started as the program starts, against the simulated server's
// small plant, with the browser recorded: the base of the tests that drive
// the board's commands through the main window. The client logs in with the
// board's own rows and columns (conf.ini names none).

#include "app/clientapp.h"
#include "app/mainwnd.h"
#include "kit/testresponder.h"
#include "sim/simserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CMyStatic;
class CTaskCardWnd;

class SmallPlantSession {
protected:
    // The server started on the small plant, conf.ini beside the client.
    void StartSmallPlant();
    // Everything the client and the server had, undone.
    void StopSmallPlant();

    // Opens the main window and logs in up to "1008"; false when the client
    // did not start or the login did not get there.
    bool LogInToSmallPlant();

    static kit::TestResponder& responder() { return *kit::TestResponder::Get(); }
    static CMainWnd* Main() { return theApp.m_pMainWnd; }
    static CTaskCardWnd* CardOf(const std::string& taskNo);
    static CMyStatic* StripIconOf(const std::string& vehicleId);

    QTemporaryDir m_dir;
    std::unique_ptr<sim::SimServer> m_sim;
};
