// Runs the benchmarks with an application object (offscreen), the kit's test
// responder and the browser recorder, in a temporary executable folder, so
// that nothing waits for a person and no page is loaded.
#include "kit/browserrecorder.h"
#include "kit/testresponder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", 0);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    kit::TestResponder::Install();
    kit::BrowserRecorder::Install();
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    kit::TestResponder::Get()->SetExeFolder(folder.path().toStdString());
    kit::TestResponder::Get()->SetClock(1797408000); // 2026-12-16 08:00 UTC
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
