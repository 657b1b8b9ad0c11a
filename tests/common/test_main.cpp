// Runs the tests of one folder with an application object and the kit's test
// responder, so that no message box, menu or modal window waits for a person.
#include "kit/testresponder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kit::TestResponder::Install();
    return RUN_ALL_TESTS();
}
