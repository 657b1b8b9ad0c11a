// Runs the tests of a folder of the layers below the windows (support, model,
// net, the simulated server) with a core application object and the kit's
// test responder (the clock and the executable's folder).
#include "kit/testresponder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    kit::TestResponder::Install();
    return RUN_ALL_TESTS();
}
