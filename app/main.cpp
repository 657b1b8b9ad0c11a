// The client: 商砼车调度管理.
#include "app/clientapp.h"
#include "app/support/crashdump.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A fatal signal leaves "Quorlen_web.dmp" in the current folder.
    InstallCrashDumpFilter();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlen_web"));
    if (!theApp.InitInstance())
        return 1;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}
