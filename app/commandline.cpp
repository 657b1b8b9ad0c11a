/*
 * Answers the version and help options with text in output and exit code 0, before the client
 * starts, and finds the executable's folder through the system's process link. For anything else
 * it gives -1 and leaves output as it was. The help text takes its file locations from exeFolder:
 * whether that folder is portable decides which folders and lines are listed.
 */
#include "app/commandline.h"

#include "app/support/buildinfo.h"
#include "app/support/filefolders.h"

#include <QCommandLineParser>

#include <filesystem>
#include <system_error>

int AnswerCommandLine(const QStringList& arguments, const std::string& exeFolder, std::string& output)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("商砼车调度管理：商砼车调度的桌面客户端。"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // "-reverse" is one option, not -r -e -v ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Qt's own options (-platform, -style ...) are not this parser's: an
    // option it does not know is left to them.
    parser.parse(arguments);
    const std::string buildId = ProgramBuildId();
    // Version is tested before help, so a command line with both prints the version alone.
    if (parser.isSet(version)) {
        output = std::string("quorlen_web ") + ProgramVersion() + " (build id " + (buildId.empty() ? "none" : buildId)
            + ")\n";
        return 0;
    }
    // addHelpOption also registers "help-all" but returns the plain help option, so the second
    // name is asked for by its text.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        const FileFolders folders = FileFoldersFor(exeFolder);
        // No application object yet to name the program.
        output = parser.helpText()
                     .replace(QStringLiteral("<executable_name>"), QStringLiteral("quorlen_web"))
                     .toStdString();
        output += "\n文件位置（"
            + std::string(folders.portable ? "程序目录可写，便携使用" : "程序目录不可写，按用户保存") + "）：\n";
        output += "  配置文件:   " + folders.conf + "/conf.ini\n";
        // A portable program gets no template line.
        if (!folders.portable)
            output += "  配置模板:   " + ConfTemplatePath(exeFolder) + "\n";
        output += "  跟踪日志:   " + folders.logs + "/YYYY_MM_DD_HH.txt\n";
        output += "  进出日志:   " + folders.logs + "/InOutLog/\n";
        output += "  报警日志:   " + folders.logs + "/AlarmLog/\n";
        if (folders.portable)
            output += "  崩溃报告:   当前目录下的 Quorlen_web.dmp（当前目录不可写时 " + folders.logs
                + "/Quorlen_web.dmp）\n";
        else
            output += "  崩溃报告:   " + folders.logs + "/Quorlen_web.dmp\n";
        return 0;
    }
    return -1;
}

std::string ExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Both calls take an error code, so neither throws: an unreadable link gives the current
    // folder, and if that fails too the result is an empty text.
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}
