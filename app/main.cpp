// The client: 商砼车调度管理.
#include "app/clientapp.h"
#include "app/commandline.h"
#include "app/support/buildinfo.h"
#include "app/support/crashdump.h"

#include <QApplication>

#include <cstdio>
#include <string>

// Answers a command-line request and exits with its code, or else starts the window program and
// returns the event loop's code.
int main(int argc, char** argv)
{
    // A fatal signal leaves "Quorlen_web.dmp" in the current folder until
    // the program's folders are known.
    InstallCrashDumpFilter();
    QCoreApplication::setApplicationName(QStringLiteral("Quorlen_web"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion()));
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        std::string output;
        // Zero or more is an exit code: 0 prints and ends here, before a QApplication exists; -1
        // goes on to the GUI.
        if (const int rc = AnswerCommandLine(arguments, ExecutableFolder(), output); rc >= 0) {
            std::fputs(output.c_str(), stdout);
            return rc;
        }
    }
    QApplication app(argc, argv);
    if (!theApp.InitInstance())
        return 1;
    const int rc = app.exec();
    // Runs after the event loop has ended but while app still exists.
    theApp.ExitInstance();
    return rc;
}
