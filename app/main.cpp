// The client: 商砼车调度管理.
#include "app/clientapp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlen_web"));
    if (!theApp.InitInstance())
        return 1;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}
