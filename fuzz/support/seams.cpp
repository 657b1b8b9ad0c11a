// The kit's clock and executable folder for the fuzz targets: a fixed clock
// and a folder where nothing can be written, so that the logs the model
// writes are tried and lost. A window owned by a record is simply deleted.
#include "kit/clock.h"

#include "app/model/ownedwindow.h"

#include <QObject>

namespace kit {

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

} // namespace kit

void DestroyOwnedWindow(QObject* window)
{
    delete window;
}
