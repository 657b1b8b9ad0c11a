// The kit's seams for the fuzz targets: a fixed clock and an executable
// folder where nothing can be written, so that the logs the model writes are
// tried and lost. No window, no message box.
#include "kit/seams.h"

#include "app/ownedwindow.h"

#include <QObject>

namespace kit {

int MessageBox(QWidget*, const std::string&, const std::string&, unsigned)
{
    return IDOK;
}

std::time_t Now()
{
    return 1700000000;
}

QDateTime NowDateTime()
{
    return QDateTime::fromSecsSinceEpoch(Now());
}

const std::string& GetExeFolder()
{
    static const std::string folder = "/dev/null/quorlen-fuzz";
    return folder;
}

}  // namespace kit

void DestroyOwnedWindow(QObject* window)
{
    delete window;
}
