#pragma once

// A client logged in to the simulated server through its login page: the
// socket login, the HTTP login and the full load, up to "1008".

#include "app/mainwnd.h"
#include "kit/testresponder.h"
#include "sim/simserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LoginSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server on the fixture and logs in; false when the login
    // did not reach "1008".
    bool LogIn(sim::Fixture fixture);
    // The two halves: the server started (with conf.ini beside the
    // client), then the main window opened and the login button pressed.
    bool StartServer(sim::Fixture fixture);
    void PressLogin();

    // Everything the trace log holds so far.
    std::string TraceText() const;

    QTemporaryDir m_dir;
    std::string m_folder;
    kit::TestResponder* m_responder = nullptr;
    std::unique_ptr<sim::SimServer> m_sim;
    CMainWnd* m_pMain = nullptr;
};
