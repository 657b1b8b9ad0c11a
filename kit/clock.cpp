#include "kit/clock.h"

#include "kit/testresponder.h"

#include <QCoreApplication>

namespace kit {

std::time_t Now()
{
    if (TestResponder* r = TestResponder::Get())
        if (r->Clock() != 0)
            return r->Clock();
    return std::time(nullptr);
}

QDateTime NowDateTime()
{
    return QDateTime::fromSecsSinceEpoch(Now());
}

const std::string& GetExeFolder()
{
    if (TestResponder* r = TestResponder::Get())
        if (!r->ExeFolder().empty())
            return r->ExeFolder();
    // Every log line asks; the program's folder does not move while it runs.
    static const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    return folder;
}

} // namespace kit
